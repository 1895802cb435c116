// slidora-stage: examine stage files from the command line.
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "stage/stage_file.h"
#include "platform/app_info.h"
#include "platform/language.h"
#include "tools/slidora_stage/commands.h"

namespace {

using slidora::tool::runAudit;
using slidora::tool::runCheck;
using slidora::tool::runCode;
using slidora::tool::runDecode;
using slidora::tool::runGenerate;
using slidora::tool::runPlay;
using slidora::tool::runReindex;
using slidora::tool::runRender;
using slidora::tool::runSolve;
using slidora::tool::runStats;

// One row of the command table. The text fields are views, so they must point at storage that
// outlives the table, as string literals do. The function gets the words after the command's name,
// and what it returns becomes the exit status of the program.
struct Command {
    std::string_view name;
    std::string_view arguments;
    std::string_view summary;
    int (*run)(const std::vector<std::string>&);
};

// One row per command.
constexpr Command kCommands[] = {
    {"check", "FILE...",
     "show what the game reads from stage files and verify their replays (NAME.ST2.replay); fails if the game "
     "refuses one or a replay does not make the stage's best score",
     runCheck},
    {"play", "STAGE MOVES", "play moves (letters U D L R) headless and print the outcome as JSON", runPlay},
    {"render", "STAGE OUT.png [--lang ja|en] [--at-rest]",
     "write the play screen at the start of a game as a PNG, in the game's language or the one given; --at-rest: "
     "once the start delay is over, with the stage's rule in the speech box",
     runRender},
    {"solve", "STAGE [--max-states N] [--threads N]", "search every game on the stage for its best score and print it as JSON",
     runSolve},
    {"stats", "STAGE... [--max-positions N] [--max-states N]",
     "measure stages for their difficulty (positions, dead ends, best route) as JSON lines", runStats},
    {"audit", "STAGE... [--quick]",
     "measure what a stage rewards as JSON lines: the best game in fewest moves, the best of half its moves and "
     "the margin, decisions where the obvious move loses, and the elements (snowman, spring, item, lone pillar) "
     "that change nothing when turned into floor or pillar (--quick leaves them out)",
     runAudit},
    {"reindex", "INDEX.tsv [--solutions]",
     "print the index with every stage measured anew (titles, chapters and teaching lines kept), or with "
     "--solutions the best games (fewest moves among the equally good) for solutions.txt",
     runReindex},
    {"code", "STAGE [MOVES]",
     "print the stage's code (SL1-...) to share in a chat, a mail or a link, with the route of moves when given",
     runCode},
    {"decode", "CODE [--out FILE]",
     "print the stage line of a code, or write it to a new FILE (never over one); a route in the code is played "
     "and its score told",
     runDecode},
    {"generate", "--seed N --out DIR [OPTIONS]",
     "write random candidate stages whose measures fall in a band (see generate --help)", runGenerate},
};

// The caller picks the stream: help that was asked for goes to standard output, help after an
// empty command line to standard error. The list comes from kCommands, so a new row shows up here
// without further work.
void printUsage(std::ostream& out) {
    out << "usage: slidora-stage COMMAND ARGUMENTS...\n       slidora-stage --help | --version\n";
    for (const Command& c : kCommands) out << "  " << c.name << ' ' << c.arguments << "\n      " << c.summary << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    // Drops the program's name: "slidora-stage check a" gives {"check", "a"}. With argc 0 the
    // range starts at argv itself and is empty, where argv + 1 would start past its end.
    const std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Has to come before the lines below, which read words[0].
    if (words.empty()) {
        printUsage(std::cerr);
        return 2;
    }
    // The help and version words are matched before the table, so a row with one of these names
    // would never run.
    if (words[0] == "-h" || words[0] == "--help" || words[0] == "help") {
        printUsage(std::cout);
        return 0;
    }
    if (words[0] == "--version") {
        std::cout << "slidora-stage " << slidora::kVersion << '\n';
        return 0;
    }
    // The tool speaks English; render chooses again for what it draws.
    slidora::installLanguage(slidora::Language::English);
    // "slidora-stage check /dev/stdin < stage" and the like: the pipe is read once.
    slidora::acceptStandardInputStages(true);
    // Names are compared whole, with no abbreviations: "sol" does not find "solve". If two rows
    // shared a name, the first would win.
    for (const Command& c : kCommands)
        if (words[0] == c.name) {
            // A std::exception that escapes a command ends as one line on standard error and
            // status 1.
            try {
                // The begin() + 1 is valid because words is not empty here. A command given alone
                // receives an empty list and has to deal with that itself.
                return c.run(std::vector<std::string>(words.begin() + 1, words.end()));
            } catch (const std::exception& e) {
                std::cerr << "slidora-stage " << c.name << ": " << e.what() << '\n';
                return 1;
            }
        }
    // Reached only when no row matched; the status is 2, as for an empty command line, not the 1
    // of an exception.
    std::cerr << "slidora-stage: unknown command \"" << words[0] << "\" (try: slidora-stage --help)\n";
    return 2;
}
