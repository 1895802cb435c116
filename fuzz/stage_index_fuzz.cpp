// Feeds arbitrary bytes to the stage index reader: every entry it accepts, written as a line again,
// reads back as the same line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "stage/stage_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entries = slidora::parseStageIndex(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!entries) return 0;
    for (const slidora::StageIndexEntry& entry : *entries) {
        const std::string line = slidora::formatStageIndexLine(entry);
        const auto again = slidora::parseStageIndex(line);
        if (!again || again->size() != 1 || slidora::formatStageIndexLine(again->front()) != line) std::abort();
    }
    return 0;
}
