#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace slidora {

// Every message box of the program carries the application title as its caption.
inline const QString kApplicationTitle = QStringLiteral("The SlidoraⅢ");

// A message with one OK button.
void showMessage(QWidget* parent, const QString& text);
// The standard error report: an error box with the error's text.
void showError(QWidget* parent, const QString& text);
// The same, shown over the window while the game goes on: nothing waits for the OK.
QMessageBox* showErrorWithoutWaiting(QWidget* parent, const QString& text);

}  // namespace slidora
