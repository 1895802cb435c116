#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game.h"
#include "tests/view/recording_surface.h"
#include "view/screen_host.h"

namespace slidora::test {

// A running game on a recording surface, reached through the window's own host.
struct ViewFixture : ::testing::Test {
    RecordingSurface surface;
    RecordingPlayers players;
    ScreenHost host{surface, players, players};
    Game game{host};
    GameState& s = game.s;
    std::vector<std::string> errors;
    int endGames = 0;

    ViewFixture() {
        host.attach(game);
        host.onError = [this](const std::string& m) { errors.push_back(m); };
        host.onEndGame = [this] { ++endGames; };
        s.Paused = 0;
        s.StageLoaded = 1;
        s.Direction = dirWaiting;
        s.HeroX = 200;
        s.HeroY = 200;
    }
};

}  // namespace slidora::test
