// Feeds arbitrary text to the stage code reader: whatever it accepts is a board a game starts on,
// and written again as a code it reads back the same board and route.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "stage/stage_check.h"
#include "stage/stage_code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    slidora::StageCodeProblem problem = slidora::StageCodeProblem::None;
    const auto shared = slidora::decodeStageCode(text, &error, &problem);
    if (!shared) {
        if (error.empty() || problem == slidora::StageCodeProblem::None) std::abort();
        return 0;
    }
    const slidora::StageCells cells = slidora::findStageCells(shared->stage);
    if (cells.starts.empty() || cells.stoves.empty()) std::abort();
    const auto again = slidora::decodeStageCode(slidora::encodeStageCode(shared->stage, shared->route), &error);
    if (!again || again->stage.cells != shared->stage.cells || again->route != shared->route) std::abort();
    return 0;
}
