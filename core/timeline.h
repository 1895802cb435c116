#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/state.h"

namespace slidora {

// Everything the rules let the player hear or feel is a cue: sounds and force-feedback pulses.
// Whether a cue is heard (settings, sound device) is the cue table's business.
enum class Cue : std::uint8_t {
    Start,           // a game starts or is retried ("start")
    Kerosene,        // the kerosene can is taken ("touyu")
    Bottle,          // a hot-water bottle is taken ("yutanpo")
    WallEffect,      // force-feedback pulse on a bump ("壁に衝突")
    Bump,            // the hero bumps into an obstacle ("boko")
    SpringThrow,     // a spring throws the hero ("bane")
    SpringLand,      // the flight lands ("boko")
    Crush,           // the failure settlement begins ("sakebi")
    GameOverEffect,  // force-feedback pulse of the failure settlement ("ゲームオーバー")
};

// What a frame of a move shows.
enum class Shot : std::uint8_t {
    SlideStep,      // one 4-pixel step: panel, stage, hero, arrow, slide counter, best score
    Flight,         // a frame of a spring flight: panel, stage, hero
    Rest,           // the hero at rest once the move is over: panel, stage, hero
    FailureScreen,  // the failure settlement's score over the stage
    CrushedHero,    // the hero, burst, drawn over the failure screen
};

// A move as the player sees and hears it, worked out at once: its frames one 1/60 s step apart,
// the cues between them, and the pause of a spring flight.
struct Timeline {
    struct Entry {
        enum class Kind : std::uint8_t { Frame, Cue, Pause };
        Kind kind = Kind::Frame;
        Shot shot = Shot::SlideStep;  // Frame
        bool shown = true;            // Frame: false on the unseen rest of a goal slide
        Cue cue = Cue::Start;         // Cue
        int milliseconds = 0;         // Pause
        std::uint32_t state = 0;      // Frame: the state it is drawn from, in states
    };

    std::vector<Entry> entries;
    std::vector<GameState> states;

    void frame(Shot shot, const GameState& s, bool shown) {
        entries.push_back({Entry::Kind::Frame, shot, shown, Cue::Start, 0, static_cast<std::uint32_t>(states.size())});
        states.push_back(s);
    }
    void cue(Cue cue) { entries.push_back({Entry::Kind::Cue, Shot::SlideStep, true, cue, 0, 0}); }
    void pause(int milliseconds) {
        entries.push_back({Entry::Kind::Pause, Shot::SlideStep, true, Cue::Start, milliseconds, 0});
    }
};

}  // namespace slidora
