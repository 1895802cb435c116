// Feeds arbitrary bytes to the replay reader, and plays what it accepts: a replay read and written
// again reads back the same, and its moves, played by the rules on a stage with every kind of tile,
// end in a settled game or leave it in play, never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/game.h"
#include "core/headless.h"
#include "stage/replay.h"
#include "stage/stage_file.h"

namespace {

// Bottles, a snowman, kerosene and an unlit stove, springs and a landing: every rule can be met.
const slidora::StageData& stage() {
    static const slidora::StageData parsed = [] {
        std::string board(slidora::kBoardSize * slidora::kBoardSize, '9');
        const char* rows[] = {"0373733", "3393433", "3537363", "3333183", "6334373"};
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 7; ++c) board[(r + 1) * slidora::kBoardSize + c + 1] = rows[r][c];
        return *slidora::parseStage(board + "\r\n");
    }();
    return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto replay = slidora::parseReplay(bytes);
    if (!replay) return 0;
    const auto again = slidora::parseReplay(slidora::formatReplay(*replay));
    if (!again || again->moves != replay->moves || again->score != replay->score) std::abort();

    slidora::Game game;
    game.LoadStageData(stage(), {});
    game.StartPlay();
    for (const char letter : replay->moves) {
        if (!game.inPlay()) break;
        game.MoveHero(*slidora::directionOfLetter(letter));
    }
    if (!game.inPlay() && !game.settlement().done) std::abort();
    return 0;
}
