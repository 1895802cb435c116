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
    explicit AboutBox(QWidget* parent = nullptr);  // the addresses the build names
    AboutBox(const QString& web, const QString& mail, QWidget* parent = nullptr);

    // An address as a player reads it: no percent codes; empty for a mail address that names nobody.
    static QString caption(const QString& address);

    QFrame* panel;
    QLabel* picture;
    QLabel* productName;
    QLabel* version;
    QLabel* copyright;
    UrlLabel* webLink;  // the web page
    UrlLabel* mailLink;  // the mail address; hidden when the build names none
    QPushButton* okButton;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace slidora
