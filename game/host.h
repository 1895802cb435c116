#pragma once

#include <string>

namespace slidora {

// Everything the rules hear or see is a cue: sounds and force-feedback pulses.
// Whether a cue is heard (settings, sound device) is decided by the host's cue table.
enum class Cue {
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

enum class Frame {
    SlideStep,  // one animation step of a slide: panel, stage, hero, arrow, counter, best score
    Flight,     // one frame of a spring flight: panel, stage, hero
};

// The one interface through which the rules reach the screen, the speakers,
// the joystick, the timers and the menu. The window implements it; headless
// play and the tests use their own.
class GameHost {
public:
    virtual ~GameHost() = default;

    // Composes a frame on the back surface without presenting it.
    // Returns false when the surface cannot be drawn (the move then ends at once).
    virtual bool compose(Frame frame) = 0;
    // Shows the back surface (paced by the display refresh).
    virtual void present() = 0;
    // Draws the failure screen over the last composed frame and presents it, if the surface is ready.
    virtual void showFailureScreen() = 0;
    virtual void cue(Cue cue) = 0;
    // The failure settlement ends the game: both frame timers off, GameStart and ReTry on.
    virtual void endGame() = 0;
    // A short wait with no frame drawn (the pause of a spring flight).
    virtual void pause(int milliseconds) = 0;
    // A failure the player must hear about but that must not stop the game (e.g. a stage file write).
    virtual void reportError(const std::string& message) = 0;
};

}  // namespace slidora
