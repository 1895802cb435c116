// The game loop on the main window itself, driven as the player drives it: menu commands, keys, and
// time from a clock and a display refresh the test moves on. Nothing here calls a timer's handler.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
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
#include "stage/stage_index.h"
#include "platform/back_surface.h"
#include "platform/language.h"
#include "tests/app/driven_window.h"
#include "tests/platform/only_lang.h"
#include "editor/editor_board.h"
#include "editor/editor_window.h"
#include "ui/stage_list_model.h"
#include "ui/stage_list_window.h"
#include "tests/app/window_test_support.h"

namespace fs = std::filesystem;
using namespace slidora;
using namespace slidora::test;
using namespace std::chrono;
using Phase = MainWindow::Phase;

namespace {

// A closed board with the hero at (1, 1); extra cells as (row, column, code).
std::string stage(std::initializer_list<std::tuple<int, int, char>> cells, const std::string& score = "") {
    std::string board;
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c) board += (r == 0 || r == 21 || c == 0 || c == 21) ? '9' : '3';
    board[23] = '0';
    for (auto [r, c, code] : cells) board[22 * r + c] = code;
    return board + score + "\r\n";
}

using test::answerNextMessageBox;
using test::lastMessage;

// How many pixels of a rectangle are pure red ("GAME START!", "成功").
int redIn(const QImage& image, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    return n;
}
const QRect kStartText(150, 200, 260, 45);

// How many pixels of a rectangle are not black.
int litIn(const QImage& image, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) != 0;
    return n;
}
// The strip below the board, where only "Good!BestScore更新！" is ever drawn.
const QRect kStrip(0, 440, 440, 41);

// The menu bar's menus and their items as one line, separators as "-".
std::string menuCaptions(MainWindow& window) {
    QStringList captions;
    for (QAction* menu : window.menuBar()->actions()) {
        captions << menu->text();
        for (QAction* item : menu->menu()->actions()) captions << (item->isSeparator() ? "-" : item->text());
    }
    return captions.join('|').toStdString();
}
const char* const kJapaneseMenus =
    "ゲーム(&G)|GameStart(&G)|ステージ選択(&L)|フォルダを開く…|最近のフォルダ|ランダムステージ…|今日のステージ|ステージエディタ(&E)|続きから(&T)|次のステージ(&N)|ReTry(&R)|Pause(&P)|Continue(&C)|-|"
    "一手戻す(&U)|一手進める(&Y)|ヒント(&H)|-|ベストスコアの再生(&B)|模範解答を見る(&M)|-|"
    "ステージコードをコピー(&K)|ステージコードを貼り付け(&V)|ステージを保存(&W)|-|Exit(&X)|設定(&S)|"
    "ゲーム全般の設定(&S)|全画面表示(&F)|その他(&O)|Readme(&R)|バージョン情報(&V)";
const QRect kResultWord(25, 0, 400, 200);

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override { open(60.0); }
    void open(double hz) {
        ASSERT_NO_FATAL_FAILURE(openDrivenWindow(clock, (dir.path() / "slidora.ini").string(), hz, window, refresh));
    }
    void TearDown() override { window.reset(); }
    std::string write(const std::string& name, const std::string& text) {
        const fs::path p = dir.path() / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Starts a stage and lets the start delay pass.
    void start(const std::string& path) {
        window->startStage(QString::fromStdString(path));
        refresh->untilStill();
    }
    // A key pressed and let go, then time until nothing moves.
    void move(Qt::Key key) {
        QTest::keyPress(window.get(), key);
        QTest::keyRelease(window.get(), key);
        refresh->untilStill();
    }
    // The stage list is offered exactly when GameStart is.
    bool menus(bool gameStart, bool retry, bool pause, bool cont) {
        return window->gameStartAction->isEnabled() == gameStart &&
               window->stageListAction->isEnabled() == gameStart && window->retryAction->isEnabled() == retry &&
               window->pauseAction->isEnabled() == pause && window->continueAction->isEnabled() == cont;
    }

    // The items of help in play.
    bool helps(bool undo, bool redo, bool hint, bool replay, bool solution) {
        return window->undoAction->isEnabled() == undo && window->redoAction->isEnabled() == redo &&
               window->hintAction->isEnabled() == hint && window->replayAction->isEnabled() == replay &&
               window->solutionAction->isEnabled() == solution;
    }
    // A key with modifiers, as a shortcut takes it.
    void shortcut(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.get(), key, modifiers);
        refresh->untilStill();
    }

    DrivenClock clock;
    DrivenRefresh* refresh = nullptr;
    struct Dir {
        Dir() : path_(fs::temp_directory_path() / ("slidora-flow-" + std::to_string(::getpid()))) {
            fs::create_directories(path_);
        }
        ~Dir() { fs::remove_all(path_); }
        const fs::path& path() const { return path_; }
        fs::path path_;
    } dir;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

