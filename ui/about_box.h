#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace slidora {

class UrlLabel;

// The about box: the game's picture, name, version and two addresses.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    QFrame* panel;
    QLabel* picture;
    QLabel* productName;
    QLabel* version;
    QLabel* copyright;
    UrlLabel* webLink;  // the web page
    UrlLabel* mailLink;  // the mail address
    QPushButton* okButton;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace slidora
