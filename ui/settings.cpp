#include "ui/settings.h"

#include <utility>

#include <QDialog>

#include "platform/message_box.h"
#include "ui/input_switches.h"
#include "ui/radio_group.h"
#include "ui/settings_dialog.h"

namespace slidora {

void applyJoystickChoiceToDialog(std::uint8_t joystickChoice, TForm2& dialog) {
    if (joystickChoice == 0) {
        dialog.RadioGroup4->setEnabled(false);
        dialog.RadioGroup4->setItemIndex(1);
    } else if (joystickChoice == 1) {
        dialog.RadioGroup4->setEnabled(true);
    }
}

void applyChoicesToInput(const GameState& state, InputSwitches* input) {
    if (input == nullptr) return;
    if (state.JoystickChoice == 0) input->setJoystickEnabled(false);
    if (state.JoystickChoice == 1) input->setJoystickEnabled(true);
    if (state.VibrationChoice == 0) input->setForceFeedback(true);
    if (state.VibrationChoice == 1) input->setForceFeedback(false);
}

SettingsController::SettingsController(GameState& state, TForm2& dialog, InputSwitches* input, QString settingsPath)
    : state_(state), dialog_(dialog), input_(input), settingsPath_(std::move(settingsPath)) {
    showDialog = [this] { return dialog_.exec(); };
    reportError = [this](const QString& text) { showError(dialog_.parentWidget(), text); };
}

SettingChoices SettingsController::choices() const {
    return {state_.SeChoice, state_.BgmChoice, state_.JoystickChoice, state_.VibrationChoice};
}

QString SettingsController::load() {
    const SettingsFileContents file = readSettingsFile(settingsPath_);
    state_.SeChoice = file.choices.se;
    state_.BgmChoice = file.choices.bgm;
    state_.JoystickChoice = file.choices.joystick;
    state_.VibrationChoice = file.choices.vibration;

    dialog_.RadioGroup1->setItemIndex(state_.SeChoice);
    dialog_.RadioGroup2->setItemIndex(state_.BgmChoice);
    dialog_.RadioGroup3->setItemIndex(state_.JoystickChoice);
    dialog_.RadioGroup4->setItemIndex(state_.VibrationChoice);

    // The vibration choice keeps the value read, even where the dialog shows "無し ".
    applyJoystickChoiceToDialog(state_.JoystickChoice, dialog_);
    applyChoicesToInput(state_, input_);
    return file.version;
}

void SettingsController::N3Click() { commitDialog(showDialog()); }

void SettingsController::commitDialog(int result) {
    if (result == QDialog::Rejected) {
        dialog_.RadioGroup1->setItemIndex(state_.SeChoice);
        dialog_.RadioGroup2->setItemIndex(state_.BgmChoice);
        dialog_.RadioGroup3->setItemIndex(state_.JoystickChoice);
        dialog_.RadioGroup4->setItemIndex(state_.VibrationChoice);
    }
    state_.SeChoice = static_cast<std::uint8_t>(dialog_.RadioGroup1->itemIndex());
    state_.BgmChoice = static_cast<std::uint8_t>(dialog_.RadioGroup2->itemIndex());
    state_.JoystickChoice = static_cast<std::uint8_t>(dialog_.RadioGroup3->itemIndex());
    state_.VibrationChoice = static_cast<std::uint8_t>(dialog_.RadioGroup4->itemIndex());

    applyJoystickChoiceToDialog(state_.JoystickChoice, dialog_);
    applyChoicesToInput(state_, input_);
    // Written after a cancel too, so the file always matches the choices in effect.
    if (const auto error = writeSettingsFile(settingsPath_, choices())) reportError(*error);
}

}  // namespace slidora
