#pragma once

namespace slidora {

// What the settings switch on the input side: the joystick and its force feedback.
class InputSwitches {
public:
    virtual ~InputSwitches() = default;
    virtual void setJoystickEnabled(bool enabled) = 0;
    virtual void setForceFeedback(bool enabled) = 0;
};

}  // namespace slidora
