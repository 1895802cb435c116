#pragma once

#include <string_view>

#include "core/timeline.h"
#include "platform/setting_choices.h"
#include "view/audio.h"

namespace slidora {

// Which setting lets a cue be heard. Settings gate on exactly 0 (on).
enum class CueGate {
    Always,             // heard whatever the settings say
    SoundOn,            // SeChoice == 0
    SoundOnAndDevice,   // the sound device is initialised and SeChoice == 0
    VibrationOn,        // VibrationChoice == 0
};

struct CueEntry {
    Cue cue;
    bool effect;  // a force-feedback effect rather than a sound
    std::string_view name;
    CueGate gate;
};

// What each cue plays and when it is heard, in one place.
// "idou" is one of the game's sounds, but no event plays it.
const CueEntry& cueEntry(Cue cue);

// Plays a cue through the sound and effect players if its gate lets it through.
void playCue(Cue cue, const SettingChoices& choices, SoundPlayer& sounds, EffectPlayer& effects);

}  // namespace slidora
