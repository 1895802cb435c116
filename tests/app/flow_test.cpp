// The game flow on the main window itself: menu states, the two timers and their hand-off, starting,
// retrying, pausing, and both ends of a game. Time comes from a clock the test drives, so the start
// delay and the frame pacing take no real time.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/main_window.h"
#include "platform/back_surface.h"
#include "ui/stage_list_window.h"

namespace fs = std::filesystem;
using namespace slidora;

namespace {

class DrivenClock : public Clock {
public:
    Duration now() override { return t; }
    void sleepFor(Duration d) override { t += d; }
    Duration t{std::chrono::seconds(1000)};
};

// A closed board with the hero at (1, 1); extra cells as (row, column, code).
std::string stage(std::initializer_list<std::tuple<int, int, char>> cells, const std::string& score = "") {
    std::string board;
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c) board += (r == 0 || r == 21 || c == 0 || c == 21) ? '9' : '3';
    board[23] = '0';
    for (auto [r, c, code] : cells) board[22 * r + c] = code;
    return board + score + "\r\n";
}

// Closes whatever message box opens next, and keeps its text.
QString lastMessage;
void answerNextMessageBox() {
    lastMessage.clear();
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            lastMessage = box->text();
            box->accept();
        }
    });
}

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("slidora-flow-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        window = std::make_unique<TForm1>(clock, QString::fromStdString((dir / "slidora.ini").string()));
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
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
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void start(const std::string& path) { window->StartStage(QString::fromStdString(path)); }
    // Holds a key through one input tick, as the player would.
    void slide(Qt::Key key) {
        ASSERT_TRUE(window->DXTimer1.Enabled());
        window->DXTimer1Timer();  // hand-off to the input timer
        ASSERT_TRUE(window->DXTimer2.Enabled());
        QTest::keyPress(window.get(), key);
        window->DXTimer2Timer();
        QTest::keyRelease(window.get(), key);
    }
    // The stage list is offered exactly when GameStart is.
    bool menus(bool gameStart, bool retry, bool pause, bool cont) {
        return window->N6->isEnabled() == gameStart && window->StageList1->isEnabled() == gameStart &&
               window->ReTryR1->isEnabled() == retry && window->N4->isEnabled() == pause &&
               window->Con1->isEnabled() == cont;
    }

    DrivenClock clock;
    fs::path dir;
    std::unique_ptr<TForm1> window;
};

}  // namespace

TEST_F(FlowTest, WindowMenuAndStartUpState) {
    EXPECT_EQ(window->windowTitle(), "The Slidora ver.3.1");
    EXPECT_EQ(window->centralWidget()->size(), QSize(640, 481));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());  // fixed size
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    QStringList captions;
    for (QAction* menu : window->menuBar()->actions()) {
        captions << menu->text();
        for (QAction* item : menu->menu()->actions()) captions << (item->isSeparator() ? "-" : item->text());
    }
    EXPECT_EQ(captions.join('|').toStdString(),
              "ゲーム(&G)|GameStart(&G)|ステージ選択(&L)|ReTry(&R)|Pause(&P)|Continue(&C)|-|Exit(&X)|設定(&S)|"
              "ゲーム全般の設定(&S)|その他(&O)|Readme(&R)|バージョン情報(&V)");
    EXPECT_TRUE(menus(true, false, false, false));
    EXPECT_TRUE(window->N3->isEnabled() && window->Readmem1->isEnabled() && window->About1->isEnabled());
    EXPECT_EQ(window->state().Paused, 1);
    EXPECT_EQ(window->state().Board[10][10], tcFloor);
    EXPECT_TRUE(window->DXTimer1.Enabled());  // the surface came up with the window
    EXPECT_FALSE(window->DXTimer2.Enabled());
    window->DXTimer1Timer();  // on the title screen the frame tick does nothing
    EXPECT_TRUE(window->DXTimer1.Enabled());
}

