#pragma once

// A game on a stage drawn as an ASCII picture (see board_fixture.h), played through a recording host.

#include <stdexcept>

#include "game/game.h"
#include "game/headless.h"
#include "tests/game/board_fixture.h"
#include "tests/game/recording_host.h"

namespace slidora::testing {

struct GameFixture {
    explicit GameFixture(const std::vector<std::string>& rows, const std::string& score = "") {
        path = dir.write("stage.ST2", stageFileText(rows, score));
        std::string error;
        if (!game.LoadStage(path, &error)) throw std::runtime_error(error);
        host.state = &game.s;
        game.s.StageLoaded = 1;
        game.s.Paused = 0;
        game.s.Direction = dirWaiting;
    }

    // One move as the game flow makes it, with the failure settlement the next frame would start.
    void move(std::int32_t direction) {
        game.s.Direction = direction;
        game.MoveHero();
        game.s.Direction = dirWaiting;
        settleAfterMove(game);
    }

    int heroRow() const { return game.s.HeroY / kCellPixels; }
    int heroColumn() const { return game.s.HeroX / kCellPixels; }

    TempDir dir;
    RecordingHost host;
    Game game{host};
    std::string path;
};

}  // namespace slidora::testing