TEST_F(FlowTest, WindowMenuAndStartUpState) {
    EXPECT_EQ(window->windowTitle(), "The Slidora ver.3.1");
    EXPECT_EQ(window->centralWidget()->size(), QSize(640, 481));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());  // fixed size
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(menuCaptions(*window), kJapaneseMenus);
    EXPECT_TRUE(menus(true, false, false, false));
    EXPECT_TRUE(helps(false, false, false, false, false));
    EXPECT_TRUE(window->settingsAction->isEnabled() && window->readmeAction->isEnabled() &&
                window->aboutAction->isEnabled());
    EXPECT_EQ(window->state().Paused, 1);
    EXPECT_EQ(window->state().Board[10][10], tcFloor);
    // The title stands still: no timer runs.
    EXPECT_EQ(window->phase(), Phase::Title);
    EXPECT_FALSE(window->frameTimer().active());
    EXPECT_FALSE(window->readingJoystick());
}

// Keys chosen in the settings: a direction's key moves the hero (its W A S D place no longer does),
// a command's key gives the menu item's command.
TEST_F(FlowTest, KeysChosenInTheSettingsMoveAndCommand) {
    write("slidora.ini", "[Setting]\nkeyDown=K\nkeyPause=F8\n");
    window->applicationActivated();  // reads the settings
    start(write("keys.ST2", stage({})));
    move(Qt::Key_S);
    EXPECT_EQ(window->state().HeroY, 20) << "S no longer moves down";
    move(Qt::Key_K);
    EXPECT_EQ(window->state().HeroY, 400);
    shortcut(Qt::Key_F8);
    EXPECT_EQ(window->state().Paused, 1);
    shortcut(Qt::Key_F8);
    EXPECT_EQ(window->state().Paused, 0);
}

// The menus read in the language of the player's locale, unless the settings choose one.
TEST(Languages, MenusFollowTheLocaleAndTheSetting) {
    const char* const english =
        "&Game|&Game Start|Se&lect Stage|Open Folder…|Recent Folders|New Random Stage…|Today's Stage|Stage &Editor|Con&tinue Kept Game|&Next Stage|&Retry|&Pause|&Continue|-|&Undo|Re&do|&Hint|-|"
        "Show &Best Game|Show &Model Solution|-|C&opy Stage Code|P&aste Stage Code|&Keep This Stage|-|E&xit|&Settings|Game &Settings...|&Full Screen|&Help|&Readme|"
        "&About The Slidora";
    const struct {
        const char* lang;
        int choice;
        const char* menus;
    } cases[] = {
        {"ja_JP.UTF-8", 0, kJapaneseMenus}, {"C", 0, kJapaneseMenus},     {"en_US.UTF-8", 0, english},
        {"de_DE.UTF-8", 0, english},        {"en_US.UTF-8", 1, kJapaneseMenus}, {"ja_JP.UTF-8", 2, english},
    };
    test::OnlyLang locale;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " choice " + std::to_string(c.choice));
        locale.set(c.lang);
        installLanguage(chosenLanguage(c.choice));
        DrivenClock clock;
        DrivenRefresh* refresh = nullptr;
        std::unique_ptr<MainWindow> window;
        const fs::path settings = fs::temp_directory_path() / ("slidora-languages-" + std::to_string(::getpid()) + ".ini");
        ASSERT_NO_FATAL_FAILURE(openDrivenWindow(clock, settings.string(), 60.0, window, refresh));
        EXPECT_EQ(menuCaptions(*window), c.menus);
        window.reset();
        fs::remove(settings);
    }
    installLanguage(Language::Japanese);
}

// Every way into a game shows the start frame for the start delay, then the play frame.
TEST_F(FlowTest, TheStartFrameShowsForHalfASecond) {
    const std::string path = write("a.ST2", stage({{5, 1, '9'}}));
    for (const char* way : {"GameStart", "ReTry", "command line"}) {
        if (std::string(way) == "GameStart") window->startStage(QString::fromStdString(path));
        if (std::string(way) == "ReTry") window->retry();
        if (std::string(way) == "command line") {
            open(60.0);
            window->setStartupStage(QString::fromStdString(path));
            window->applicationActivated();
            QTRY_VERIFY(window->phase() == Phase::StartFrame);
        }
        EXPECT_EQ(window->phase(), Phase::StartFrame) << way;
        EXPECT_GT(redIn(window->shownFrame(), kStartText), 300) << way;
        EXPECT_TRUE(menus(false, false, true, false)) << way;
        refresh->pass(milliseconds(480));
        EXPECT_EQ(window->phase(), Phase::StartFrame) << way;
        refresh->pass(milliseconds(60));
        EXPECT_EQ(window->phase(), Phase::Waiting) << way;
        EXPECT_EQ(redIn(window->shownFrame(), kStartText), 0) << way;
        EXPECT_FALSE(window->frameTimer().active()) << way;  // waiting costs nothing
        const GameState& s = window->state();
        EXPECT_EQ(s.StageLoaded, 1);
        EXPECT_EQ(s.Paused, 0);
        EXPECT_EQ(s.Direction, -1);
    }
}

