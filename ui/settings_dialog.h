#pragma once

#include <QDialog>

class QPushButton;
class QTabWidget;
class QWidget;

namespace slidora {

class RadioGroup;

// The settings dialog. Created once; its controls keep their state between showings.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    QTabWidget* tabs;
    QWidget* soundPage;
    QWidget* inputPage;
    RadioGroup* soundEffects;
    RadioGroup* music;      // there is no music, so it stays disabled
    RadioGroup* joystick;   // keyboard or joystick
    RadioGroup* vibration;  // only with the joystick
    QPushButton* okButton;
    QPushButton* cancelButton;

public slots:
    // Vibration can only be chosen together with the joystick.
    void joystickChoiceChanged();
};

}  // namespace slidora
