/*
 * Carries the setting choices between the settings file, the dialog's controls and the input
 * switches. load() reads the file and hands its values out; open() runs the dialog, and
 * commitDialog() reads the controls back, applies them and writes the file. The setters for zoom,
 * slide speed and keys update the control first, then the stored value, and call their listener
 * only when that value changes.
 */
#include "ui/settings.h"

#include <utility>

#include <QDialog>

#include "platform/message_box.h"
#include "ui/input_switches.h"
#include "ui/radio_group.h"
#include "ui/settings_dialog.h"

namespace slidora {

void applyJoystickChoiceToDialog(std::uint8_t joystickChoice, SettingsDialog& dialog) {
    if (joystickChoice == 0) {
        dialog.vibration->setEnabled(false);
        dialog.vibration->setItemIndex(1);
    } else if (joystickChoice == 1) {
        // Only enables the control again; the item shown stays as it was.
        dialog.vibration->setEnabled(true);
    }
}

// The two choices run opposite ways: 1 turns the joystick on, but 0 turns force feedback on.
void applyChoicesToInput(const SettingChoices& choices, InputSwitches* input) {
    if (input == nullptr) return;
    if (choices.JoystickChoice == 0) input->setJoystickEnabled(false);
    if (choices.JoystickChoice == 1) input->setJoystickEnabled(true);
    if (choices.VibrationChoice == 0) input->setForceFeedback(true);
    if (choices.VibrationChoice == 1) input->setForceFeedback(false);
}

SettingsController::SettingsController(SettingsDialog& dialog, InputSwitches* input, QString settingsPath)
    : dialog_(dialog), input_(input), settingsPath_(std::move(settingsPath)) {
    // Both defaults capture this, so they work only while this controller exists.
    showDialog = [this] { return dialog_.exec(); };
    reportError = [this](const QString& text) { showError(dialog_.parentWidget(), text); };
}

void SettingsController::setZoom(int zoom) {
    dialog_.zoom->setItemIndex(zoom);
    // The exchange stores the new zoom before the listener runs, so zoom() already gives it there.
    // Going from 1 to 2 calls the listener; setting 2 again does not.
    if (std::exchange(zoom_, zoom) != zoom && zoomChanged) zoomChanged();
}

void SettingsController::setSlideSpeed(int speed) {
    dialog_.slideSpeed->setItemIndex(speed);
    if (std::exchange(slideSpeed_, speed) != speed && slideSpeedChanged) slideSpeedChanged();
}

void SettingsController::setKeys(const ChosenKeys& keys) {
    dialog_.setChosenKeys(keys);
    if (std::exchange(keys_, keys) != keys && keysChanged) keysChanged();
}

DisplayChoices SettingsController::displayChoices() const { return {zoom_, language_, slideSpeed_, keys_}; }

QString SettingsController::load() {
    const SettingsFileContents file = readSettingsFile(settingsPath_);
    choices_ = file.choices;
    const SettingChoices& s = choices_;

    dialog_.soundEffects->setItemIndex(s.SeChoice);
    dialog_.music->setItemIndex(s.BgmChoice);
    dialog_.joystick->setItemIndex(s.JoystickChoice);
    dialog_.vibration->setItemIndex(s.VibrationChoice);

    // The vibration choice keeps the value read, even where the dialog shows "無し ".
    applyJoystickChoiceToDialog(s.JoystickChoice, dialog_);
    applyChoicesToInput(s, input_);
    setZoom(file.zoom);
    language_ = file.language;
    dialog_.language->setItemIndex(language_);
    setSlideSpeed(file.slideSpeed);
    setKeys(file.keys);
    return file.version;
}

// Leaves the other choices as they are until load() runs.
void SettingsController::loadZoom() { setZoom(readSettingsFile(settingsPath_).zoom); }

void SettingsController::open() { commitDialog(showDialog()); }

void SettingsController::commitDialog(int result) {
    const SettingChoices& s = choices_;
    // A cancel puts the controls back to the choices in effect, then follows the same path as OK.
    // With joystick 0 and vibration 0, the vibration control may show 1; resetting it to 0 first
    // keeps the stored 0 from being overwritten below.
    if (result == QDialog::Rejected) {
        dialog_.soundEffects->setItemIndex(s.SeChoice);
        dialog_.music->setItemIndex(s.BgmChoice);
        dialog_.joystick->setItemIndex(s.JoystickChoice);
        dialog_.vibration->setItemIndex(s.VibrationChoice);
        dialog_.zoom->setItemIndex(zoom_);
        dialog_.language->setItemIndex(language_);
        dialog_.slideSpeed->setItemIndex(slideSpeed_);
        dialog_.setChosenKeys(keys_);
    }
    choices_ = SettingChoices{static_cast<std::uint8_t>(dialog_.soundEffects->itemIndex()),
                              static_cast<std::uint8_t>(dialog_.music->itemIndex()),
                              static_cast<std::uint8_t>(dialog_.joystick->itemIndex()),
                              static_cast<std::uint8_t>(dialog_.vibration->itemIndex())};

    // s refers to choices_, so it already holds the values just read from the dialog.
    applyJoystickChoiceToDialog(s.JoystickChoice, dialog_);
    applyChoicesToInput(s, input_);
    setZoom(dialog_.zoom->itemIndex());
    language_ = dialog_.language->itemIndex();
    setSlideSpeed(dialog_.slideSpeed->itemIndex());
    setKeys(dialog_.chosenKeys());
    // Written after a cancel too, so the file always matches the choices in effect.
    if (const auto error = writeSettingsFile(settingsPath_, choices(), displayChoices()))
        reportError(*error);
}

}  // namespace slidora
