/*
 * Builds resource paths by plain concatenation, unchecked, and finds force effects by exact name.
 */
#include "assets/assets.h"

namespace slidora {

std::string picturePath(std::string_view name) {
    return ":/pictures/" + std::string(name) + ".png";
}

std::string soundPath(std::string_view name) {
    return ":/sounds/" + std::string(name) + ".wav";
}

const ForceEffect* findForceEffect(std::string_view name) {
    // By reference, so the returned pointer refers to the static table, not a loop copy.
    for (const ForceEffect& effect : kForceEffects)
        if (effect.name == name) return &effect;
    return nullptr;
}

}  // namespace slidora
