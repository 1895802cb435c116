/*
 * Rates each named stage and prints the result as JSON. All arguments are read first, so a bad
 * option ends the run before any stage is loaded.
 */
#include <iostream>

#include "core/game.h"
#include "tools/slidora_stage/commands.h"
#include "tools/slidora_stage/options.h"
#include "generate/quality.h"

namespace slidora::tool {

// slidora-stage audit STAGE... [--quick]: one JSON object per stage and line.
int runAudit(const std::vector<std::string>& args) {
    std::vector<std::string> stages;
    bool elements = true;
    for (const std::string& a : args) {
        if (a == "--quick")
            elements = false;
        else if (a.starts_with("--")) {
            std::cerr << "slidora-stage audit: unexpected \"" << a << "\" (usage: slidora-stage audit STAGE... [--quick])\n";
            return 2;
        } else
            stages.push_back(a);
    }
    if (stages.empty()) {
        std::cerr << "usage: slidora-stage audit STAGE... [--quick]\n";
        return 2;
    }
    int status = 0;
    for (const std::string& stage : stages) {
        Game game;
        std::string error;
        if (!game.LoadStage(stage, &error)) {
            std::cerr << "slidora-stage audit: " << error << '\n';
            // A stage that fails to load is remembered in the exit status, but the rest are still
            // rated.
            status = 1;
            continue;
        }
        std::string json = qualityJson(qualityOf(game.state(), elements));
        // Position 1 is just after the opening brace, so {"a": 1} becomes {"file": "x", "a": 1}.
        json.insert(1, "\"file\": \"" + jsonEscape(stage) + "\", ");
        std::cout << json << std::endl;
    }
    return status;
}

}  // namespace slidora::tool
