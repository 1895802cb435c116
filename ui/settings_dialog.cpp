#include "ui/settings_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

#include "ui/dialog_font.h"
#include "ui/key_capture_button.h"
#include "ui/radio_group.h"

namespace slidora {

SettingsDialog::SettingsDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(tr("設定"));
    setFont(dialogFont());
    setFixedSize(256, 182);  // an outer size of about 264 x 209 with the title bar

    tabs = new QTabWidget(this);
    tabs->setGeometry(0, 0, 255, 137);

    soundPage = new QWidget;
    soundEffects = new RadioGroup(tr("効果音"), {tr("有り"), tr("無し")}, soundPage);
    soundEffects->setGeometry(0, 0, 247, 50);
    music = new RadioGroup(QStringLiteral("BGM"), {tr("有り"), tr("無し")}, soundPage);
    music->setGeometry(0, 56, 247, 50);
    music->setEnabled(false);
    tabs->addTab(soundPage, tr("音の設定"));

    inputPage = new QWidget;
    joystick = new RadioGroup(tr("ジョイスティック"),
                                 {tr("使用しない"), tr("使用する")}, inputPage);
    joystick->setGeometry(0, 0, 247, 50);
    // The second item's text ends with a blank, as it always has.
    vibration = new RadioGroup(tr("振動"), {tr("有り"), tr("無し ")}, inputPage);
    vibration->setGeometry(0, 56, 247, 50);
    vibration->setItemIndex(1);
    vibration->setEnabled(false);
    tabs->addTab(inputPage, tr("コントローラの設定"));

    displayPage = new QWidget;
    zoom = new RadioGroup(tr("表示倍率"),
                          {tr("自動"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4")},
                          displayPage);
    zoom->setGeometry(0, 0, 247, 50);
    slideSpeed = new RadioGroup(tr("滑る速さ"), {tr("普通"), tr("速い"), tr("一瞬")}, displayPage);
    slideSpeed->setGeometry(0, 56, 247, 50);
    tabs->addTab(displayPage, tr("表示"));

    // Named in both languages, so a player who cannot read the one shown still finds it. The
    // menus and windows are built in one language when the game starts, so a change waits for that.
    languagePage = new QWidget;
    language = new RadioGroup(QStringLiteral("言語 / Language"),
                              {tr("自動"), QStringLiteral("日本語"), QStringLiteral("English")}, languagePage);
    language->setGeometry(0, 0, 247, 50);
    auto* nextStart = new QLabel(tr("次の起動から切り替わります。"), languagePage);
    nextStart->setGeometry(4, 56, 243, 40);
    nextStart->setWordWrap(true);
    tabs->addTab(languagePage, tr("言語"));

    // Two columns: the directions (by their place on the keyboard until changed), then the
    // commands, which keep their menu keys besides the one chosen here.
    keysPage = new QWidget;
    const QString captions[kChosenKeyCount] = {tr("上"), tr("下"), tr("左"), tr("右"),
                                               tr("元に戻す"), tr("ヒント"), tr("やり直し"), tr("一時停止")};
    const QString ownKeys[kChosenKeyCount] = {QStringLiteral("W / ↑"), QStringLiteral("S / ↓"),
                                              QStringLiteral("A / ←"), QStringLiteral("D / →"),
                                              QStringLiteral("Ctrl+Z"), QStringLiteral("H"),
                                              QStringLiteral("R"),      QStringLiteral("P")};
    for (int i = 0; i < kChosenKeyCount; ++i) {
        const int column = i / 4, row = i % 4;
        auto* caption = new QLabel(captions[i], keysPage);
        caption->setGeometry(4 + 124 * column, 4 + 26 * row, 52, 22);
        keyButtons[i] = new KeyCaptureButton(ownKeys[i], keysPage);
        keyButtons[i]->setGeometry(56 + 124 * column, 4 + 26 * row, 66, 22);
        keyButtons[i]->setAutoDefault(false);
    }
    tabs->addTab(keysPage, tr("キー"));
    tabs->setCurrentIndex(0);

    okButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    okButton->setGeometry(0, 144, 125, 33);
    okButton->setDefault(true);
    okButton->setCursor(Qt::PointingHandCursor);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    // Esc rejects a QDialog by itself, which is this button's result.
    cancelButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), tr("キャンセル"), this);
    cancelButton->setGeometry(130, 144, 125, 33);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    connect(joystick, &RadioGroup::itemClicked, this, &SettingsDialog::joystickChoiceChanged);
    fitTabs();
}

// The first layout had room for two tabs; with four, every tab should still be in sight (a
// player who cannot read the language shown looks for the one named in both). The dialog widens
// as far as its tab bar needs; the choices stay where they were, the buttons share the width.
void SettingsDialog::fitTabs() {
    const int width = std::max(256, tabs->tabBar()->sizeHint().width() + 6);
    if (width == 256) return;
    setFixedSize(width, 182);
    tabs->setGeometry(0, 0, width - 1, 137);
    const int half = (width - 6) / 2;
    okButton->setGeometry(0, 144, half, 33);
    cancelButton->setGeometry(width - 1 - half, 144, half, 33);
}

ChosenKeys SettingsDialog::chosenKeys() const {
    ChosenKeys keys;
    for (int i = 0; i < kChosenKeyCount; ++i) keys[i] = keyButtons[i]->keyName().toStdString();
    return keys;
}

void SettingsDialog::setChosenKeys(const ChosenKeys& keys) {
    for (int i = 0; i < kChosenKeyCount; ++i) keyButtons[i]->setKeyName(QString::fromStdString(keys[i]));
}

void SettingsDialog::joystickChoiceChanged() {
    if (joystick->itemIndex() == 0) {
        vibration->setEnabled(false);
        vibration->setItemIndex(1);
    } else if (joystick->itemIndex() == 1) {
        vibration->setEnabled(true);
    }
}

}  // namespace slidora
