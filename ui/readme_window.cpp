/*
 * Shows a text resource in a read-only field that fills a sizeable window. The text is read once,
 * while the window is built, so a later language change doesn't alter it.
 */
#include "ui/readme_window.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/language.h"
#include "ui/dialog_font.h"

namespace slidora {

// Every language other than English gets the Japanese text. A resource that cannot be opened gives
// an empty string, and the window is then blank.
QString readmeText() {
    QFile file(installedLanguage() == Language::English ? QStringLiteral(":/ui/readme_en.txt")
                                                         : QStringLiteral(":/ui/readme_ja.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

ReadmeWindow::ReadmeWindow(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(tr("かならずお読みください"));
    setFont(dialogFont());
    setSizeGripEnabled(true);

    manual = new QPlainTextEdit(this);
    manual->setReadOnly(true);
    manual->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A bar that is always there keeps the wrapping width from depending on the text's length.
    manual->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    manual->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    manual->setPlainText(readmeText());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(manual);

    resize(653, 446);  // an outer size of about 661 x 480 with the title bar
}

}  // namespace slidora
