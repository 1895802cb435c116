#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "ui/about_box.h"
#include "ui/readme_window.h"
#include "ui/settings_dialog.h"
#include "ui/url_label.h"

namespace slidora {
namespace {

// Every caption is shown whole and every control lies inside its parent.
void expectNothingCutOff(QWidget& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->parentWidget() == nullptr) continue;
        const QString name = w->metaObject()->className() + QStringLiteral(" ") +
                             (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : QString()) +
                             (qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text() : QString());
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << name.toStdString();
        if (qobject_cast<QLabel*>(w) || qobject_cast<QRadioButton*>(w)) {
            EXPECT_GE(w->width(), w->sizeHint().width()) << name.toStdString();
        }
        // A push button's size hint has a style minimum; its text and icon are what must fit.
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            const int needed = button->fontMetrics().horizontalAdvance(button->text()) +
                               (button->icon().isNull() ? 0 : button->iconSize().width() + 4) + 8;
            EXPECT_GE(button->width(), needed) << name.toStdString();
        }
    }
}

// With SLIDORA_SCREENSHOT_DIR set, each window is saved there as a picture to look at.
void saveScreenshot(QWidget& window, const char* name) {
    const QString dir = qEnvironmentVariable("SLIDORA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) window.grab().save(QDir(dir).filePath(QString::fromUtf8(name)));
}

TEST(SideWindows, ShowEveryCaptionWhole) {
    SettingsDialog settings;
    expectNothingCutOff(settings);
    saveScreenshot(settings, "settings-sound.png");
    settings.tabs->setCurrentIndex(1);
    expectNothingCutOff(settings);
    saveScreenshot(settings, "settings-controller.png");
    settings.tabs->setCurrentIndex(3);
    expectNothingCutOff(settings);
    saveScreenshot(settings, "settings-language.png");

    AboutBox about;
    expectNothingCutOff(about);
    saveScreenshot(about, "about.png");

    ReadmeWindow readme;
    expectNothingCutOff(readme);
    saveScreenshot(readme, "readme.png");
}

TEST(AboutBox, ShowsNameVersionAndTwoOpenableAddresses) {
    AboutBox about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_EQ(about.productName->text(), QStringLiteral("The Slidora"));
    EXPECT_EQ(about.version->text(), QStringLiteral("Version 3.1"));
    EXPECT_TRUE(about.copyright->text().startsWith(QStringLiteral("Copyright ©")));
    for (UrlLabel* link : {about.webLink, about.mailLink}) {
        EXPECT_TRUE(link->Executable());
        EXPECT_EQ(link->fontColor(), about.palette().color(QPalette::Link));
    }
    // A dark theme's link colour is the links' colour.
    const QPalette kept = QApplication::palette();
    QPalette dark = kept;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::Link, QColor(120, 180, 255));
    QApplication::setPalette(dark);
    {
        AboutBox darkAbout;
        EXPECT_EQ(darkAbout.webLink->fontColor(), QColor(120, 180, 255));
    }
    QApplication::setPalette(kept);
    EXPECT_TRUE(QUrl(about.webLink->text()).isValid()) << about.webLink->text().toStdString();
    // The picture comes from the assets; without them the place stays empty.
    const QPixmap picture = about.picture->pixmap();
    if (!picture.isNull()) {
        EXPECT_EQ(about.picture->size(), QSize(150, 100));
    }
    EXPECT_TRUE(about.okButton->isDefault());

    QTimer::singleShot(0, &about, [&] { QTest::mouseClick(about.okButton, Qt::LeftButton); });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
}

// The addresses read as a player reads them, and open what the build named; a mail address that
// names nobody leaves its line out.
TEST(AboutBox, AddressesShowWithoutPercentCodesAndOpenAsNamed) {
    struct Case {
        const char* address;
        const char* shown;  // "" for a hidden line
    };
    const Case cases[] = {
        {"mailto:team@example.org?subject=The%20Slidora", "mailto:team@example.org?subject=The Slidora"},
        {"mailto:team@example.org", "mailto:team@example.org"},
        {"mailto:?subject=The%20Slidora", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        AboutBox about(QStringLiteral("file:///tmp/The%20Slidora/README.md"), QString::fromUtf8(c.address));
        about.show();
        EXPECT_EQ(about.webLink->text(), QStringLiteral("file:///tmp/The Slidora/README.md"));
        EXPECT_EQ(about.mailLink->text(), QString::fromUtf8(c.shown)) << c.address;
        EXPECT_EQ(about.mailLink->isVisible(), *c.shown != '\0') << c.address;
        QStringList opened;
        for (UrlLabel* link : {about.webLink, about.mailLink}) {
            link->open = [&opened](const QUrl& url) { opened << QString::fromUtf8(url.toEncoded()); };
            if (link->isVisible()) QTest::mouseClick(link, Qt::LeftButton);
        }
        QStringList expected{QStringLiteral("file:///tmp/The%20Slidora/README.md")};
        if (*c.shown) expected << QString::fromUtf8(c.address);
        EXPECT_EQ(opened, expected) << c.address;
    }
}

// The manual shows in a proportional font: a label padded with spaces up to a column of colons
// only zigzags there, so a label is followed by its colon at once.
TEST(ReadmeWindow, NoLabelIsPaddedToAColumnOfColons) {
    for (const char* name : {":/ui/readme_ja.txt", ":/ui/readme_en.txt"}) {
        QFile file(QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        const QRegularExpression padded(QStringLiteral("\\S[ \\x{3000}]+[:\\x{FF1A}] "));
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_FALSE(padded.match(lines[i]).hasMatch()) << name << " line " << i + 1 << ": " << lines[i].toStdString();
    }
}

TEST(ReadmeWindow, HoldsTheManualAndKeepsTheReadingPosition) {
    ReadmeWindow readme;
    EXPECT_EQ(readme.windowTitle(), QStringLiteral("かならずお読みください"));
    EXPECT_TRUE(readme.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(readme.manual->isReadOnly());
    EXPECT_EQ(readme.manual->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    const QString text = readme.manual->toPlainText();
    for (const char* part : {"■ 遊び方", "■ 得点の精算", "■ 更新履歴", "Ver.3.1", "Ver.3.0", "slidora-stage"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    // Nothing about the graphics technology of other systems: it tells a player here nothing.
    EXPECT_FALSE(text.contains(QStringLiteral("DirectX")));

    readme.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&readme));
    QScrollBar* bar = readme.manual->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 20);
    bar->setValue(20);
    readme.hide();
    readme.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&readme));
    EXPECT_EQ(bar->value(), 20);
}

}  // namespace
}  // namespace slidora
