#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace slidora {

class TURLLabel;

// The about box: the game's picture, name, version and two addresses.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    TURLLabel* URLLabel1;  // the web page
    TURLLabel* URLLabel2;  // the mail address
    QPushButton* OKButton;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace slidora