TEST_F(FlowTest, GameStartThenTimersTakeTurns) {
    start(write("a.ST2", stage({{5, 1, '9'}})));
    const GameState& s = window->state();
    EXPECT_EQ(s.StageLoaded, 1);
    EXPECT_EQ(s.Paused, 0);
    EXPECT_EQ(s.Direction, -1);
    EXPECT_TRUE(menus(false, false, true, false));
    EXPECT_TRUE(window->DXTimer1.Enabled());

    window->DXTimer1Timer();
    EXPECT_FALSE(window->DXTimer1.Enabled());
    EXPECT_TRUE(window->DXTimer2.Enabled());
    window->DXTimer2Timer();  // no key: keep waiting
    EXPECT_TRUE(window->DXTimer2.Enabled());
    EXPECT_EQ(s.Direction, -1);

    QTest::keyPress(window.get(), Qt::Key_S);
    window->DXTimer2Timer();
    QTest::keyRelease(window.get(), Qt::Key_S);
    EXPECT_TRUE(window->DXTimer1.Enabled());
    EXPECT_FALSE(window->DXTimer2.Enabled());
    EXPECT_EQ(s.HeroY, 80);  // slid down to the pillar in row 5
    EXPECT_EQ(s.TotalTiles, 3);
}

TEST_F(FlowTest, PauseHoldsInputUntilContinue) {
    start(write("a.ST2", stage({{5, 1, '9'}})));
    window->DXTimer1Timer();
    window->N4Click();
    EXPECT_TRUE(menus(false, false, false, true));
    QTest::keyPress(window.get(), Qt::Key_Down);
    window->DXTimer2Timer();
    EXPECT_EQ(window->state().HeroY, 20);
    window->Con1Click();
    EXPECT_TRUE(menus(false, false, true, false));
    window->DXTimer2Timer();  // the key is still held: it counts now
    QTest::keyRelease(window.get(), Qt::Key_Down);
    EXPECT_EQ(window->state().HeroY, 80);
}

TEST_F(FlowTest, CrushEndsTheGameAndReTryReplaysTheStage) {
    const std::string path = write("a.ST2", stage({{1, 5, '7'}}));
    start(path);
    window->ReTryR1->setEnabled(false);
    slide(Qt::Key_Down);  // 19 tiles into the bottom ring
    EXPECT_EQ(window->state().Crushed, 1);
    window->DXTimer1Timer();  // the next frame settles the failure
    const GameState& s = window->state();
    EXPECT_EQ(s.EndPhase, 1);
    EXPECT_FALSE(window->DXTimer1.Enabled());
    EXPECT_FALSE(window->DXTimer2.Enabled());
    EXPECT_TRUE(window->N6->isEnabled());
    EXPECT_TRUE(window->ReTryR1->isEnabled());
    EXPECT_EQ(read(path), stage({{1, 5, '7'}}));  // -19 is not better than -1: no write

    window->ReTryR1Click();
    EXPECT_EQ(s.Crushed, 0);
    EXPECT_EQ(s.HeroY, 20);
    EXPECT_EQ(s.TotalTiles, 0);
    EXPECT_TRUE(menus(false, false, true, false));
    EXPECT_TRUE(window->DXTimer1.Enabled());
    EXPECT_FALSE(window->DXTimer2.Enabled());
}

TEST_F(FlowTest, SuccessWritesTheBestAndOpensTheMenuAgain) {
    const std::string path = write("a.ST2", stage({{1, 6, '2'}, {1, 12, '9'}}));
    start(path);
    slide(Qt::Key_Right);
    const GameState& s = window->state();
    EXPECT_EQ(s.GoalReached, 1);
    EXPECT_GE(s.EndPhase, 2);
    EXPECT_EQ(read(path), stage({{1, 6, '2'}, {1, 12, '9'}}, "996"));
    EXPECT_TRUE(window->N6->isEnabled());
    EXPECT_TRUE(window->ReTryR1->isEnabled());
    // The frame ticks go on and draw nothing: the success screen stays.
    const QImage before = window->surface().image().copy();
    window->DXTimer1Timer();
    EXPECT_EQ(window->surface().image(), before);
    EXPECT_TRUE(window->DXTimer1.Enabled());
}

