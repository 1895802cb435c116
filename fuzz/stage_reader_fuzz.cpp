// Feeds arbitrary bytes to the stage reader, and what it accepts back through the writer:
// a stage read and written again must read back the same, and as a file the game may write again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "stage/stage_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto stage = slidora::parseStage(bytes);
    if (!stage) return 0;
    const std::string written = slidora::formatStage(*stage, stage->bestScore);
    auto again = slidora::parseStage(written);
    if (!again) std::abort();
    for (int r = 0; r < slidora::kBoardSize; ++r)
        for (int c = 0; c < slidora::kBoardSize; ++c)
            if (again->cells[r][c] != stage->cells[r][c] && slidora::isTileCode(stage->cells[r][c])) std::abort();
    // What the game writes it takes for its own, so a later settlement may write over it again.
    if (again->cellText == stage->cellText && !slidora::whyNotWrittenBack(written, *again).empty()) std::abort();
    return 0;
}
