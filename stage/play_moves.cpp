/*
 * Plays a string of move letters through a Game without a window and sums up how it went in a
 * PlayReport. Both entry points load a stage in their own way and share playLoaded for the moves.
 * Only playMoves can go on to store a best score, and it does so after the report is filled in.
 */
#include "stage/play_moves.h"

#include "stage/best_score.h"

namespace slidora {

namespace {

// The stage must be loaded into the game before this is called.
PlayReport playLoaded(Game& game, std::string_view moves) {
    game.StartPlay();
    PlayReport report;
    // Taken before the first move, so it stays the score the game began with whatever the
    // settlement decides.
    report.loadedBestScore = game.state().BestScore;
    for (char letter : moves) {
        if (!game.inPlay()) break;
        const std::optional<Direction> move = directionOfLetter(letter);
        // A skipped letter is not counted: "UxD" gives movesUsed 2 if the game lasts that long.
        if (!move) continue;
        game.MoveHero(*move);
        ++report.movesUsed;
    }
    const GameState& s = game.state();
    // The goal is looked at first, so a state with both flags set counts as a success.
    if (s.GoalReached == 1)
        report.result = PlayResult::Success;
    else if (s.Crushed == 1)
        report.result = PlayResult::Failure;
    if (report.result != PlayResult::Playing && game.settlement().done) {
        report.score = game.settlement().score;
        report.newBest = game.settlement().better;
        report.scoredTiles = game.settlement().tiles;
        report.scoredBottles = game.settlement().bottles;
    }
    report.state = s;
    return report;
}

}  // namespace

std::optional<PlayReport> playMoves(const std::string& stagePath, std::string_view moves, bool writeStage,
                                    std::string* error) {
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (!directionOfLetter(moves[i])) {
            if (error)
                *error = "move " + std::to_string(i + 1) + " is '" + std::string(1, moves[i]) +
                         "': moves are the letters U, D, L and R";
            return std::nullopt;
        }

    Game game;
    if (!game.LoadStage(stagePath, error)) return std::nullopt;
    PlayReport report = playLoaded(game, moves);
    // A write that fails only adds to errors; the result and score of the game stand.
    if (writeStage) {
        // The stage file only: a headless game keeps no replay.
        if (const std::optional<BestScoreWrite> write = bestScoreWriteOf(game, {})) {
            const BestScoreKept kept = BestScoreFiles().keep(*write);
            if (!kept.message.empty()) report.errors.push_back(kept.message);
        }
    }
    return report;
}

PlayReport playMovesOn(const StageData& stage, std::string_view moves) {
    Game game;
    game.LoadStageData(stage, {});
    return playLoaded(game, moves);
}

}  // namespace slidora
