/*
 * Plays a string of move letters on one stage without a screen and reports the outcome. The
 * letters are checked first, then the stage is loaded and each letter drives one slide. A crush is
 * settled after its slide, while a goal is settled inside it.
 */
#include "game/headless.h"

#include "game/null_host.h"

namespace slidora {

bool settleAfterMove(Game& game) {
    // A slide runs on past the goal, raising EndPhase to 2 or more, so a crush there is not
    // settled as a failure.
    if (game.s.Crushed == 1 && game.s.EndPhase < 2) {
        game.GameOver();
        return true;
    }
    return false;
}

bool gameEnded(const GameState& s) { return s.GoalReached == 1 || (s.Crushed == 1 && s.EndPhase >= 1); }

std::optional<std::int32_t> directionOfLetter(char letter) {
    switch (letter) {
    case 'U': return dirUp;
    case 'D': return dirDown;
    case 'L': return dirLeft;
    case 'R': return dirRight;
    default: return std::nullopt;
    }
}

std::optional<PlayReport> playMoves(const std::string& stagePath, std::string_view moves, bool writeStage,
                                    std::string* error) {
    // Checking every letter before loading lets the play loop dereference directionOfLetter
    // without a test.
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (!directionOfLetter(moves[i])) {
            if (error)
                *error = "move " + std::to_string(i + 1) + " is '" + std::string(1, moves[i]) +
                         "': moves are the letters U, D, L and R";
            return std::nullopt;
        }

    NullHost host;
    Game game(host);
    game.stageWrites = writeStage;
    if (!game.LoadStage(stagePath, error)) return std::nullopt;
    game.s.StageLoaded = 1;
    game.s.Direction = dirWaiting;
    game.s.Paused = 0;

    PlayReport report;
    // Read before play, because GameOver can overwrite BestScore.
    report.loadedBestScore = game.s.BestScore;
    for (char letter : moves) {
        if (gameEnded(game.s)) break;
        game.s.Direction = *directionOfLetter(letter);
        game.MoveHero();
        game.s.Direction = dirWaiting;
        settleAfterMove(game);
        ++report.movesUsed;
    }

    // Success goes first, since a winning slide can also set Crushed.
    if (game.s.GoalReached == 1)
        report.result = PlayResult::Success;
    else if (game.s.Crushed == 1)
        report.result = PlayResult::Failure;
    if (report.result != PlayResult::Playing && game.settlement.done) {
        report.score = game.settlement.score;
        report.newBest = game.settlement.better;
    }
    report.errors = host.errors;
    report.state = game.s;
    return report;
}

}  // namespace slidora
