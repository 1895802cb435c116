#include "app/direction_input.h"

#include "platform/joystick.h"
#include "platform/keyboard.h"

namespace slidora {

std::int32_t directionOfKey(KeyState key) {
    switch (key) {
    case KeyState::Up: return dirUp;
    case KeyState::Down: return dirDown;
    case KeyState::Left: return dirLeft;
    case KeyState::Right: return dirRight;
    }
    return dirWaiting;
}

std::int32_t readDirection(const GameState& state, const SettingChoices& choices, const DirectionKeys& keys,
                           const StickAxes& axes) {
    std::int32_t direction = state.Direction;
    // The keys move the hero whichever device is chosen: a player with a pad still reaches for them.
    if (choices.JoystickChoice == 0 || choices.JoystickChoice == 1) direction = heldKeysDirection(direction, keys);
    if (choices.JoystickChoice == 1) {
        if (axes.x < -1) direction = dirLeft;
        if (axes.x > 1) direction = dirRight;
        if (axes.y > 1) direction = dirDown;
        if (axes.y < -1) direction = dirUp;
    }
    return direction;
}

std::int32_t pollDirection(const GameState& state, const SettingChoices& choices, const Keyboard& keyboard,
                           Joystick& joystick) {
    DirectionKeys keys;
    StickAxes axes;
    if (!keyboard.windowActive()) return readDirection(state, choices, keys, axes);
    keys = {keyboard.isDown(KeyState::Up), keyboard.isDown(KeyState::Down), keyboard.isDown(KeyState::Left),
            keyboard.isDown(KeyState::Right)};
    // The stick is only read when it is the chosen device.
    if (choices.JoystickChoice == 1) {
        joystick.update();
        axes = {joystick.x(), joystick.y()};
    }
    return readDirection(state, choices, keys, axes);
}

}  // namespace slidora
