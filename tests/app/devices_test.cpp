// The devices on the main window besides the held keys: the pad (SDL's own virtual game controller,
// read through the real SDL code), taps kept through a slide, and clicks on the board.
#include <gtest/gtest.h>

#include <SDL.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/main_window.h"
#include "platform/surface_widget.h"
#include "platform/user_paths.h"
#include "tests/app/driven_window.h"
#include "tests/input/virtual_stick.h"
#include "ui/stage_list_window.h"
#include "tests/app/window_test_support.h"

namespace fs = std::filesystem;
using namespace slidora;
using namespace slidora::test;
using Phase = MainWindow::Phase;
using Pad = slidora::testing::VirtualStick;

namespace {

// A closed board with the hero at (1, 1); extra cells as (row, column, code).
std::string stage(std::initializer_list<std::tuple<int, int, char>> cells) {
    std::string board;
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c) board += (r == 0 || r == 21 || c == 0 || c == 21) ? '9' : '3';
    board[23] = '0';
    for (auto [r, c, code] : cells) board[22 * r + c] = code;
    return board + "\r\n";
}
// Down stops in row 4 at the pillar of row 5; then Right stops in column 5 at the pillar of column 6.
const std::string kTwoPillars = stage({{5, 1, '9'}, {4, 6, '9'}});
constexpr int kCell = 20;

// Closes the next modal window (a dialog or a message box) once it is up, and says what it was.
struct NextModal {
    QString className, text;
    void closeWhenOpen() {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [this, poll] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            className = QString::fromLatin1(modal->metaObject()->className());
            if (auto* box = qobject_cast<QMessageBox*>(modal)) text = box->text();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            poll->deleteLater();
        });
        poll->start(10);
    }
};

class DevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("slidora-devices-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        ASSERT_NO_FATAL_FAILURE(openDrivenWindow(clock, (dir / "slidora.ini").string(), 60.0, window, refresh));
    }
    void TearDown() override {
        window.reset();
        fs::remove_all(dir);
    }
    std::string write(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    void start(const std::string& path) {
        window->startStage(QString::fromStdString(path));
        refresh->untilStill();
    }
    void tap(Qt::Key key) {
        QTest::keyPress(window.get(), key);
        QTest::keyRelease(window.get(), key);
    }
    // A click on the board's cell (row, column), where the window shows it.
    void click(int row, int column) {
        SurfaceWidget& screen = window->surfaceWidget();
        const int zoom = screen.zoom();
        const QPoint at((column * kCell + kCell / 2) * zoom, (row * kCell + kCell / 2) * zoom);
        ASSERT_EQ(screen.framePixelAt(at), QPoint(column * kCell + kCell / 2, row * kCell + kCell / 2));
        QTest::mouseClick(&screen, Qt::LeftButton, Qt::NoModifier, at);
    }
    QPoint heroCell() const { return {window->state().HeroX / kCell, window->state().HeroY / kCell}; }

    DrivenClock clock;
    DrivenRefresh* refresh = nullptr;
    fs::path dir;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

// A tap made while the hero slides is played when the slide ends: one, the last. Taps anywhere else
// (a start frame, a result screen, a pause) are no moves later.
TEST_F(DevicesTest, ATapDuringASlideIsPlayedWhenItEnds) {
    start(write("a.ST2", kTwoPillars));
    tap(Qt::Key_Down);
    ASSERT_EQ(window->phase(), Phase::Sliding);
    tap(Qt::Key_Up);
    tap(Qt::Key_Right);  // the last tap is the one kept
    refresh->untilStill();
    EXPECT_EQ(heroCell(), QPoint(5, 4)) << "down, then right; the up tap forgotten";
    EXPECT_EQ(window->route(), "DR");

    // Held keys still chain: the key held through the slide goes on, not a tap made meanwhile.
    window->retry();
    refresh->untilStill();
    QTest::keyPress(window.get(), Qt::Key_Down);
    tap(Qt::Key_Left);
    refresh->pass(std::chrono::milliseconds(300));
    QTest::keyRelease(window.get(), Qt::Key_Down);
    refresh->untilStill();
    EXPECT_EQ(window->route().substr(0, 1), "D");
    EXPECT_EQ(window->route().find('L'), std::string::npos) << window->route();

    // A tap on the start frame or while paused is not kept for later.
    window->retry();
    tap(Qt::Key_Down);
    refresh->untilStill();
    EXPECT_EQ(window->phase(), Phase::Waiting);
    EXPECT_EQ(window->route(), "");
    window->pause();
    tap(Qt::Key_Down);
    window->resume();
    refresh->untilStill();
    EXPECT_EQ(window->route(), "");
}

// A click on the board in line with the hero slides it that way; anywhere else does nothing.
TEST_F(DevicesTest, AClickInLineWithTheHeroSlidesItThatWay) {
    start(write("a.ST2", kTwoPillars));
    const struct {
        int row, column;
        QPoint heroAfter;
    } cases[] = {
        {10, 10, {1, 1}},  // in line with nothing
        {1, 1, {1, 1}},    // the hero's own cell
        {15, 1, {1, 4}},   // below: down to the pillar
        {4, 18, {5, 4}},   // right of it: right to the pillar
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(click(c.row, c.column));
        refresh->untilStill();
        EXPECT_EQ(heroCell(), c.heroAfter) << c.row << "," << c.column;
    }
    EXPECT_EQ(window->route(), "DR");
    // Off the board (the score panel) asks for nothing.
    QTest::mouseClick(&window->surfaceWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(500, 100) * window->surfaceWidget().zoom());
    refresh->untilStill();
    EXPECT_EQ(window->route(), "DR");
    // Clicked while sliding: played when the slide ends, as a tap is.
    ASSERT_NO_FATAL_FAILURE(click(4, 1));
    ASSERT_EQ(window->phase(), Phase::Sliding);
    ASSERT_NO_FATAL_FAILURE(click(1, 1));  // from where the slide ends (column 1): up
    refresh->untilStill();
    EXPECT_EQ(window->route(), "DRLU");
    EXPECT_EQ(heroCell(), QPoint(1, 1));
}

// A shipped stage chosen by browsing in the open-file dialog is played as the player's copy: its best
// score goes there, never into the installed set.
TEST_F(DevicesTest, AShippedStageChosenInTheFileDialogIsThePlayersCopy) {
    const QString shipped = shippedFiles().stages;
    ASSERT_FALSE(shipped.isEmpty());
    // The player's copies, as the game makes them at its start.
    const QString own = ownStagesFolderFor(QCoreApplication::applicationDirPath(), shipped);
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_EQ(updatePlayerStages(shipped, own), QStringList());
    const QString player = playerStagesFolder(shipped);
    ASSERT_EQ(player, own);
    ASSERT_NE(QFileInfo(shipped).canonicalFilePath(), QFileInfo(player).canonicalFilePath());
    const QString chosen = shipped + QStringLiteral("/01-first-slide.ST2");
    ASSERT_TRUE(QFileInfo(chosen).isFile());
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog->setDirectory(shipped);
            dialog->selectFile(chosen);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    window->startGame();
    EXPECT_EQ(QString::fromStdString(window->session().stagePath()), player + QStringLiteral("/01-first-slide.ST2"));
    EXPECT_EQ(window->phase(), Phase::StartFrame);
}

// The pad as SDL's virtual game controller, with the joystick chosen in the settings.
class PadTest : public DevicesTest {
protected:
    void SetUp() override {
        DevicesTest::SetUp();
        if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real joystick is attached; these tests need none";
        pad = std::make_unique<Pad>(Pad::Pad);
        ASSERT_TRUE(pad->ok()) << SDL_GetError();
        write("slidora.ini", "[Setting]\ndata3=1\n");
        window->applicationActivated();  // reads the settings
        ASSERT_TRUE(window->readingJoystick()) << "read on the title screen too";
    }
    void TearDown() override {
        DevicesTest::TearDown();
        pad.reset();
    }
    // A button pressed and let go, each seen by the window's reading of the pad.
    void press(Pad::Button button) {
        pad->setButton(button, true);
        QTest::qWait(60);
        pad->setButton(button, false);
        QTest::qWait(60);
    }
    // The window active again once a dialog over it closed, as the desktop makes it.
    void comeBack() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EXPECT_TRUE(window->readingJoystick());
    }
    std::unique_ptr<Pad> pad;
};

