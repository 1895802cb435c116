#pragma once

#include <functional>
#include <string>

#include "game/game.h"
#include "game/host.h"
#include "view/audio.h"
#include "view/surface.h"

namespace slidora {

// The window's GameHost: frames go onto the back surface, cues through the cue table, and
// what belongs to the window (timers, menu, waits, error boxes) to the callbacks it sets.
class ScreenHost : public GameHost {
public:
    ScreenHost(Surface& surface, SoundPlayer& sounds, EffectPlayer& effects)
        : surface_(&surface), sounds_(&sounds), effects_(&effects) {}

    // The game whose state the frames show; the Game is built on this host, so it comes later.
    void attach(Game& game) { game_ = &game; }
    // Where frames are drawn and cues are heard from now on.
    void drawOn(Surface& surface) { surface_ = &surface; }
    void playThrough(SoundPlayer& sounds, EffectPlayer& effects) {
        sounds_ = &sounds;
        effects_ = &effects;
    }

    std::function<void()> onEndGame;                      // both timers off, GameStart and ReTry on
    std::function<void(int)> onPause;                     // a wait of so many milliseconds
    std::function<void(const std::string&)> onError;      // the standard error report

    bool compose(Frame frame) override;
    void present() override;
    void showFailureScreen() override;
    void cue(Cue cue) override;
    void endGame() override;
    void pause(int milliseconds) override;
    void reportError(const std::string& message) override;

private:
    Surface* surface_;
    SoundPlayer* sounds_;
    EffectPlayer* effects_;
    Game* game_ = nullptr;
};

}  // namespace slidora
