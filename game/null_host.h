#pragma once

#include <string>
#include <vector>

#include "game/host.h"

namespace slidora {

// The headless front end: no screen, no sound, no timers. Every frame "draws", so a game
// runs exactly as on screen; errors are kept for the caller to show.
class NullHost : public GameHost {
public:
    bool compose(Frame) override { return true; }
    void present() override {}
    void showFailureScreen() override {}
    void cue(Cue) override {}
    void endGame() override {}
    void pause(int) override {}
    void reportError(const std::string& message) override { errors.push_back(message); }

    std::vector<std::string> errors;
};

}  // namespace slidora