TEST_F(FlowTest, AKeyMovesTheHeroAndTheMenusWaitForTheMove) {
    start(write("a.ST2", stage({{5, 1, '9'}})));
    EXPECT_TRUE(menus(true, true, true, false));  // a stuck position is never a dead end
    QTest::keyPress(window.get(), Qt::Key_S);
    QTest::keyRelease(window.get(), Qt::Key_S);
    EXPECT_EQ(window->phase(), Phase::Sliding);
    EXPECT_TRUE(menus(false, false, true, false));
    EXPECT_TRUE(window->frameTimer().active());
    refresh->untilStill();
    EXPECT_EQ(window->phase(), Phase::Waiting);
    EXPECT_EQ(window->state().HeroY, 80);  // slid down to the pillar in row 5
    EXPECT_EQ(window->state().TotalTiles, 3);
    EXPECT_TRUE(menus(true, true, true, false));
}

// One 4-pixel step per 1/60 s: a 19-tile slide takes as long on any display.
TEST_F(FlowTest, ASlideTakesTheSameTimeAtAnyRefreshRate) {
    const std::string path = write("a.ST2", stage({}, "2000"));  // 19 tiles down into the ring: a crush
    std::vector<long> took;
    for (double hz : {60.0, 144.0, 30.0}) {
        open(hz);
        start(path);
        const auto before = clock.t;
        QTest::keyPress(window.get(), Qt::Key_Down);
        QTest::keyRelease(window.get(), Qt::Key_Down);
        refresh->untilStill();
        took.push_back(static_cast<long>(duration_cast<milliseconds>(clock.t - before).count()));
        EXPECT_EQ(window->phase(), Phase::Ended) << hz;
        EXPECT_EQ(window->state().HeroY, 400) << hz;
    }
    // 95 steps, the failure screen and the crushed hero: 97 frames, 96 steps after the first.
    for (long ms : took) EXPECT_NEAR(ms, 96 * 1000 / 60, 34) << ms;
}

TEST_F(FlowTest, PauseHoldsTheGameUntilContinue) {
    start(write("a.ST2", stage({{12, 1, '9'}})));
    QTest::keyPress(window.get(), Qt::Key_Down);
    QTest::keyRelease(window.get(), Qt::Key_Down);
    for (int i = 0; i < 12; ++i) refresh->refresh();
    window->pause();
    EXPECT_TRUE(menus(false, false, false, true));
    EXPECT_FALSE(window->frameTimer().active());
    const QImage held = window->shownFrame().copy();
    refresh->pass(seconds(3));
    EXPECT_EQ(window->shownFrame(), held);
    window->resume();
    EXPECT_TRUE(menus(false, false, true, false));
    refresh->untilStill();
    EXPECT_EQ(window->state().HeroY, 220);

    // Paused while waiting: keys are not read; one still held at Continue counts then.
    window->pause();
    QTest::keyPress(window.get(), Qt::Key_Up);
    EXPECT_EQ(window->phase(), Phase::Waiting);
    window->resume();
    QTest::keyRelease(window.get(), Qt::Key_Up);
    EXPECT_EQ(window->phase(), Phase::Sliding);
}

TEST_F(FlowTest, AKeyHeldThroughAMoveStartsTheNextOneAtOnce) {
    start(write("a.ST2", stage({{1, 4, '9'}, {4, 1, '9'}})));
    QTest::keyPress(window.get(), Qt::Key_Right);
    refresh->pass(seconds(1));  // held against the pillar: it bumps again and again
    EXPECT_EQ(window->phase(), Phase::Sliding);
    EXPECT_EQ(window->state().HeroX, 60);
    QTest::keyRelease(window.get(), Qt::Key_Right);
    refresh->untilStill();
    EXPECT_EQ(window->phase(), Phase::Waiting);
    EXPECT_EQ(window->state().HeroX, 60);
}

