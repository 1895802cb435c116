#include "ui/about_box.h"

#include <algorithm>

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "about_links.h"
#include "platform/app_info.h"
#include "platform/user_paths.h"
#include "ui/dialog_font.h"
#include "ui/url_label.h"
#include "view/about_texts.h"

namespace slidora {
namespace {

// The configured address, or else the README the game came with, wherever it was found.
QString webAddress() {
    if (kWebLink[0] != '\0') return QString::fromUtf8(kWebLink);
    const QString readme = shippedFiles().readme;
    return readme.isEmpty() ? QString() : QUrl::fromLocalFile(readme).toString();
}

}  // namespace

AboutBox::AboutBox(QWidget* parent) : AboutBox(webAddress(), QString::fromUtf8(kMailLink), parent) {}

QString AboutBox::caption(const QString& address) {
    const QUrl url(address);
    if (!url.isValid() || (url.scheme() == QLatin1String("mailto") && url.path().isEmpty())) return {};
    // The label opens what it shows, and QUrl reads the decoded form back to the same address.
    return url.toDisplayString();
}

AboutBox::AboutBox(const QString& web, const QString& mail, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(tr("バージョン情報"));
    setFont(dialogFont());

    panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(2);

    picture = new QLabel(panel);
    picture->setGeometry(8, 8, 150, 100);
    picture->setScaledContents(true);
    const QPixmap about(QStringLiteral(":/pictures/about.png"));
    if (!about.isNull()) picture->setPixmap(about);  // a missing picture shows nothing

    auto placeLabel = [](QLabel* label, int y) {
        label->move(8, y);
        label->adjustSize();
    };
    productName = new QLabel(QString::fromUtf8(kProductName), panel);
    placeLabel(productName, 112);
    version = new QLabel(QString::fromUtf8(kVersionCaption) + QLatin1String(kVersion), panel);
    placeLabel(version, 128);
    copyright = new QLabel(QString::fromUtf8(kCopyrightLine), panel);
    placeLabel(copyright, 144);

    for (UrlLabel** link : {&webLink, &mailLink}) {
        *link = new UrlLabel(panel);
        (*link)->setExecutable(true);
        // The theme's own link colour: the old fixed blue is unreadable on a dark theme.
        (*link)->setFontColor(palette().color(QPalette::Link));
    }
    webLink->setText(caption(web));
    placeLabel(webLink, 160);
    mailLink->setText(caption(mail));
    placeLabel(mailLink, 176);
    mailLink->setVisible(!mailLink->text().isEmpty());

    // The panel grows with its widest line, so a long address is never cut off.
    int contentWidth = 150;
    for (QLabel* label : {productName, version, copyright, static_cast<QLabel*>(webLink),
                          static_cast<QLabel*>(mailLink)})
        contentWidth = std::max(contentWidth, label->width());
    const int panelWidth = std::max(169, contentWidth + 16);
    panel->setGeometry(8, 8, panelWidth, 193);
    const int clientWidth = panelWidth + 13;

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry((clientWidth - 75) / 2, 204, 75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(clientWidth, 231);
}

void AboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen rather than over the main window.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

}  // namespace slidora
