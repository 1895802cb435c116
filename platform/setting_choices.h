#pragma once

#include <cstdint>

namespace slidora {

// The four choices of the settings dialog, each the item index of its radio group (0 = first
// item), as the settings file stores them. Plain C++: the cue table and every front end read them.
// The defaults are those of a missing file or value; before the file is read every choice is 0.
struct SettingChoices {
    std::uint8_t SeChoice = 0;         // "data1": sound effects, 0 on, 1 off
    std::uint8_t BgmChoice = 0;        // "data2": stored only, there is no music
    std::uint8_t JoystickChoice = 0;   // "data3": 0 keyboard, 1 joystick
    std::uint8_t VibrationChoice = 1;  // "data4": force feedback, 0 on, 1 off

    bool operator==(const SettingChoices&) const = default;
};

// What is in effect until the settings file has been read.
inline constexpr SettingChoices kChoicesBeforeSettingsRead{0, 0, 0, 0};

}  // namespace slidora