TEST_F(FlowTest, CrushEndsTheGameAndReTryReplaysTheStage) {
    const std::string path = write("a.ST2", stage({{1, 5, '7'}}));
    start(path);
    move(Qt::Key_Down);  // 19 tiles into the bottom ring
    const GameState& s = window->state();
    EXPECT_EQ(s.Crushed, 1);
    EXPECT_EQ(s.EndPhase, 1);
    EXPECT_EQ(window->phase(), Phase::Ended);
    EXPECT_FALSE(window->frameTimer().active());
    EXPECT_TRUE(menus(true, true, true, false));
    EXPECT_EQ(read(path), stage({{1, 5, '7'}}));  // -19 is not better than -1: no write

    window->retry();
    EXPECT_EQ(s.Crushed, 0);
    EXPECT_EQ(s.HeroY, 20);
    EXPECT_EQ(s.TotalTiles, 0);
    EXPECT_EQ(window->phase(), Phase::StartFrame);
}

TEST_F(FlowTest, SuccessWritesTheBestAndTheSuccessScreenStays) {
    const std::string path = write("a.ST2", stage({{1, 6, '2'}, {1, 12, '9'}}));
    start(path);
    move(Qt::Key_Right);
    const GameState& s = window->state();
    EXPECT_EQ(s.GoalReached, 1);
    EXPECT_GE(s.EndPhase, 2);
    EXPECT_EQ(read(path), stage({{1, 6, '2'}, {1, 12, '9'}}, "996"));
    EXPECT_EQ(window->phase(), Phase::Ended);
    EXPECT_TRUE(menus(true, true, true, false));
    EXPECT_FALSE(window->frameTimer().active());
    // The window shows the success screen, whatever is composed behind it.
    EXPECT_GT(redIn(window->shownFrame(), kResultWord), 5000);
    window->applicationActivated();
    EXPECT_GT(redIn(window->shownFrame(), kResultWord), 5000);
}

// The last stage of its folder cleared: Enter brings the ending, and Enter on it the stage list of
// that folder with the set's summary over it; a list closed without a choice leaves the ending.
TEST_F(FlowTest, TheSetsLastStageClearedBringsTheEndingThenTheListWithItsSummary) {
    const std::string path = write("a.ST2", stage({{1, 6, '2'}, {1, 12, '9'}}));
    start(path);
    move(Qt::Key_Right);
    ASSERT_EQ(window->state().GoalReached, 1);
    ASSERT_TRUE(window->session().lastOfSet());
    ASSERT_TRUE(window->nextStageAction->isEnabled());
    window->goOn();
    ASSERT_TRUE(window->session().endingShown());
    // The night over the card, where the result screen had the board.
    EXPECT_EQ(window->shownFrame().pixel(300, 30) | 0xFF000000u, 0xFF0A1030u);
    EXPECT_TRUE(window->nextStageAction->isEnabled());

    bool summaryShown = false;
    QString summary, folder;
    QTimer::singleShot(0, [&] {
        if (auto* list = qobject_cast<StageListWindow*>(QApplication::activeModalWidget())) {
            summaryShown = list->SetSummary->isVisible();
            summary = list->SetSummary->text();
            folder = QFileInfo(list->model().stage(0).path).absolutePath();
            list->reject();
        }
    });
    window->goOn();
    EXPECT_TRUE(summaryShown);
    // The star hangs on the proven best, which the player's cache may or may not know by now.
    EXPECT_TRUE(summary.startsWith(QStringLiteral("最後のステージまで遊びました！\nクリア 1 / 1、★ "))) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith(QStringLiteral("、合計スコア 996"))) << summary.toStdString();
    EXPECT_EQ(folder.toStdString(), dir.path().string());
    EXPECT_TRUE(window->session().endingShown());
    EXPECT_EQ(window->phase(), Phase::Ended);
}

// A game given up while it waits for a direction is simply dropped: nothing is written.
TEST_F(FlowTest, AStuckGameCanBeLeftAndWritesNothing) {
    const std::string text = stage({{1, 3, '4'}, {2, 1, '9'}}, "500");
    const std::string path = write("a.ST2", text);
    start(path);
    move(Qt::Key_Right);
    EXPECT_TRUE(menus(true, true, true, false));
    window->retry();
    refresh->untilStill();
    EXPECT_EQ(window->state().HeroX, 20);
    EXPECT_EQ(read(path), text);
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
    window->startGame();
    EXPECT_EQ(folder, MainWindow::stagesFolder());  // the first time, on the shipped stages
    EXPECT_TRUE(QDir(folder).exists(QStringLiteral("01-first-slide.ST2")));
    EXPECT_EQ(filters.toStdString(), "Slidoraステージ定義ファイル2 (*.[Ss][Tt]2)");
    EXPECT_EQ(lastMessage.toStdString(), "プレイしたいＳＴＧファイルを選択してください");
    EXPECT_EQ(window->state().StageLoaded, 0);
    EXPECT_EQ(window->state().Paused, 1);
    EXPECT_TRUE(menus(true, false, false, false));
}

