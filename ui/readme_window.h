#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace slidora {

// The manual, in an ordinary sizeable window. Created once, so the reading
// position survives closing and opening it again.
class ReadmeWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReadmeWindow(QWidget* parent = nullptr);

    QPlainTextEdit* manual;
};

// The manual's text, kept as a resource.
QString readmeText();

}  // namespace slidora
