#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace slidora {

// The manual, in an ordinary sizeable window. Created once, so the reading
// position survives closing and opening it again.
class Treadme : public QDialog {
    Q_OBJECT
public:
    explicit Treadme(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
};

// The manual's text, kept as a resource.
QString readmeText();

}  // namespace slidora
