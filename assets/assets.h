#pragma once

#include <array>
#include <string>
#include <string_view>

namespace slidora {

// Every picture and sound is embedded in the program as a Qt resource; linking
// slidora_assets is enough to open them, no set-up call is needed.
std::string picturePath(std::string_view name);  // ":/pictures/<name>.png"
std::string soundPath(std::string_view name);    // ":/sounds/<name>.wav"
inline constexpr std::string_view kHandPointCursorPath = ":/cursors/handpoint.png";
inline constexpr std::string_view kIconPath = ":/icon.png";

// The hand cursor points with its finger tip.
inline constexpr int kHandPointHotSpotX = 7;
inline constexpr int kHandPointHotSpotY = 1;

// A force-feedback pulse of the joystick: one constant push for a fixed time.
struct ForceEffect {
    std::string_view name;
    int durationMs;
    int gain;           // 0 .. 10000
    double level;       // 0 .. 1 of the device's strongest constant force
    double directionX;  // unit vector in the stick's axes: +x to the right,
    double directionY;  // +y towards the player (the stick is pulled back)
};

// Both pulses push the stick back towards the player, like a jolt against the hand.
inline constexpr std::array<ForceEffect, 2> kForceEffects{{
    {"ゲームオーバー", 300, 10000, 0.8, 0.0, 1.0},
    {"壁に衝突", 100, 10000, 0.8, 0.0, 1.0},
}};

// The effect of that name, or nullptr.
const ForceEffect* findForceEffect(std::string_view name);

}  // namespace slidora