TEST_F(FlowTest, TheStageListStartsTheChosenStageAsGameStartWould) {
    EXPECT_EQ(window->stageListAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    QString title;
    QTimer::singleShot(0, [&] {
        if (auto* list = qobject_cast<StageListWindow*>(QApplication::activeModalWidget())) {
            title = list->windowTitle();
            QTest::keyClick(list->List, Qt::Key_Home);
            QTest::keyClick(list->List, Qt::Key_Down);
            QTest::keyClick(list->List, Qt::Key_Return);
        }
    });
    window->chooseFromStageList();
    EXPECT_EQ(title.toStdString(), "ステージ選択");
    // The second stage of the shipped set, started as GameStart starts a file from the dialog.
    const QStringList files = QDir(MainWindow::stagesFolder()).entryList({QStringLiteral("02-*.ST2")});
    ASSERT_EQ(files.size(), 1);
    const std::string board = read(QDir(MainWindow::stagesFolder()).filePath(files[0]).toStdString()).substr(0, 484);
    const GameState& s = window->state();
    for (int cell = 0; cell < 484; ++cell) ASSERT_EQ(s.StageBoard[cell / 22][cell % 22], board[cell] - '0') << cell;
    EXPECT_EQ(s.StageLoaded, 1);
    EXPECT_EQ(s.Paused, 0);
    EXPECT_EQ(window->phase(), Phase::StartFrame);
    EXPECT_TRUE(menus(false, false, true, false));
}

TEST_F(FlowTest, AClosedStageListChangesNothing) {
    QTimer::singleShot(0, [] {
        if (auto* list = qobject_cast<StageListWindow*>(QApplication::activeModalWidget()))
            QTest::keyClick(list->List, Qt::Key_Escape);
    });
    window->chooseFromStageList();
    EXPECT_EQ(window->state().StageLoaded, 0);
    EXPECT_EQ(window->state().Paused, 1);
    EXPECT_TRUE(menus(true, false, false, false));
}

// A stage that cannot be read leaves the game, its screen and the menus as they were, here the
// success screen; ReTry still plays the stage that was played.
TEST_F(FlowTest, UnreadableStageAfterASuccessKeepsTheSuccessScreen) {
    start(write("a.ST2", stage({{1, 6, '2'}, {1, 12, '9'}})));
    move(Qt::Key_Right);
    const QImage success = window->shownFrame().copy();
    const GameState before = window->state();
    answerNextMessageBox();
    window->startStage(QString::fromStdString(write("short.ST2", "33333\r\n")));
    EXPECT_EQ(lastMessage.toStdString(), "プレイしたいＳＴＧファイルを選択してください");
    refresh->pass(seconds(1));
    EXPECT_EQ(window->shownFrame(), success);
    EXPECT_EQ(window->surface().image(), success);
    EXPECT_EQ(window->phase(), Phase::Ended);
    EXPECT_EQ(window->state().Board, before.Board);
    EXPECT_EQ(window->state().TotalTiles, before.TotalTiles);
    EXPECT_TRUE(menus(true, true, true, false));
    window->retry();
    EXPECT_EQ(window->state().Board[1][6], tcLitStove);
}

// A better score that cannot be written is told without stopping the move.
TEST_F(FlowTest, AFailedWriteIsToldWhileTheMoveGoesOn) {
    const std::string path = write("a.ST2", stage({{1, 6, '2'}, {1, 12, '9'}}));
    start(path);
    fs::remove(path);
    fs::create_directory(path);  // the stage file is now a folder: it cannot be replaced
    QTest::keyPress(window.get(), Qt::Key_Right);
    QTest::keyRelease(window.get(), Qt::Key_Right);
    for (int i = 0; i < 22; ++i) refresh->refresh();  // four tiles, then the goal is found ahead
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box->text().toStdString().find("a.ST2"), std::string::npos);
    refresh->untilStill();  // the move is played out under the message
    EXPECT_EQ(window->phase(), Phase::Ended);
    box->accept();
}

// Right: three tiles, taking the bottle at (1, 3), to the pillar at (1, 5); then down onto the lit
// stove at (4, 4): 1000 + 200 - 5. Down from the start crushes the hero after 19 tiles.
std::string helpStage() { return stage({{1, 3, '7'}, {1, 5, '9'}, {4, 4, '2'}}); }

