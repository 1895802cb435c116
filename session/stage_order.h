#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "view/ending_screen.h"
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
    // How the player stands over the stages beside path, for the ending: by default each stage's
    // file and replay, against the best possible its intro gives.
    virtual SetTotals totalsBeside(const std::string& path);
};

// How one stage stands for the player, as the stage list marks it.
struct StageStanding {
    bool readable = false;
    std::int32_t best = -1;  // the best score in the file; -1 never finished
    bool cleared = false;    // a clear, or a crush at the best any game can make
    bool star = false;       // the best possible, reached without a hint
};
// From the stage file and the replay of its best game beside it; provenBest: the best score any
// game on it can end with, when known.
StageStanding standingOf(const std::string& stagePath, std::optional<std::int32_t> provenBest);

// Where path stands in stages (0 for the first), by the same file under any spelling of its path.
std::optional<std::size_t> placeOf(const std::vector<std::string>& stages, const std::string& path);

}  // namespace slidora
