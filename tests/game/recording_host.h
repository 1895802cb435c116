#pragma once

// A GameHost that writes down everything the rules ask of it, for tests.

#include <stdexcept>
#include <string>
#include <vector>

#include "game/host.h"
#include "game/state.h"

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

class RecordingHost : public GameHost {
public:
    struct FrameSeen {
        Frame frame;
        std::int32_t heroX, heroY, endPhase, slideTiles;
    };

    const GameState* state = nullptr;  // set to the game's state to record it with each frame
    int failComposeAt = -1;            // the 0-based compose call that fails; -1: none fails

    std::vector<std::string> events;  // "slide", "flight", "present", cue names, "pause 150", ...
    std::vector<FrameSeen> frames;
    std::vector<std::string> errors;
    std::int32_t bestScoreAtFailureScreen = 0;

    bool compose(Frame frame) override {
        const int index = composeCalls++;
        // No move on a 22 x 22 board comes near this: a move that does is running round a loop.
        if (composeCalls > kRunawayFrames) throw std::runtime_error("runaway move: it never stops");
        if (index == failComposeAt) {
            events.push_back("compose failed");
            return false;
        }
        events.push_back(frame == Frame::SlideStep ? "slide" : "flight");
        if (state) frames.push_back({frame, state->HeroX, state->HeroY, state->EndPhase, state->SlideTiles});
        return true;
    }
    void present() override { events.push_back("present"); }
    void showFailureScreen() override {
        events.push_back("failure screen");
        if (state) bestScoreAtFailureScreen = state->BestScore;
    }
    void cue(Cue cue) override { events.push_back(cueName(cue)); }
    void endGame() override { events.push_back("end game"); }
    void pause(int ms) override { events.push_back("pause " + std::to_string(ms)); }
    void reportError(const std::string& message) override {
        events.push_back("error");
        errors.push_back(message);
    }

    // The events that are cues or settlement steps, frames left out.
    std::vector<std::string> cuesOnly() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e != "slide" && e != "flight" && e != "present" && e != "compose failed") out.push_back(e);
        return out;
    }
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e == event;
        return n;
    }

private:
    static constexpr int kRunawayFrames = 100000;
    int composeCalls = 0;
};

}  // namespace slidora::testing
