#pragma once

#include <QString>
#include <QStringList>

namespace slidora {

// What the command line asks for: `slidora [STAGE.ST2]`, `slidora --edit [STAGE.ST2]`, `--help`.
// A file whose name starts with "-" (or a lone "-") comes after "--".
struct CommandLine {
    enum class Action { Play, Edit, Help, Wrong };
    Action action = Action::Play;
    QString stage;    // the stage to play or edit; empty for none
    QString problem;  // Wrong: what is wrong, one line
};

// args without the program's name (and without the toolkit's own options, which it takes first).
CommandLine parseCommandLine(const QStringList& args);
// Whether the arguments ask for the help before any "--": it is printed without a display.
bool asksForHelp(int argc, char** argv);
const char* commandLineUsage();

}  // namespace slidora