TEST_F(FlowTest, HelpInPlayIsOfferedWhereItApplies) {
    const std::string path = write("help.ST2", helpStage());
    start(path);
    EXPECT_TRUE(helps(false, false, true, false, true));
    move(Qt::Key_Right);
    EXPECT_TRUE(helps(true, false, true, false, true));
    QTest::keyPress(window.get(), Qt::Key_Left);
    refresh->refresh();
    ASSERT_EQ(window->phase(), Phase::Sliding);
    EXPECT_TRUE(helps(false, false, false, false, false));  // nothing while a slide plays
    QTest::keyRelease(window.get(), Qt::Key_Left);
    refresh->untilStill();
    shortcut(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(helps(true, true, true, false, true));
    window->pause();
    EXPECT_TRUE(helps(false, false, false, false, true));
    window->resume();
    shortcut(Qt::Key_Backspace);
    move(Qt::Key_Down);  // a crush: taking it back is offered, advice is not
    ASSERT_EQ(window->state().Crushed, 1);
    EXPECT_TRUE(helps(true, false, false, false, true));
    shortcut(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->phase(), Phase::Waiting);
    EXPECT_TRUE(window->state().EndPhase == 0 && window->state().Crushed == 0);
    move(Qt::Key_Right);
    move(Qt::Key_Down);  // the goal: the game is over for good, and its best game is kept
    ASSERT_EQ(window->state().GoalReached, 1);
    EXPECT_TRUE(helps(false, false, false, true, true));
    EXPECT_EQ(read(path + ".replay"), "RD 1195\r\n");
}

// Taken back, a slide leaves nothing on screen: the frame is the one shown before it, pixel for
// pixel (the bottle's icon in the item box included); played again, the position after it returns.
TEST_F(FlowTest, UndoRestoresTheScreenAndRedoTheSlide) {
    start(write("help.ST2", helpStage()));
    const QImage before = window->shownFrame().copy();
    const GameState startState = window->state();
    move(Qt::Key_Right);
    const GameState after = window->state();
    ASSERT_EQ(after.BottleCount, 1);
    ASSERT_NE(window->shownFrame(), before);
    shortcut(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->state(), startState);
    EXPECT_EQ(window->shownFrame(), before);
    shortcut(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(window->state(), after);
    shortcut(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // nothing left to redo
    EXPECT_EQ(window->state(), after);
}

// A stage of the index that brings a rule says it as each game on it starts, until the first slide;
// an edited board is another stage and says nothing.
TEST_F(FlowTest, AStageOfTheIndexSaysItsRuleAsTheGameStarts) {
    const std::string text = helpStage();
    BoardArray board{};
    for (int cell = 0; cell < kBoardSize * kBoardSize; ++cell) board[cell / kBoardSize][cell % kBoardSize] = text[cell] - '0';
    StageIndexEntry entry;
    entry.file = "help.ST2";
    entry.titleJa = entry.titleEn = "help";
    entry.board = boardKey(board);
    entry.noteJa = "一行目|二行目";
    entry.noteEn = "first|second";
    write("index.tsv", formatStageIndexLine(entry) + "\n");
    const std::string path = write("help.ST2", text);
    const std::vector<std::string> said =
        installedLanguage() == Language::English ? std::vector<std::string>{"first", "second"}
                                                 : std::vector<std::string>{"一行目", "二行目"};
    start(path);
    EXPECT_EQ(window->notes().lines, said);
    move(Qt::Key_Right);
    EXPECT_TRUE(window->notes().empty());
    window->retry();  // the same stage, the same line
    refresh->untilStill();
    EXPECT_EQ(window->notes().lines, said);

    write("help.ST2", stage({{1, 3, '7'}, {4, 4, '2'}}));
    start(path);
    EXPECT_TRUE(window->notes().empty());
}

TEST_F(FlowTest, AHintShowsTheBestSlideAndTheResultSaysSo) {
    const std::string path = write("help.ST2", helpStage());
    start(path);
    // Worked out while the player looks at the board, the hint shows the moment it is asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->hintReady(); }, 10000));
    EXPECT_EQ(window->session().screenMemo().HintUsed, 0);
    shortcut(Qt::Key_H);
    EXPECT_EQ(window->session().screenMemo().HintUsed, 1);
    EXPECT_EQ(window->notes().hintDirection, dirRight);
    ASSERT_EQ(window->notes().lines.size(), 2u);
    EXPECT_EQ(window->notes().lines[0], "ヒント：右へ滑ろう");
    EXPECT_EQ(window->notes().lines[1], "最高 1195点でクリア");
    EXPECT_EQ(window->phase(), Phase::Waiting);  // nothing moves until the player does
    move(Qt::Key_Right);
    EXPECT_TRUE(window->notes().empty());
    // Asked right after a slide, it shows as soon as it is worked out.
    shortcut(Qt::Key_H);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->notes().hintDirection != dirWaiting; }, 10000));
    EXPECT_EQ(window->notes().hintDirection, dirDown);
    move(Qt::Key_Down);
    EXPECT_EQ(window->session().screenMemo().HintUsed, 1);
    EXPECT_EQ(read(path).substr(484), "1195\r\n");  // the best score counts as any other
}

