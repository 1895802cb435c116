/*
 * Shows the program's messages and errors in Qt message boxes, either holding the caller until the
 * box is closed or returning at once.
 */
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

namespace slidora {

QMessageBox* showErrorWithoutWaiting(QWidget* parent, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Critical, kApplicationTitle, text, QMessageBox::Ok, parent);
    // The box deletes itself once closed, so a caller that keeps the returned pointer must not use
    // it after that without a guard such as QPointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

}  // namespace slidora
