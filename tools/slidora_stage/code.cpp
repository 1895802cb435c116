/*
 * Converts between stage files and shareable codes in both directions. Results go to stdout, while
 * errors and the report on a route go to stderr, so the output can be piped. Both commands return
 * 2 for bad arguments and 1 when the stage, code or output file fails.
 */
#include <iostream>

#include "stage/play_moves.h"
#include "stage/safe_file.h"
#include "stage/stage_code.h"
#include "tools/slidora_stage/commands.h"

namespace slidora::tool {

// slidora-stage code STAGE [MOVES]: the stage's code on stdout, with the route when moves are given.
int runCode(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) {
        std::cerr << "usage: slidora-stage code STAGE [MOVES]   (MOVES: letters U D L R, e.g. RDLU)\n";
        return 2;
    }
    const std::string moves = args.size() == 2 ? args[1] : std::string();
    // Letters are checked before the file is read, so a mistyped move is a usage error even when
    // the stage is missing too.
    for (char c : moves)
        if (!directionOfLetter(c)) {
            std::cerr << "slidora-stage code: '" << c << "' is not a move: moves are the letters U, D, L and R\n";
            return 2;
        }
    std::string error;
    const auto stage = readStageFile(args[0], &error);
    if (!stage) {
        std::cerr << "slidora-stage code: " << error << '\n';
        return 1;
    }
    std::cout << encodeStageCode(*stage, moves) << '\n';
    return 0;
}

// slidora-stage decode CODE [--out FILE]: the stage line on stdout, or a new file that replaces
// nothing; the route a code carries is played by the rules and told on stderr.
int runDecode(const std::vector<std::string>& args) {
    std::string code, out;
    bool usage = args.empty();
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An --out that comes last, or comes again once a file name is set, falls through to the
        // usage error, as does a second code.
        if (args[i] == "--out" && i + 1 < args.size() && out.empty())
            out = args[++i];
        else if (code.empty() && args[i] != "--out")
            code = args[i];
        else
            usage = true;
    }
    if (usage || code.empty()) {
        std::cerr << "usage: slidora-stage decode CODE [--out FILE]\n";
        return 2;
    }
    std::string error;
    const auto shared = decodeStageCode(code, &error);
    if (!shared) {
        std::cerr << "slidora-stage decode: " << error << '\n';
        return 1;
    }
    const std::string content = codedStageFileContent(shared->stage);
    if (out.empty()) {
        // Cuts the content's two closing characters, its line break, and ends the line with a
        // plain newline instead.
        std::cout << content.substr(0, content.size() - 2) << '\n';
    } else {
        std::string reason;
        bool taken = false;
        if (!placeNewFile(out, content, &reason, &taken)) {
            // The taken flag tells a name already in use from other failures, which bring their
            // own reason.
            std::cerr << "slidora-stage decode: " << (taken ? out + ": already there; nothing written" : reason) << '\n';
            return 1;
        }
    }
    // Runs after the stage has been delivered, and its outcome does not change the exit status: a
    // route that ends in a crush or leaves the game unfinished still returns 0.
    if (!shared->route.empty()) {
        const PlayReport played = playMovesOn(shared->stage, shared->route);
        std::cerr << "route: " << shared->route << "; ";
        if (played.score)
            std::cerr << "their score " << *played.score << " ("
                      << (played.result == PlayResult::Success ? "clear" : "crush") << " after " << played.movesUsed
                      << " moves)\n";
        else
            std::cerr << "the game is still going after it\n";
    }
    return 0;
}

}  // namespace slidora::tool
