#include "platform/joystick.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "assets/assets.h"

namespace slidora {
namespace {

// The pulse's constant-force level: its strength scaled by its gain.
std::int16_t pulseLevel(const ForceEffect& e) {
    const double level = std::clamp(e.level, 0.0, 1.0) * std::clamp(e.gain, 0, 10000) / 10000.0;
    return static_cast<std::int16_t>(std::lround(level * 32767));
}

// SDL names the side a force comes from; the table names the way it pushes.
SDL_HapticDirection pulseDirection(const ForceEffect& e) {
    SDL_HapticDirection d{};
    d.type = SDL_HAPTIC_CARTESIAN;
    d.dir[0] = static_cast<Sint32>(std::lround(-e.directionX * 10000));
    d.dir[1] = static_cast<Sint32>(std::lround(-e.directionY * 10000));
    return d;
}

constexpr int kHalfTravel = 32767;

std::optional<PadCommand> commandOf(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadCommand::Confirm;
    case SDL_CONTROLLER_BUTTON_B: return PadCommand::Undo;
    case SDL_CONTROLLER_BUTTON_X: return PadCommand::Hint;
    case SDL_CONTROLLER_BUTTON_Y: return PadCommand::Retry;
    case SDL_CONTROLLER_BUTTON_START: return PadCommand::Pause;
    case SDL_CONTROLLER_BUTTON_BACK: return PadCommand::StageList;
    default: return std::nullopt;
    }
}

// A d-pad held is full deflection; otherwise the left stick, scaled as any axis.
int padAxis(SDL_GameController* pad, SDL_GameControllerButton less, SDL_GameControllerButton more,
            SDL_GameControllerAxis axis) {
    const bool lessHeld = SDL_GameControllerGetButton(pad, less) != 0;
    const bool moreHeld = SDL_GameControllerGetButton(pad, more) != 0;
    if (lessHeld != moreHeld) return lessHeld ? -4 : 4;
    return scaleAxis(SDL_GameControllerGetAxis(pad, axis));
}

}  // namespace

int scaleAxis(std::int16_t raw) {
    int m = raw < 0 ? -static_cast<int>(raw) : static_cast<int>(raw);
    if (m > kHalfTravel) m = kHalfTravel;  // -32768 is full deflection too
    if (2 * m <= kHalfTravel) return 0;
    // 8 m / H - 4 rounded half up, in integers: (16 m - 7 H) / 2 H.
    const int v = (16 * m - 7 * kHalfTravel) / (2 * kHalfTravel);
    return raw < 0 ? -v : v;
}

Joystick::Joystick() {
    // The window belongs to Qt, so SDL never sees it focused; read the stick regardless.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SIGINT and SIGTERM are the program's to handle; SDL would swallow them into its own queue.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
        // Without haptics the stick can still be read.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
        subsystem_ = true;
        haptics_ = false;
    } else {
        subsystem_ = true;
        haptics_ = true;
    }
    open();
}

Joystick::~Joystick() {
    close();
    if (subsystem_) SDL_QuitSubSystem(haptics_ ? SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC : SDL_INIT_GAMECONTROLLER);
}

void Joystick::setJoystickEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    noticePending_ = enabled_;
    noticeDue_ = false;
    if (enabled_)
        open();
    else
        close();
}

void Joystick::setForceFeedback(bool on) {
    if (on == forceFeedback_) return;
    forceFeedback_ = on;
    if (forceFeedback_)
        openHaptic();
    else
        closeHaptic();
}

