/*
 * Hands the game's requests on to the drawing, cue and window code; until attach() has given a
 * game, compose() answers false and the failure screen and cues are skipped.
 */
#include "view/screen_host.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "view/cues.h"
#include "view/frames.h"
#include "view/result_screens.h"

namespace slidora {

bool ScreenHost::compose(Frame frame) {
    if (!game_) return false;
    switch (frame) {
    case Frame::SlideStep: return composeSlideStep(*surface_, *game_);
    case Frame::Flight: return composeFlightFrame(*surface_, *game_);
    }
    return false;
}

void ScreenHost::present() { surface_->present(); }

void ScreenHost::showFailureScreen() {
    // Qualified because the bare name would find this member, which takes no arguments, instead of
    // the free function.
    if (game_) slidora::showFailureScreen(*surface_, *game_);
}

void ScreenHost::cue(Cue cue) {
    if (game_) playCue(cue, game_->s, *sounds_, *effects_);
}

void ScreenHost::endGame() {
    if (onEndGame) onEndGame();
}

void ScreenHost::pause(int milliseconds) {
    if (onPause)
        onPause(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ScreenHost::reportError(const std::string& message) {
    if (onError)
        onError(message);
    else
        std::cerr << message << '\n';
}

}  // namespace slidora
