// The real program ends cleanly on Ctrl+C (SIGINT), SIGTERM and SIGHUP (its terminal closed), in the
// middle of a game too.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstring>
#include <fstream>

namespace {

class Signals : public ::testing::TestWithParam<int> {};

TEST_P(Signals, EndTheProgramCleanly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A long slide down from the start, so the signal may come in the middle of it.
    std::string board;
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c) board += (r == 0 || r == 21 || c == 0 || c == 21) ? '9' : '3';
    board[23] = '0';
    const QString stage = dir.filePath("a.ST2");
    std::ofstream(stage.toStdString(), std::ios::binary) << board << "\r\n";

    QProcess game;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    game.setProcessEnvironment(env);
    game.start(QStringLiteral(SLIDORA_GAME), {stage});
    ASSERT_TRUE(game.waitForStarted(10000));
    QThread::msleep(1500);  // up, and in the start delay or past it
    ASSERT_EQ(game.state(), QProcess::Running) << game.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(game.processId()), GetParam());
    ASSERT_TRUE(game.waitForFinished(10000)) << "still running after signal " << GetParam();
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Termination, Signals, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return "SIG" + std::string(sigabbrev_np(info.param)); });

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