void Joystick::update() {
    if (!subsystem_) return;
    SDL_PumpEvents();
    // Nothing else in the program reads SDL's event queue, so it is emptied here and
    // never fills up; only the loss of our own device matters.
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (event.type == SDL_JOYDEVICEREMOVED && joystick_ && event.jdevice.which == instance_) close();
        if (event.type == SDL_CONTROLLERBUTTONDOWN && controller_ && event.cbutton.which == instance_)
            if (const auto command = commandOf(event.cbutton.button)) commands_.push_back(*command);
    }
    if (joystick_ && !SDL_JoystickGetAttached(joystick_)) close();
    if (!joystick_) open();  // a stick plugged in (or the first one, after ours was pulled)
    if (noticePending_ && enabled_) {
        noticeDue_ = !joystick_;
        noticePending_ = false;
    }
    if (controller_) {
        x_ = padAxis(controller_, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                     SDL_CONTROLLER_AXIS_LEFTX);
        y_ = padAxis(controller_, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                     SDL_CONTROLLER_AXIS_LEFTY);
        return;
    }
    x_ = joystick_ ? scaleAxis(SDL_JoystickGetAxis(joystick_, 0)) : 0;
    y_ = joystick_ ? scaleAxis(SDL_JoystickGetAxis(joystick_, 1)) : 0;
}

std::vector<PadCommand> Joystick::takeCommands() { return std::exchange(commands_, {}); }

bool Joystick::takeNoneAttachedNotice() { return std::exchange(noticeDue_, false); }

void Joystick::start(std::string_view name) {
    if (!joystick_ || !forceFeedback_) return;
    const ForceEffect* pulse = findForceEffect(name);
    if (!pulse) return;
    if (haptic_) {
        if (const auto it = effects_.find(name); it != effects_.end())
            SDL_HapticRunEffect(haptic_, it->second, 1);
        else if (rumble_)
            SDL_HapticRumblePlay(haptic_, pulseLevel(*pulse) / 32767.0f, static_cast<Uint32>(pulse->durationMs));
        return;
    }
    // No haptic device: many pads still rumble through the joystick itself (unsupported: ignored).
    const auto strength = static_cast<Uint16>(pulseLevel(*pulse) * 2);
    SDL_JoystickRumble(joystick_, strength, strength, static_cast<Uint32>(pulse->durationMs));
}

void Joystick::open() {
    if (!subsystem_ || !enabled_ || joystick_) return;
    if (SDL_NumJoysticks() < 1) return;
    if (SDL_IsGameController(0)) {
        controller_ = SDL_GameControllerOpen(0);
        joystick_ = controller_ ? SDL_GameControllerGetJoystick(controller_) : nullptr;
    }
    if (!joystick_) joystick_ = SDL_JoystickOpen(0);
    if (!joystick_) return;
    instance_ = SDL_JoystickInstanceID(joystick_);
    openHaptic();
}

void Joystick::close() {
    closeHaptic();
    if (controller_)
        SDL_GameControllerClose(controller_);  // and its joystick
    else if (joystick_)
        SDL_JoystickClose(joystick_);
    controller_ = nullptr;
    joystick_ = nullptr;
    commands_.clear();
    instance_ = -1;
    x_ = y_ = 0;
}

void Joystick::openHaptic() {
    if (!haptics_ || !joystick_ || !forceFeedback_ || haptic_) return;
    if (SDL_JoystickIsHaptic(joystick_) != 1) return;
    haptic_ = SDL_HapticOpenFromJoystick(joystick_);
    if (!haptic_) return;
    const unsigned int features = SDL_HapticQuery(haptic_);
    if (features & SDL_HAPTIC_GAIN) SDL_HapticSetGain(haptic_, 100);
    if (features & SDL_HAPTIC_CONSTANT) {
        for (const ForceEffect& e : kForceEffects) {
            SDL_HapticEffect effect{};
            effect.type = SDL_HAPTIC_CONSTANT;
            effect.constant.direction = pulseDirection(e);
            effect.constant.length = static_cast<Uint32>(e.durationMs);
            effect.constant.level = pulseLevel(e);
            const int id = SDL_HapticNewEffect(haptic_, &effect);
            if (id >= 0) effects_.emplace(e.name, id);
        }
    }
    if (effects_.empty() && SDL_HapticRumbleSupported(haptic_) == 1) rumble_ = SDL_HapticRumbleInit(haptic_) == 0;
}

void Joystick::closeHaptic() {
    if (haptic_) SDL_HapticClose(haptic_);  // frees its effects too
    haptic_ = nullptr;
    effects_.clear();
    rumble_ = false;
}

}  // namespace slidora
