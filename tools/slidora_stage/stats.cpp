/*
 * Reads every argument before measuring anything, so a bad option ends the run with status 2 and
 * no results. The stages are then measured in the order given, with results on standard output and
 * problems on standard error.
 */
#include <iostream>

#include "tools/slidora_stage/commands.h"
#include "generate/measure.h"
#include "tools/slidora_stage/options.h"

namespace slidora::tool {

// slidora-stage stats STAGE... [--max-positions N] [--max-states N]: one JSON object per stage and line.
int runStats(const std::vector<std::string>& args) {
    const char* usage = "usage: slidora-stage stats STAGE... [--max-positions N] [--max-states N]\n";
    const char* usageHint = " (usage: slidora-stage stats STAGE... [--max-positions N] [--max-states N])\n";
    std::vector<std::string> stages;
    std::uint64_t maxPositions = kDefaultMaxPositions, maxStates = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::uint64_t* target = args[i] == "--max-positions" ? &maxPositions : args[i] == "--max-states" ? &maxStates : nullptr;
        if (target) {
            // The first test keeps args[i + 1] in range when the option comes last.
            if (i + 1 == args.size() || !parseCount(args[i + 1], target)) {
                std::cerr << "slidora-stage stats: " << countProblem(args[i], i + 1 < args.size() ? args[i + 1] : "")
                          << usageHint;
                return 2;
            }
            ++i;
        } else if (args[i].starts_with("--")) {
            std::cerr << "slidora-stage stats: unexpected \"" << args[i] << '"' << usageHint;
            return 2;
        } else {
            stages.push_back(args[i]);
        }
    }
    if (stages.empty()) {
        std::cerr << usage;
        return 2;
    }

    // A stage that cannot be measured doesn't stop the ones after it, but later successes leave
    // the status at 1.
    int status = 0;
    for (const std::string& stage : stages) {
        std::string error;
        const auto m = measureStageFile(stage, &error, maxPositions, maxStates);
        if (!m) {
            std::cerr << "slidora-stage stats: " << error << '\n';
            status = 1;
            continue;
        }
        std::string json = measuresJson(*m);
        // Position 1 is just past the opening brace, so {"a": 1} becomes {"file": "x", "a": 1}.
        // The comma added needs at least one member to follow.
        json.insert(1, "\"file\": \"" + jsonEscape(stage) + "\", ");
        std::cout << json << '\n';
    }
    return status;
}

}  // namespace slidora::tool