TEST_F(FlowTest, ADeadEndIsToldAfterTheSlideAndAtTheStartWithoutUndo) {
    // An unlit stove and no kerosene anywhere: the stove is out of reach from the start on. There,
    // with no slide to take back, the note says the stage cannot be cleared; after a slide it
    // points to Undo and ReTry.
    const std::vector<std::string> atStart{"クリアできないステージだ…"};
    const std::vector<std::string> afterASlide{"もうストーブに届かない…", "Ctrl+Zで戻すかReTryを"};
    const auto told = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->notes().lines.empty(); }, 10000));
        return window->notes().lines;
    };
    start(write("dead.ST2", stage({{1, 10, '1'}, {1, 12, '9'}})));
    EXPECT_EQ(told(), atStart);
    move(Qt::Key_Right);
    EXPECT_EQ(told(), afterASlide);
    shortcut(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(told(), atStart);
    // Where the stove is in reach, nothing is said.
    start(write("help.ST2", helpStage()));
    move(Qt::Key_Right);
    QTest::qWait(300);
    EXPECT_TRUE(window->notes().lines.empty());
}

TEST_F(FlowTest, TheBestGameAndTheSolversArePlayedInTheWindowWithoutWriting) {
    const std::string path = write("help.ST2", helpStage());
    start(path);
    move(Qt::Key_Right);
    move(Qt::Key_Down);
    const GameState played = window->state();
    const std::string file = read(path), replay = read(path + ".replay");

    window->replayAction->trigger();
    EXPECT_TRUE(window->showingGame());
    const int normal = refresh->untilStill();
    EXPECT_FALSE(window->showingGame());
    EXPECT_EQ(window->state().GoalReached, 1);
    EXPECT_EQ(window->phase(), Phase::Ended);

    window->replayAction->trigger();
    shortcut(Qt::Key_Space);  // twice as fast, to the end
    EXPECT_LT(refresh->untilStill(), normal * 3 / 4);
    EXPECT_EQ(window->state().GoalReached, 1);

    window->replayAction->trigger();
    for (int i = 0; i < 40; ++i) refresh->refresh();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->showingGame());
    EXPECT_FALSE(refresh->active());
    EXPECT_EQ(window->phase(), Phase::Ended);
    EXPECT_TRUE(window->retryAction->isEnabled());

    window->solutionAction->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->showingGame(); }, 10000));
    refresh->untilStill();
    EXPECT_EQ(window->state().GoalReached, 1);
    EXPECT_EQ(window->state().Board, played.Board);  // the same best game: right, then down
    EXPECT_EQ(window->state().TotalTiles, played.TotalTiles);
    EXPECT_EQ(read(path), file);
    EXPECT_EQ(read(path + ".replay"), replay);

    // A game after them is the player's own again: ReTry, and its better score is written.
    window->retry();
    refresh->untilStill();
    EXPECT_FALSE(window->showingGame());

    // In full screen, Esc ends a shown game first and leaves full screen only the next time.
    window->fullScreenAction->trigger();
    window->replayAction->trigger();
    ASSERT_TRUE(window->showingGame());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->showingGame());
    EXPECT_TRUE(window->inFullScreen());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->inFullScreen());
}


