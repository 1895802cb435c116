#pragma once

#include <QString>
#include <QStringList>

namespace slidora {

// What the command line asks for: `slidora [STAGE.ST2]`, `slidora --edit [STAGE.ST2]`, `--help`,
// `--version`.
// A file whose name starts with "-" (or a lone "-") comes after "--".
struct CommandLine {
    enum class Action { Play, Edit, Help, Version, Wrong };
    Action action = Action::Play;
    QString stage;    // the stage to play or edit; empty for none
    QString problem;  // Wrong: what is wrong, one line
};

// args without the program's name (and without the toolkit's own options, which it takes first).
CommandLine parseCommandLine(const QStringList& args);
// Whether the arguments ask for the help (or the version) before any "--": it is printed without
// a display.
bool asksForHelp(int argc, char** argv);
bool asksForVersion(int argc, char** argv);
const char* commandLineUsage();
// "slidora VERSION" and a line break.
QString versionLine();

}  // namespace slidora
