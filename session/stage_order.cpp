#include "session/stage_order.h"

#include <filesystem>
#include <system_error>

namespace slidora {

std::optional<std::size_t> placeOf(const std::vector<std::string>& stages, const std::string& path) {
    for (std::size_t i = 0; i < stages.size(); ++i)
        if (stages[i] == path) return i;
    // The file dialog and the stage list may spell one file two ways.
    for (std::size_t i = 0; i < stages.size(); ++i) {
        std::error_code error;
        if (std::filesystem::equivalent(stages[i], path, error)) return i;
    }
    return std::nullopt;
}

}  // namespace slidora
