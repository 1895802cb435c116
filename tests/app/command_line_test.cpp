// The command line: what each form asks for, and the real program's answer to help and to a wrong
// option (no window, the usage on the right stream, the exit status).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "app/command_line.h"
#include "platform/app_info.h"

namespace slidora {
namespace {

using Action = CommandLine::Action;

// The rows fix the edges of the syntax: --edit may stand before or after the path, and what
// follows "--" is a path, even "--help" or "-", while "-" without it is an unknown option. Help
// and Wrong give no stage, even when a path came first.
TEST(CommandLine, EachFormAsksForItsAction) {
    struct Case {
        QStringList args;
        Action action;
        QString stage;
    };
    const Case cases[] = {
        {{}, Action::Play, {}},
        {{"a.ST2"}, Action::Play, "a.ST2"},
        {{"--edit"}, Action::Edit, {}},
        {{"--edit", "a.ST2"}, Action::Edit, "a.ST2"},
        {{"a.ST2", "--edit"}, Action::Edit, "a.ST2"},
        {{"--edit", "--", "-odd.ST2"}, Action::Edit, "-odd.ST2"},
        {{"--", "-"}, Action::Play, "-"},
        {{"--", "--help"}, Action::Play, "--help"},
        {{"--help"}, Action::Help, {}},
        {{"a.ST2", "-h"}, Action::Help, {}},
        {{"--bogus"}, Action::Wrong, {}},
        {{"-"}, Action::Wrong, {}},
        {{"--edit", "-x"}, Action::Wrong, {}},
        {{"a.ST2", "b.ST2"}, Action::Wrong, {}},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        const std::string args = c.args.join(' ').toStdString();
        EXPECT_EQ(line.action, c.action) << args;
        EXPECT_EQ(line.stage, c.stage) << args;
        // A problem text must be there for Wrong and missing for the other actions.
        EXPECT_EQ(line.problem.isEmpty(), c.action != Action::Wrong) << args;
    }
    EXPECT_EQ(parseCommandLine({"--bogus"}).problem, QStringLiteral("unknown option --bogus"));
}

// Empty when `start` is, else beginning with it.
bool begins(const QString& text, const char* start) {
    // Every text starts with an empty string, so without this case an expected "" would check
    // nothing, and stray output on the other stream would pass.
    return *start == '\0' ? text.isEmpty() : text.startsWith(QLatin1String(start));
}

// Help needs no display and opens no window; a wrong option ends before one opens.
TEST(CommandLine, TheProgramAnswersHelpAndWrongOptionsWithoutAWindow) {
    struct Case {
        QStringList args;
        bool display;
        int status;
        const char* out;
        const char* err;
    };
    // Kept in a variable of its own because the table below holds only its c_str(), which must
    // stay valid through the loop.
    const std::string version = std::string("slidora ") + kVersion + "\n";
    const Case cases[] = {
        {{"--help"}, false, 0, "Usage: slidora", ""},
        {{"--version"}, false, 0, version.c_str(), ""},
        {{"-h"}, true, 0, "Usage: slidora", ""},
        {{"--bogus"}, true, 2, "", "slidora: unknown option --bogus\nUsage: slidora"},
        {{"-"}, true, 2, "", "slidora: unknown option -\n"},
    };
    for (const Case& c : cases) {
        QProcess game;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removed for each case, so the desktop the tests run on cannot lend a display to a case
        // that is meant to have none.
        for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(var);
        // Qt's offscreen platform lets a window open unseen, so these cases would notice a program
        // that opens one: it would go on running.
        if (c.display) env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("SDL_AUDIODRIVER", "dummy");
        game.setProcessEnvironment(env);
        game.start(QStringLiteral(SLIDORA_GAME), c.args);
        const std::string args = c.args.join(' ').toStdString();
        // Stops the test here, as a program still running has no exit status or full output to
        // compare. The QProcess kills it when it goes out of scope.
        ASSERT_TRUE(game.waitForFinished(10000)) << args << ": still running, so a window is up";
        const QString out = QString::fromLocal8Bit(game.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(game.readAllStandardError());
        // Help and version end with 0, a wrong option with 2, and the error text is added to
        // explain a mismatch.
        EXPECT_EQ(game.exitCode(), c.status) << args << "\n" << err.toStdString();
        EXPECT_TRUE(begins(out, c.out)) << args << ", standard output: " << out.toStdString();
        EXPECT_TRUE(begins(err, c.err)) << args << ", standard error: " << err.toStdString();
    }
}

}  // namespace
}  // namespace slidora

int main(int argc, char** argv) {
    // The program under test runs as its own process, so this one needs only the core application
    // and no display.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
