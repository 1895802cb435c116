#pragma once

#include <cstdint>

#include "core/state.h"
#include "platform/setting_choices.h"
#include "session/held_direction.h"

namespace slidora {

class Keyboard;
class Joystick;
enum class KeyState;

// The direction a direction key drives.
std::int32_t directionOfKey(KeyState key);

// The joystick's axes, -4 .. +4 each; negative X is left, negative Y is up.
struct StickAxes {
    int x = 0, y = 0;
};

// The direction the devices give, starting from state.Direction (-1 while waiting).
// choices.JoystickChoice 0 reads the keys, 1 the keys and then the stick, anything else neither. Later
// tests overwrite earlier ones: keys resolve left over right over down over up, a pushed stick
// over the keys; on the stick the vertical axis wins a diagonal, and readings of 0 or ±1 count
// as centred.
std::int32_t readDirection(const GameState& state, const SettingChoices& choices, const DirectionKeys& keys,
                           const StickAxes& axes);

// Reads the devices once and returns readDirection's answer: the keys as they are held, and the
// stick when it is the chosen device. While the main window is not the active window every key
// and axis reads idle.
std::int32_t pollDirection(const GameState& state, const SettingChoices& choices, const Keyboard& keyboard,
                           Joystick& joystick);

}  // namespace slidora
