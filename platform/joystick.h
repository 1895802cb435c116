#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "view/audio.h"

struct _SDL_Joystick;
struct _SDL_Haptic;
struct _SDL_GameController;

namespace slidora {

// Scales a raw SDL axis value (-32768 .. 32767) to -4 .. +4 with a 50 % dead zone:
// the inner half of each half of the travel reads 0; beyond it the reading grows
// linearly to 4 at full deflection, rounded to the nearest integer (halves away
// from zero). So ±1 starts at 56.25 % of the half travel, ±2 at 68.75 %, ±3 at
// 81.25 %, ±4 at 93.75 %.
int scaleAxis(std::int16_t raw);

// What a pad's buttons ask for; the front end maps each to its command.
enum class PadCommand : std::uint8_t {
    Confirm,    // A: confirm, start the next stage
    Undo,       // B
    Hint,       // X
    Retry,      // Y
    Pause,      // Start
    StageList,  // Back
};

// The first joystick of the system, read through SDL's joystick subsystem only (the
// window is Qt's), with hot-plugging and optional force-feedback pulses. A pad SDL's
// game-controller database knows is read by its layout: d-pad and left stick move, and its
// face buttons, Start and Back give commands; any other joystick by its first two axes.
// Nothing here ever reports an error: with no joystick the axes read 0 and pulses do nothing.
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
    // Whether the device is a pad read by its layout.
    bool isPad() const { return controller_ != nullptr; }
    // The commands of the buttons pressed since the last call, in order (a pad's only).
    std::vector<PadCommand> takeCommands();
    // True once after the joystick was chosen (or the program started with it chosen) and the next
    // update found none attached: the player is told why nothing moves, once.
    bool takeNoneAttachedNotice();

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
    _SDL_GameController* controller_ = nullptr;  // the pad joystick_ belongs to, when SDL knows its layout
    std::vector<PadCommand> commands_;
    bool noticePending_ = true, noticeDue_ = false;
    std::int32_t instance_ = -1;
    _SDL_Haptic* haptic_ = nullptr;
    bool rumble_ = false;                          // haptic rumble in place of a constant force
    std::map<std::string, int, std::less<>> effects_;  // name -> haptic effect id
    int x_ = 0, y_ = 0;
};

}  // namespace slidora
