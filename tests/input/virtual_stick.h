#pragma once

#include <SDL.h>

#include <cstdint>

namespace slidora::testing {

// A joystick made by SDL itself, so the real SDL code path reads it. Records the
// rumble requests it receives.
class VirtualStick {
public:
    VirtualStick() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 2;
        desc.nbuttons = 2;
        desc.name = "test stick";
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            auto* stick = static_cast<VirtualStick*>(self);
            ++stick->rumbles;
            stick->lastLow = low;
            stick->lastHigh = high;
            return 0;
        };
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0) handle_ = SDL_JoystickOpen(index_);
    }
    ~VirtualStick() { detach(); }
    VirtualStick(const VirtualStick&) = delete;
    VirtualStick& operator=(const VirtualStick&) = delete;

    bool ok() const { return handle_ != nullptr; }
    // Takes effect at the reader's next update, as a real stick's motion would.
    void setAxes(std::int16_t x, std::int16_t y) {
        SDL_JoystickSetVirtualAxis(handle_, 0, x);
        SDL_JoystickSetVirtualAxis(handle_, 1, y);
    }
    void detach() {
        if (!handle_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(handle_);
        SDL_JoystickClose(handle_);
        handle_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

    int rumbles = 0;
    Uint16 lastLow = 0, lastHigh = 0;

private:
    int index_ = -1;
    SDL_Joystick* handle_ = nullptr;
};

}  // namespace slidora::testing
