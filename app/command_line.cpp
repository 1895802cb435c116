/*
 * Reads the program's arguments in two passes. The first scans the raw argv for help or version,
 * so it can run before any QApplication exists; the second turns the remaining arguments into a
 * CommandLine, with the action, the stage file or the problem to print. Both passes share the same
 * tests for help and version, and both treat "--" as the end of the options.
 */
#include "app/command_line.h"

#include <cstring>

#include "platform/app_info.h"

namespace slidora {

namespace {

bool isHelp(const QString& arg) { return arg == QLatin1String("--help") || arg == QLatin1String("-h"); }
bool isVersion(const QString& arg) { return arg == QLatin1String("--version"); }

// Starts at 1 to skip the program's name. For "slidora -- --help" the loop ends at "--" and the
// answer is false, as --help is a file there.
bool asksBeforeFiles(int argc, char** argv, bool (*asks)(const QString&)) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (asks(QString::fromLocal8Bit(argv[i]))) return true;
    return false;
}

}  // namespace

CommandLine parseCommandLine(const QStringList& args) {
    CommandLine line;
    bool options = true;
    QStringList files;
    for (const QString& arg : args) {
        // Only the first "--" is swallowed; a second one counts as a file name.
        if (options && arg == QLatin1String("--")) {
            options = false;
        } else if (options && isHelp(arg)) {
            return {CommandLine::Action::Help, {}, {}};
        } else if (options && isVersion(arg)) {
            return {CommandLine::Action::Version, {}, {}};
        } else if (options && arg == QLatin1String("--edit")) {
            line.action = CommandLine::Action::Edit;
        } else if (options && arg.startsWith(QLatin1Char('-'))) {
            // Never taken for a file: a mistyped option would only say that no such file exists.
            return {CommandLine::Action::Wrong, {}, QStringLiteral("unknown option %1").arg(arg)};
        } else {
            files << arg;
        }
    }
    // Counted after the loop, so help, version or an unknown option is reported first. Two names
    // give "one stage file at most, not 2".
    if (files.size() > 1)
        return {CommandLine::Action::Wrong, {}, QStringLiteral("one stage file at most, not %1").arg(files.size())};
    if (!files.isEmpty()) line.stage = files.constFirst();
    return line;
}

bool asksForHelp(int argc, char** argv) { return asksBeforeFiles(argc, argv, isHelp); }
bool asksForVersion(int argc, char** argv) { return asksBeforeFiles(argc, argv, isVersion); }

QString versionLine() { return QStringLiteral("slidora ") + QLatin1String(kVersion) + QLatin1Char('\n'); }

const char* commandLineUsage() {
    return "Usage: slidora [STAGE.ST2]\n"
           "       slidora --edit [STAGE.ST2]\n"
           "Plays The Slidora, starting the stage file if one is named; --edit opens the stage\n"
           "editor beside the game window, on the stage file if one is named. A file whose name\n"
           "starts with \"-\" is named after \"--\". Qt's own options (such as -style) are taken too.\n"
           "  -h, --help   shows this help\n"
           "  --version    shows the version\n";
}

}  // namespace slidora
