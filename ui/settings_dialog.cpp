#include "ui/settings_dialog.h"

#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

#include "ui/dialog_font.h"
#include "ui/radio_group.h"

namespace slidora {

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("設定"));
    setFont(dialogFont());
    setFixedSize(256, 182);  // an outer size of about 264 x 209 with the title bar

    SettingTab = new QTabWidget(this);
    SettingTab->setGeometry(0, 0, 255, 137);

    TabSheet1 = new QWidget;
    RadioGroup1 = new RadioGroup(QStringLiteral("効果音"), {QStringLiteral("有り"), QStringLiteral("無し")}, TabSheet1);
    RadioGroup1->setGeometry(0, 0, 247, 50);
    RadioGroup2 = new RadioGroup(QStringLiteral("BGM"), {QStringLiteral("有り"), QStringLiteral("無し")}, TabSheet1);
    RadioGroup2->setGeometry(0, 56, 247, 50);
    RadioGroup2->setEnabled(false);
    SettingTab->addTab(TabSheet1, QStringLiteral("音の設定"));

    TabSheet2 = new QWidget;
    RadioGroup3 = new RadioGroup(QStringLiteral("ジョイスティック"),
                                 {QStringLiteral("使用しない"), QStringLiteral("使用する")}, TabSheet2);
    RadioGroup3->setGeometry(0, 0, 247, 50);
    // The second item's text ends with a blank, as it always has.
    RadioGroup4 = new RadioGroup(QStringLiteral("振動"), {QStringLiteral("有り"), QStringLiteral("無し ")}, TabSheet2);
    RadioGroup4->setGeometry(0, 56, 247, 50);
    RadioGroup4->setItemIndex(1);
    RadioGroup4->setEnabled(false);
    SettingTab->addTab(TabSheet2, QStringLiteral("コントローラの設定"));
    SettingTab->setCurrentIndex(0);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtn1->setGeometry(0, 144, 125, 33);
    BitBtn1->setDefault(true);
    BitBtn1->setCursor(Qt::PointingHandCursor);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    // Esc rejects a QDialog by itself, which is this button's result.
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("キャンセル"), this);
    BitBtn2->setGeometry(130, 144, 125, 33);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    connect(RadioGroup3, &RadioGroup::itemClicked, this, &TForm2::RadioGroup3Click);
}

void TForm2::RadioGroup3Click() {
    if (RadioGroup3->itemIndex() == 0) {
        RadioGroup4->setEnabled(false);
        RadioGroup4->setItemIndex(1);
    } else if (RadioGroup3->itemIndex() == 1) {
        RadioGroup4->setEnabled(true);
    }
}

}  // namespace slidora
