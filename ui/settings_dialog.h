#pragma once

#include <array>

#include <QDialog>

#include "platform/settings_file.h"

class QPushButton;
class QTabWidget;
class QWidget;

namespace slidora {

class KeyCaptureButton;
class RadioGroup;

// The settings dialog. Created once; its controls keep their state between showings.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);

    QTabWidget* tabs;
    QWidget* soundPage;
    QWidget* inputPage;
    QWidget* displayPage;
    QWidget* languagePage;
    QWidget* keysPage;
    RadioGroup* soundEffects;
    RadioGroup* music;      // there is no music, so it stays disabled
    RadioGroup* joystick;   // keyboard or joystick
    RadioGroup* vibration;  // only with the joystick
    RadioGroup* zoom;       // "表示倍率": automatic, then 1 to 4 times
    RadioGroup* slideSpeed;  // "滑る速さ": normal, fast (twice), instant (a SlideSpeedChoice)
    RadioGroup* language;   // "言語 / Language": automatic, Japanese, English (from the next start)
    // The keys of the four directions and of the commands, in the order of kChosenKeyNames.
    std::array<KeyCaptureButton*, kChosenKeyCount> keyButtons{};
    QPushButton* okButton;
    QPushButton* cancelButton;

    ChosenKeys chosenKeys() const;
    void setChosenKeys(const ChosenKeys& keys);

public slots:
    // Vibration can only be chosen together with the joystick.
    void joystickChoiceChanged();

private:
    void fitTabs();
};

}  // namespace slidora
