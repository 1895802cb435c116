#include <iostream>
#include <sstream>

#include "stage/play_moves.h"
#include "tools/slidora_stage/commands.h"

namespace slidora::tool {

namespace {

const char* resultName(PlayResult r) {
    switch (r) {
    case PlayResult::Success: return "success";
    case PlayResult::Failure: return "failure";
    case PlayResult::Playing: break;
    }
    return "playing";
}

std::string boardRow(const BoardArray& board, int row) {
    std::string text;
    for (std::int32_t v : board[row]) text += isTileCode(v) ? static_cast<char>('0' + v) : '?';
    return text;
}

}  // namespace

// slidora-stage play STAGE MOVES: never writes the stage; "total_tiles" and "bottles" are the game's
// counters after the last move, "scored_tiles" and "scored_bottles" what the result screen shows and
// the score counts (a clear leaves out the goal's tile and the unseen rest of its slide); "new_best" says whether the score beats the
// stage's best score, so the game would write it (into a file that is its own: see "check").
int runPlay(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::cerr << "usage: slidora-stage play STAGE MOVES   (MOVES: letters U D L R, e.g. RDLU)\n";
        return 2;
    }
    const std::string& moves = args[1];
    for (char c : moves)
        if (!directionOfLetter(c)) {
            std::cerr << "slidora-stage play: '" << c << "' is not a move: moves are the letters U, D, L and R\n";
            return 2;
        }

    std::string error;
    const auto report = playMoves(args[0], moves, /*writeStage=*/false, &error);
    if (!report) {
        std::cerr << "slidora-stage play: " << error << '\n';
        return 1;
    }

    const GameState& s = report->state;
    std::ostringstream out;
    out << "{\"result\": \"" << resultName(report->result) << "\", \"moves_used\": " << report->movesUsed
        << ", \"total_tiles\": " << s.TotalTiles << ", \"bottles\": " << s.BottleCount << ", \"scored_tiles\": ";
    if (report->scoredTiles)
        out << *report->scoredTiles << ", \"scored_bottles\": " << *report->scoredBottles;
    else
        out << "null, \"scored_bottles\": null";
    out
        << ", \"has_kerosene\": " << s.HasKerosene << ", \"hero\": [" << s.HeroX << ", " << s.HeroY << "]"
        << ", \"score\": ";
    if (report->score)
        out << *report->score;
    else
        out << "null";
    out << ", \"best_score\": " << report->loadedBestScore << ", \"new_best\": " << (report->newBest ? "true" : "false")
        << ", \"board\": [";
    for (int row = 0; row < kBoardSize; ++row) out << (row ? ", \"" : "\"") << boardRow(s.Board, row) << '"';
    out << "]}\n";
    std::cout << out.str();
    return 0;
}

}  // namespace slidora::tool
