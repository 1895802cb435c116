#pragma once

// A game on a stage drawn as an ASCII picture (see board_fixture.h), its moves written down from
// their timelines, and a better score kept after each as the play session keeps it.

#include <stdexcept>

#include "stage/best_score.h"
#include "core/game.h"
#include "tests/core/board_fixture.h"

namespace slidora::testing {

inline const char* cueName(Cue cue) {
    switch (cue) {
    case Cue::Start: return "Start";
    case Cue::Kerosene: return "Kerosene";
    case Cue::Bottle: return "Bottle";
    case Cue::WallEffect: return "WallEffect";
    case Cue::Bump: return "Bump";
    case Cue::SpringThrow: return "SpringThrow";
    case Cue::SpringLand: return "SpringLand";
    case Cue::Crush: return "Crush";
    case Cue::GameOverEffect: return "GameOverEffect";
    }
    return "?";
}

inline const char* shotName(Shot shot) {
    switch (shot) {
    case Shot::SlideStep: return "slide";
    case Shot::Flight: return "flight";
    case Shot::Rest: return "rest";
    case Shot::FailureScreen: return "failure screen";
    case Shot::CrushedHero: return "crushed hero";
    }
    return "?";
}

struct FrameSeen {
    Shot shot;
    bool shown;
    std::int32_t heroX, heroY, endPhase, slideTiles;
};

struct GameFixture {
    explicit GameFixture(const std::vector<std::string>& rows, const std::string& score = "") {
        path = dir.write("stage.ST2", stageFileText(rows, score));
        std::string error;
        if (!game.LoadStage(path, &error)) throw std::runtime_error(error);
        game.StartPlay();
    }

    // One move; what it shows and plays is added to events and frames.
    void move(std::int32_t direction) {
        Timeline timeline;
        game.MoveHero(direction, &timeline);
        for (const Timeline::Entry& e : timeline.entries) switch (e.kind) {
            case Timeline::Entry::Kind::Frame: {
                const GameState& s = timeline.states[e.state];
                events.push_back(std::string(shotName(e.shot)) + (e.shown ? "" : " unseen"));
                frames.push_back({e.shot, e.shown, s.HeroX, s.HeroY, s.EndPhase, s.SlideTiles});
                break;
            }
            case Timeline::Entry::Kind::Cue: events.push_back(cueName(e.cue)); break;
            case Timeline::Entry::Kind::Pause: events.push_back("pause " + std::to_string(e.milliseconds)); break;
            }
        keep();
    }
    // The better score the last settlement decided, written to the stage file (no replay: there
    // is no route here); what the player would be told goes to errors.
    void keep() {
        const std::optional<BestScoreWrite> write = bestScoreWriteOf(game, {});
        if (!write) return;
        kept = files.keep(*write);
        if (!kept.message.empty()) {
            events.push_back("write failed");
            errors.push_back(kept.message);
        }
    }

    const GameState& s() const { return game.state(); }
    int heroRow() const { return s().HeroY / kCellPixels; }
    int heroColumn() const { return s().HeroX / kCellPixels; }

    // The events that are cues or settlement steps, frames of the move left out.
    std::vector<std::string> cuesOnly() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind("slide", 0) != 0 && e.rfind("flight", 0) != 0 && e != "rest") out.push_back(e);
        return out;
    }
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e == event;
        return n;
    }

    TempDir dir;
    Game game;
    std::string path;
    std::vector<std::string> events;  // frames by what they show ("slide", "flight unseen", ...), cues, pauses
    std::vector<FrameSeen> frames;
    std::vector<std::string> errors;
    BestScoreFiles files;
    BestScoreKept kept;  // the last write's report
};

}  // namespace slidora::testing