TEST_F(PadTest, ButtonsGiveTheMenusCommandsOnEveryScreen) {
    // A on the title opens the stage list.
    NextModal list;
    list.closeWhenOpen();
    press(Pad::A);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.className.isEmpty(); }));
    EXPECT_EQ(list.className, QStringLiteral("slidora::StageListWindow"));
    EXPECT_EQ(window->phase(), Phase::Title);
    ASSERT_NO_FATAL_FAILURE(comeBack());

    write("b.ST2", kTwoPillars);  // the stage after it, for A at the end
    start(write("a.ST2", kTwoPillars));
    // The d-pad moves the hero; a tap of it during a slide is played when the slide ends.
    pad->setButton(Pad::DpadDown, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->phase() == Phase::Sliding; }));
    pad->setButton(Pad::DpadDown, false);
    QTest::qWait(60);
    press(Pad::DpadRight);
    refresh->untilStill();
    EXPECT_EQ(window->route(), "DR");
    // The keys work as ever with the joystick chosen.
    tap(Qt::Key_Left);
    refresh->untilStill();
    EXPECT_EQ(window->route(), "DRL");

    press(Pad::B);  // undo
    EXPECT_EQ(window->route(), "DR");
    press(Pad::Start);
    EXPECT_EQ(window->state().Paused, 1);
    press(Pad::Start);
    EXPECT_EQ(window->state().Paused, 0);
    press(Pad::X);  // a hint
    EXPECT_EQ(window->session().screenMemo().HintUsed, 1);
    press(Pad::Y);  // retry
    EXPECT_EQ(window->phase(), Phase::StartFrame);
    EXPECT_EQ(window->route(), "");
    refresh->untilStill();

    NextModal again;
    again.closeWhenOpen();
    press(Pad::Back);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !again.className.isEmpty(); }));
    EXPECT_EQ(again.className, QStringLiteral("slidora::StageListWindow"));
    EXPECT_EQ(window->phase(), Phase::Waiting) << "closed without a choice: the game goes on";
    ASSERT_NO_FATAL_FAILURE(comeBack());

    // A on a result screen plays the stage again.
    tap(Qt::Key_Right);  // 19 tiles into the ring: a crush
    refresh->untilStill();
    ASSERT_EQ(window->phase(), Phase::Ended);
    press(Pad::A);  // the next stage, as Enter
    EXPECT_EQ(window->phase(), Phase::StartFrame);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral(" 2"))) << "stage 2 under way: " << window->windowTitle().toStdString();
}

TEST_F(PadTest, ThePadPluggedInLaterIsReadAndNoneAttachedIsToldOnce) {
    pad.reset();
    // Chosen again with none attached: said once, over the window.
    write("slidora.ini", "[Setting]\ndata3=0\n");
    window->applicationActivated();
    EXPECT_FALSE(window->readingJoystick());
    write("slidora.ini", "[Setting]\ndata3=1\n");
    NextModal notice;
    notice.closeWhenOpen();
    window->applicationActivated();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.className.isEmpty(); }, 5000));
    EXPECT_EQ(notice.text, QStringLiteral("ジョイスティックが見つかりません。キーボードでも操作できます。"));
    QTest::qWait(2500);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "told once only";
    ASSERT_NO_FATAL_FAILURE(comeBack());

    // Plugged in now: its buttons work.
    pad = std::make_unique<Pad>(Pad::Pad);
    ASSERT_TRUE(pad->ok()) << SDL_GetError();
    start(write("a.ST2", kTwoPillars));
    QTest::qWait(1100);  // looked for once a second while none is there
    press(Pad::Start);
    EXPECT_EQ(window->state().Paused, 1);
}

int main(int argc, char** argv) { return slidora::test::runWindowTests(argc, argv); }
