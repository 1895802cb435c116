// The direction keys under a French (AZERTY) layout in a real X server: the key where a US keyboard
// has W moves up, though it types "z", and the key that types "w" does not. Run by with-x-server.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace slidora {
namespace {

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

class FrenchLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run(QStringLiteral("setxkbmap"), {QStringLiteral("fr")}));
        window.resize(200, 200);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}); }

    // Holds the key that types `keysym` and waits (a little) for the state to be down.
    bool heldMoves(const char* keysym, KeyState state) {
        const QString id = QString::number(window.winId());
        EXPECT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("--window"), id, QString::fromLatin1(keysym)}));
        QElapsedTimer waited;
        waited.start();
        bool down = false;
        while (!down && waited.elapsed() < 1500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            down = keyboard->isDown(state);
        }
        EXPECT_TRUE(run(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("--window"), id, QString::fromLatin1(keysym)}));
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return down;
    }

    QWidget window;
    Keyboard* keyboard = new Keyboard(&window);
};

TEST_F(FrenchLayout, TheDiamondIsWhereWASDIs) {
    EXPECT_TRUE(heldMoves("z", KeyState::Up));
    EXPECT_TRUE(heldMoves("q", KeyState::Left));
    EXPECT_TRUE(heldMoves("s", KeyState::Down));
    EXPECT_TRUE(heldMoves("d", KeyState::Right));
    EXPECT_FALSE(heldMoves("w", KeyState::Up));
    EXPECT_FALSE(heldMoves("a", KeyState::Left));
}

}  // namespace
}  // namespace slidora

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
