#pragma once

#include <string_view>

namespace slidora {

// The named sounds, played without waiting; a sound started again overlaps itself.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual bool initialised() const = 0;
    virtual void play(std::string_view name) = 0;
};

// The joystick's named force-feedback effects; silent without a joystick or force feedback.
class EffectPlayer {
public:
    virtual ~EffectPlayer() = default;
    virtual void start(std::string_view name) = 0;
};

}  // namespace slidora
