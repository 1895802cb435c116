#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "view/frames.h"

namespace slidora {

// What a game on a stage starts with, besides its file.
struct StageIntro {
    std::optional<std::int32_t> provenBest;  // the result screens' target, when known
    PlayNotes startNotes;                    // the rule the stage brings, said as each game starts
    std::string title;                       // in the player's language; empty when it has none
};

// The stages in the order the stage list shows them (the shipped set's, then the folder's other
// stages by name): Next Stage follows it. The front end fills it in from its stage list.
class StageOrder {
public:
    virtual ~StageOrder() = default;
    // The stage files of the folder the stage of path lies in, in the list's order.
    virtual std::vector<std::string> stagesBeside(const std::string& path) = 0;
    virtual StageIntro introOf(const std::string& path) = 0;
};

// Where path stands in stages (0 for the first), by the same file under any spelling of its path.
std::optional<std::size_t> placeOf(const std::vector<std::string>& stages, const std::string& path);

}  // namespace slidora
