#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace slidora::testing {

// A joystick made by SDL itself, so the real SDL code path reads it. Records the
// rumble requests it receives. A pad has the buttons and axes of SDL's game-controller
// layout and a mapping in SDL's database; a plain stick is a joystick SDL knows no layout of.
class VirtualStick {
public:
    enum Kind { Stick, Pad };
    // The pad's buttons, in the order of its mapping.
    enum Button { A, B, X, Y, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight, kButtons };

    explicit VirtualStick(Kind kind = Stick) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = kind == Pad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_ARCADE_STICK;
        desc.naxes = kind == Pad ? 4 : 2;
        desc.nbuttons = kind == Pad ? kButtons : 2;
        // Pad and stick differ in their vendor, so their GUIDs (and SDL's mappings) differ too.
        desc.vendor_id = kind == Pad ? 0x5D01 : 0x5D02;
        desc.product_id = 1;
        desc.name = kind == Pad ? "test pad" : "test stick";
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            auto* stick = static_cast<VirtualStick*>(self);
            ++stick->rumbles;
            stick->lastLow = low;
            stick->lastHigh = high;
            return 0;
        };
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ < 0) return;
        char guid[64];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index_), guid, sizeof guid);
        if (kind == Pad)
            SDL_GameControllerAddMapping((std::string(guid) + ",test pad,a:b0,b:b1,x:b2,y:b3,back:b4,start:b5,"
                                                              "dpup:b6,dpdown:b7,dpleft:b8,dpright:b9,leftx:a0,lefty:a1,"
                                                              "rightx:a2,righty:a3,")
                                             .c_str());
        handle_ = SDL_JoystickOpen(index_);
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
    void setButton(Button button, bool down) { SDL_JoystickSetVirtualButton(handle_, button, down ? 1 : 0); }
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