TEST_F(FlowTest, CancelledDialogShowsTheMessageAndChangesNothing) {
    QString folder, filters;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            folder = dialog->directory().absolutePath();
            filters = dialog->nameFilters().join(';');
            answerNextMessageBox();  // the message that follows the cancel
            dialog->reject();
        }
    });
    window->N6Click();
    EXPECT_EQ(folder, TForm1::stagesFolder());  // the first time, on the shipped stages
    EXPECT_TRUE(QDir(folder).exists(QStringLiteral("01-first-slide.ST2")));
    EXPECT_EQ(filters.toStdString(), "Slidoraステージ定義ファイル2 (*.[Ss][Tt]2)");
    EXPECT_EQ(lastMessage.toStdString(), "プレイしたいＳＴＧファイルを選択してください");
    EXPECT_EQ(window->state().StageLoaded, 0);
    EXPECT_EQ(window->state().Paused, 1);
    EXPECT_TRUE(menus(true, false, false, false));
}

TEST_F(FlowTest, TheStageListStartsTheChosenStageAsGameStartWould) {
    EXPECT_EQ(window->StageList1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    QString title;
    QTimer::singleShot(0, [&] {
        if (auto* list = qobject_cast<StageListWindow*>(QApplication::activeModalWidget())) {
            title = list->windowTitle();
            QTest::keyClick(list->List, Qt::Key_Home);
            QTest::keyClick(list->List, Qt::Key_Down);
            QTest::keyClick(list->List, Qt::Key_Return);
        }
    });
    window->StageList1Click();
    EXPECT_EQ(title.toStdString(), "ステージ選択");
    // The second stage of the shipped set, started as GameStart starts a file from the dialog.
    const QStringList files = QDir(TForm1::stagesFolder()).entryList({QStringLiteral("02-*.ST2")});
    ASSERT_EQ(files.size(), 1);
    const std::string board = read(QDir(TForm1::stagesFolder()).filePath(files[0]).toStdString()).substr(0, 484);
    const GameState& s = window->state();
    for (int cell = 0; cell < 484; ++cell) ASSERT_EQ(s.StageBoard[cell / 22][cell % 22], board[cell] - '0') << cell;
    EXPECT_EQ(s.StageLoaded, 1);
    EXPECT_EQ(s.Paused, 0);
    EXPECT_TRUE(menus(false, false, true, false));
    EXPECT_TRUE(window->DXTimer1.Enabled());
}

TEST_F(FlowTest, AClosedStageListChangesNothing) {
    QTimer::singleShot(0, [] {
        if (auto* list = qobject_cast<StageListWindow*>(QApplication::activeModalWidget()))
            QTest::keyClick(list->List, Qt::Key_Escape);
    });
    window->StageList1Click();
    EXPECT_EQ(window->state().StageLoaded, 0);
    EXPECT_EQ(window->state().Paused, 1);
    EXPECT_TRUE(menus(true, false, false, false));
}

TEST_F(FlowTest, UnreadableStageShowsTheMessageAndKeepsTheGame) {
    start(write("a.ST2", stage({})));
    answerNextMessageBox();
    start(write("short.ST2", "33333\r\n"));
    EXPECT_EQ(lastMessage.toStdString(), "プレイしたいＳＴＧファイルを選択してください");
    const GameState& s = window->state();
    EXPECT_EQ(s.StageLoaded, 0);
    EXPECT_EQ(s.Paused, 0);
    EXPECT_EQ(s.Board[1][1], tcFloor);
    EXPECT_TRUE(menus(false, false, true, false));  // menus and timers as they were
    EXPECT_TRUE(window->DXTimer1.Enabled());
}

int main(int argc, char** argv) {
    // The window tests never need a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);  // the stage list's cache stays out of the real one
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
