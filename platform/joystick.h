#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "view/audio.h"

struct _SDL_Joystick;
struct _SDL_Haptic;

namespace slidora {

// Scales a raw SDL axis value (-32768 .. 32767) to -4 .. +4 with a 50 % dead zone:
// the inner half of each half of the travel reads 0; beyond it the reading grows
// linearly to 4 at full deflection, rounded to the nearest integer (halves away
// from zero). So ±1 starts at 56.25 % of the half travel, ±2 at 68.75 %, ±3 at
// 81.25 %, ±4 at 93.75 %.
int scaleAxis(std::int16_t raw);

// The first joystick of the system, read through SDL's joystick subsystem only (the
// window is Qt's), with hot-plugging and optional force-feedback pulses. Nothing here
// ever reports an error: with no joystick the axes read 0 and pulses do nothing.
class Joystick : public EffectPlayer {
public:
    Joystick();
    ~Joystick() override;
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

    // Off: the device is released, the axes read 0 and pulses do nothing.
    void setJoystickEnabled(bool enabled);
    // Off: pulses do nothing (the axes are still read).
    void setForceFeedback(bool on);
    bool joystickEnabled() const { return enabled_; }
    bool forceFeedback() const { return forceFeedback_; }

    // Reads the device once: handles a joystick plugged in or pulled out since the last
    // update and refreshes the axes.
    void update();
    // The axes as of the last update, -4 .. +4; 0 when disabled or absent.
    int x() const { return x_; }
    int y() const { return y_; }
    bool attached() const { return joystick_ != nullptr; }

    // Plays the named pulse once ("壁に衝突", "ゲームオーバー"); an unknown name does nothing.
    void start(std::string_view name) override;

private:
    void open();
    void close();
    void openHaptic();
    void closeHaptic();

    bool subsystem_ = false;
    bool haptics_ = false;  // the haptic subsystem is up
    bool enabled_ = true;  // both on as designed; the settings switch them
    bool forceFeedback_ = true;
    _SDL_Joystick* joystick_ = nullptr;
    std::int32_t instance_ = -1;
    _SDL_Haptic* haptic_ = nullptr;
    bool rumble_ = false;                          // haptic rumble in place of a constant force
    std::map<std::string, int, std::less<>> effects_;  // name -> haptic effect id
    int x_ = 0, y_ = 0;
};

}  // namespace slidora
