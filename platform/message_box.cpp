#include "platform/message_box.h"

#include <QMessageBox>

namespace slidora {

void showMessage(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, kApplicationTitle, text);
}

void showError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, kApplicationTitle, text);
}

}  // namespace slidora
