/*
 * Turns a cue into a sound or a force-feedback effect. playCue looks the cue up in the kCues
 * table, asks passes whether the row's gate is open under the current settings, and hands the
 * row's name to one of the two players. A cue whose gate is closed is dropped, not kept for later.
 */
#include "view/cues.h"

#include <array>

namespace slidora {

namespace {

constexpr std::array<CueEntry, 9> kCues{{
    {Cue::Start, false, "start", CueGate::SoundOn},
    {Cue::Kerosene, false, "touyu", CueGate::Always},
    {Cue::Bottle, false, "yutanpo", CueGate::Always},
    {Cue::WallEffect, true, "壁に衝突", CueGate::VibrationOn},
    {Cue::Bump, false, "boko", CueGate::SoundOnAndDevice},
    {Cue::SpringThrow, false, "bane", CueGate::SoundOnAndDevice},
    {Cue::SpringLand, false, "boko", CueGate::SoundOnAndDevice},
    {Cue::Crush, false, "sakebi", CueGate::Always},
    {Cue::GameOverEffect, true, "ゲームオーバー", CueGate::VibrationOn},
}};

bool passes(CueGate gate, const SettingChoices& s, const SoundPlayer& sounds) {
    switch (gate) {
    case CueGate::Always: return true;
    case CueGate::SoundOn: return s.SeChoice == 0;
    // SoundOn above looks at the setting alone; here an uninitialised device closes the gate even
    // when SeChoice is 0.
    case CueGate::SoundOnAndDevice: return sounds.initialised() && s.SeChoice == 0;
    case CueGate::VibrationOn: return s.VibrationChoice == 0;
    }
    return false;
}

}  // namespace

const CueEntry& cueEntry(Cue cue) {
    for (const CueEntry& entry : kCues)
        if (entry.cue == cue) return entry;
    return kCues.front();  // every Cue has its row; unreachable
}

void playCue(Cue cue, const SettingChoices& choices, SoundPlayer& sounds, EffectPlayer& effects) {
    const CueEntry& entry = cueEntry(cue);
    if (!passes(entry.gate, choices, sounds)) return;
    if (entry.effect)
        effects.start(entry.name);
    else
        sounds.play(entry.name);
}

}  // namespace slidora
