// The stages the game ships, and the positions a game on one can reach, for the benchmarks that
// measure an answer from every such position.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "core/game.h"
#include "tests/solver/whole_state_key.h"

namespace slidora::bench {

// Every stage the game ships, in playing order.
inline std::vector<std::string> shippedStages() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SLIDORA_STAGES_DIR))
        if (entry.path().extension() == ".ST2") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A shipped stage as loaded, or as its game starts; a stage that does not load ends the run.
inline GameState loadShipped(const std::string& file, bool started = false) {
    Game game;
    std::string error;
    if (!game.LoadStage((std::filesystem::path(SLIDORA_STAGES_DIR) / file).string(), &error)) {
        std::cerr << error << '\n';
        std::exit(1);
    }
    if (started) game.StartPlay();
    return game.state();
}

// Every position at rest that a game from start can reach, by a plain walk over whole states.
// A position counts as the stage measures count them: the tiles already moved change every score
// of a search from it alike, so they are left out.
inline std::vector<GameState> reachablePositions(const GameState& start) {
    Game game;
    const auto keyOf = testing::wholeStateKey;
    std::set<std::string> seen = {keyOf(start)};
    std::vector<GameState> out = {start}, todo = {start};
    while (!todo.empty()) {
        const GameState here = todo.back();
        todo.pop_back();
        for (std::int32_t d : kMoveDirections) {
            game.restore(here);
            game.MoveHero(d);
            if (game.state().GoalReached == 1 || game.state().Crushed == 1) continue;
            if (!seen.insert(keyOf(game.state())).second) continue;
            out.push_back(game.state());
            todo.push_back(game.state());
        }
    }
    return out;
}

}  // namespace slidora::bench
