#pragma once

#include <functional>

#include <QString>

#include "platform/settings_file.h"

namespace slidora {

class InputSwitches;
class SettingsDialog;

// Joystick not used: vibration cannot be chosen, and shows "無し ".
void applyJoystickChoiceToDialog(std::uint8_t joystickChoice, SettingsDialog& dialog);
// Only 0 and 1 switch anything; other stored values leave the input as it is.
void applyChoicesToInput(const SettingChoices& choices, InputSwitches* input);

// Keeps the setting choices in effect, and connects them with the settings dialog, the input
// switches and the settings file.
class SettingsController {
public:
    SettingsController(SettingsDialog& dialog, InputSwitches* input, QString settingsPath);

    // The four choices in effect: the cues, the direction input and the pad read them here.
    const SettingChoices& choices() const { return choices_; }

    // Reads the settings file into the choices, the dialog and the input;
    // returns the version text for the title screen.
    QString load();
    // Reads only the zoom choice: the window's size is needed before anything else is.
    void loadZoom();

    // The menu command: shows the dialog modally and commits its result.
    void open();
    // What follows the dialog's closing with the given result.
    void commitDialog(int result);

    const QString& settingsPath() const { return settingsPath_; }
    // The zoom chosen: 0 for automatic, else 1 to kMostChosenZoom. Read by load() and the dialog.
    int zoom() const { return zoom_; }
    // The language chosen for the next start (a LanguageChoice). Read by load() and the dialog.
    int language() const { return language_; }
    // Called whenever the zoom choice changes.
    std::function<void()> zoomChanged;
    // The slide speed chosen (a SlideSpeedChoice), and a call whenever it changes.
    int slideSpeed() const { return slideSpeed_; }
    std::function<void()> slideSpeedChanged;
    // The keys chosen in place of the game's own (empty: the game's own key).
    const ChosenKeys& chosenKeys() const { return keys_; }
    std::function<void()> keysChanged;

    // Seams for tests; by default the dialog's exec() and the standard error box.
    std::function<int()> showDialog;
    std::function<void(const QString&)> reportError;

private:
    void setZoom(int zoom);
    void setSlideSpeed(int speed);
    void setKeys(const ChosenKeys& keys);
    DisplayChoices displayChoices() const;

    SettingChoices choices_ = kChoicesBeforeSettingsRead;
    SettingsDialog& dialog_;
    InputSwitches* input_;
    QString settingsPath_;
    int zoom_ = 0;
    int language_ = languageAutomatic;
    int slideSpeed_ = slideSpeedNormal;
    ChosenKeys keys_{};
};

}  // namespace slidora