// Stopped before its end, a recorded game gives the player's game back as it was: position, route,
// screen and menus; and the arrows move the hero again.
TEST_F(FlowTest, AShownGameStoppedMidwayGivesThePlayersGameBack) {
    start(write("help.ST2", helpStage()));
    move(Qt::Key_Right);
    move(Qt::Key_Down);  // the goal: right, then down is the stage's best game now
    const auto menuStates = [&] {
        std::vector<bool> on;
        for (QAction* a : {window->gameStartAction, window->stageListAction, window->retryAction, window->pauseAction,
                           window->continueAction, window->undoAction, window->redoAction, window->hintAction,
                           window->replayAction, window->solutionAction})
            on.push_back(a->isEnabled());
        return on;
    };
    const struct {
        const char* name;
        Qt::Key slide;
        bool paused;
    } cases[] = {{"after a crush", Qt::Key_Down, false}, {"paused", Qt::Key_Right, true}, {"after a slide", Qt::Key_Right, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->retry();
        refresh->untilStill();
        move(c.slide);
        if (c.paused) window->pause();
        const GameState before = window->state();
        const Phase phase = window->phase();
        const std::string route = window->route();
        const QImage screen = window->shownFrame().copy();
        const std::vector<bool> menus = menuStates();

        window->replayAction->trigger();
        for (int i = 0; i < 80; ++i) refresh->refresh();
        ASSERT_TRUE(window->showingGame());
        ASSERT_TRUE(window->state().TotalTiles > 0 && window->state().GoalReached == 0);  // mid-route
        QTest::keyClick(window.get(), Qt::Key_Escape);
        EXPECT_FALSE(window->showingGame());
        EXPECT_FALSE(refresh->active());
        EXPECT_EQ(window->state(), before);
        EXPECT_EQ(window->phase(), phase);
        EXPECT_EQ(window->route(), route);
        EXPECT_EQ(window->shownFrame(), screen);
        EXPECT_EQ(menuStates(), menus);
    }
    move(Qt::Key_Down);
    EXPECT_EQ(window->state().GoalReached, 1);
    EXPECT_EQ(window->route(), "RD");
}

// Played to its end, a shown game's result stands with the player's game behind it: the menus offer
// what that game allows, Esc gives it back as it was, and the arrows move the hero again.
TEST_F(FlowTest, AShownGamePlayedToItsEndGivesThePlayersGameBack) {
    start(write("help.ST2", helpStage()));
    move(Qt::Key_Right);
    move(Qt::Key_Down);  // the goal: right, then down is the stage's best game now
    window->retry();
    refresh->untilStill();
    move(Qt::Key_Right);
    const GameState before = window->state();
    const QImage screen = window->shownFrame().copy();

    window->replayAction->trigger();
    refresh->untilStill();
    EXPECT_FALSE(window->showingGame());
    EXPECT_EQ(window->state().GoalReached, 1);  // the shown game's result
    EXPECT_TRUE(window->undoAction->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(window->state(), before);
    EXPECT_EQ(window->phase(), Phase::Waiting);
    EXPECT_EQ(window->shownFrame(), screen);
    EXPECT_TRUE(window->hintAction->isEnabled());
    move(Qt::Key_Down);
    EXPECT_EQ(window->state().GoalReached, 1);
    EXPECT_EQ(window->route(), "RD");
}

// The editor's stage plays in the game window as it is: no file is written, ReTry plays it again,
// the editor stays where it was, and a stage from a file keeps its best score again afterwards.
TEST_F(FlowTest, TestPlayOfTheEditorsStageWritesNothing) {
    const std::string path = write("drawn.ST2", stage({}, "5"));
    window->openEditor(QString::fromStdString(path));
    EditorWindow* editor = window->editor();
    ASSERT_NE(editor, nullptr);
    // A lit stove three cells below the start.
    editor->board()->setTile(tcLitStove);
    for (int i = 0; i < 3; ++i) QTest::keyClick(editor->board(), Qt::Key_Down);
    QTest::keyClick(editor->board(), Qt::Key_Space);
    ASSERT_EQ(editor->edit().cell(4, 1), tcLitStove);
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = listing();

    editor->testPlay();
    refresh->untilStill();
    EXPECT_EQ(window->phase(), Phase::Waiting);
    EXPECT_EQ(window->state().Board[4][1], tcLitStove);
    EXPECT_EQ(window->state().BestScore, 5);
    move(Qt::Key_Down);
    EXPECT_EQ(window->phase(), Phase::Ended);
    // 998 (two tiles to the stove) beats 5, and still no write is tried, none fails, and the screen
    // claims no new best score.
    EXPECT_EQ(window->state().GoalReached, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(litIn(window->shownFrame(), kStrip), 0);
    window->retry();
    refresh->untilStill();
    EXPECT_EQ(window->state().Board[4][1], tcLitStove);
    move(Qt::Key_Down);
    EXPECT_EQ(read(path), stage({}, "5"));
    EXPECT_EQ(listing(), before);
    EXPECT_TRUE(editor->edit().modified());
    EXPECT_EQ(editor->edit().cell(4, 1), tcLitStove);

    const std::string other = write("other.ST2", stage({{4, 1, '2'}}));
    start(other);
    move(Qt::Key_Down);
    EXPECT_EQ(read(other), stage({{4, 1, '2'}}, "998"));
    EXPECT_GT(litIn(window->shownFrame(), kStrip), 50);  // "Good!BestScore更新！"
}

// Exit asks the editor about its unsaved changes first; staying keeps the editor and its stage.
TEST_F(FlowTest, ExitAsksAboutTheEditorsUnsavedChanges) {
    window->openEditor();
    EditorWindow* editor = window->editor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor->board(), Qt::Key_Right);
    QTest::keyClick(editor->board(), Qt::Key_Space);
    ASSERT_TRUE(editor->edit().modified());
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        lastMessage = box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    window->exitGame();
    EXPECT_EQ(lastMessage, QStringLiteral("無題 への変更を保存しますか？"));
    ASSERT_EQ(window->editor(), editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->edit().modified());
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
