#include "platform/joystick.h"

#include <SDL.h>

namespace slidora {
namespace {

// The force-feedback pulses. Both push the stick toward the player (a force coming
// from the far side) at 80 % strength with the full gain of 10000 (of 10000).
struct Pulse {
    const char* name;
    int milliseconds;
    int gain;          // 0 .. 10000
    std::int16_t force;  // constant-force level before the gain, 1 .. 32767
};
constexpr Pulse kPulses[] = {
    {"壁に衝突", 100, 10000, 26214},
    {"ゲームオーバー", 300, 10000, 26214},
};

const Pulse* findPulse(std::string_view name) {
    for (const Pulse& p : kPulses)
        if (name == p.name) return &p;
    return nullptr;
}

std::int16_t pulseLevel(const Pulse& p) {
    return static_cast<std::int16_t>(static_cast<long>(p.force) * p.gain / 10000);
}

constexpr int kHalfTravel = 32767;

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
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC) != 0) {
        // Without haptics the stick can still be read.
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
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
    if (subsystem_) SDL_QuitSubSystem(haptics_ ? SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC : SDL_INIT_JOYSTICK);
}

void Joystick::setJoystickEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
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
    }
    if (joystick_ && !SDL_JoystickGetAttached(joystick_)) close();
    if (!joystick_) open();  // a stick plugged in (or the first one, after ours was pulled)
    x_ = joystick_ ? scaleAxis(SDL_JoystickGetAxis(joystick_, 0)) : 0;
    y_ = joystick_ ? scaleAxis(SDL_JoystickGetAxis(joystick_, 1)) : 0;
}

void Joystick::start(std::string_view name) {
    if (!joystick_ || !forceFeedback_) return;
    const Pulse* pulse = findPulse(name);
    if (!pulse) return;
    if (haptic_) {
        if (const auto it = effects_.find(name); it != effects_.end())
            SDL_HapticRunEffect(haptic_, it->second, 1);
        else if (rumble_)
            SDL_HapticRumblePlay(haptic_, pulseLevel(*pulse) / 32767.0f, static_cast<Uint32>(pulse->milliseconds));
        return;
    }
    // No haptic device: many pads still rumble through the joystick itself (unsupported: ignored).
    const auto strength = static_cast<Uint16>(pulseLevel(*pulse) * 2);
    SDL_JoystickRumble(joystick_, strength, strength, static_cast<Uint32>(pulse->milliseconds));
}

void Joystick::open() {
    if (!subsystem_ || !enabled_ || joystick_) return;
    if (SDL_NumJoysticks() < 1) return;
    joystick_ = SDL_JoystickOpen(0);
    if (!joystick_) return;
    instance_ = SDL_JoystickInstanceID(joystick_);
    openHaptic();
}

void Joystick::close() {
    closeHaptic();
    if (joystick_) SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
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
        for (const Pulse& p : kPulses) {
            SDL_HapticEffect effect{};
            effect.type = SDL_HAPTIC_CONSTANT;
            effect.constant.direction.type = SDL_HAPTIC_CARTESIAN;
            effect.constant.direction.dir[1] = -1;  // from the far side, toward the player
            effect.constant.length = static_cast<Uint32>(p.milliseconds);
            effect.constant.level = pulseLevel(p);
            const int id = SDL_HapticNewEffect(haptic_, &effect);
            if (id >= 0) effects_.emplace(p.name, id);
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
