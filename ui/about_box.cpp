#include "ui/about_box.h"

#include <algorithm>

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "about_links.h"
#include "platform/app_info.h"
#include "platform/user_paths.h"
#include "ui/dialog_font.h"
#include "ui/url_label.h"

namespace slidora {
namespace {

// The configured address, or else the README the game came with, wherever it was found.
QString webLink() {
    if (kWebLink[0] != '\0') return QString::fromUtf8(kWebLink);
    const QString readme = shippedFiles().readme;
    return readme.isEmpty() ? QString() : QUrl::fromLocalFile(readme).toString();
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QStringLiteral("バージョン情報"));
    setFont(dialogFont());

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setGeometry(8, 8, 150, 100);
    ProgramIcon->setScaledContents(true);
    const QPixmap picture(QStringLiteral(":/pictures/about.png"));
    if (!picture.isNull()) ProgramIcon->setPixmap(picture);  // a missing picture shows nothing

    auto placeLabel = [this](QLabel* label, int y) {
        label->move(8, y);
        label->adjustSize();
    };
    ProductName = new QLabel(QStringLiteral("The Slidora"), Panel1);
    placeLabel(ProductName, 112);
    Version = new QLabel(QStringLiteral("Version ") + QLatin1String(kVersion), Panel1);
    placeLabel(Version, 128);
    Copyright = new QLabel(QStringLiteral("Copyright © 2026 The Slidora developers"), Panel1);
    placeLabel(Copyright, 144);

    for (TURLLabel** link : {&URLLabel1, &URLLabel2}) {
        *link = new TURLLabel(Panel1);
        (*link)->setExecutable(true);
        (*link)->setFontColor(QColor(0, 0, 255));
    }
    URLLabel1->setText(webLink());
    placeLabel(URLLabel1, 160);
    URLLabel2->setText(QString::fromUtf8(kMailLink));
    placeLabel(URLLabel2, 176);

    // The panel grows with its widest line, so a long address is never cut off.
    int contentWidth = 150;
    for (QLabel* label : {ProductName, Version, Copyright, static_cast<QLabel*>(URLLabel1),
                          static_cast<QLabel*>(URLLabel2)})
        contentWidth = std::max(contentWidth, label->width());
    const int panelWidth = std::max(169, contentWidth + 16);
    Panel1->setGeometry(8, 8, panelWidth, 193);
    const int clientWidth = panelWidth + 13;

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry((clientWidth - 75) / 2, 204, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(clientWidth, 231);
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen rather than over the main window.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

}  // namespace slidora
