// The stage editor window, driven by keyboard as its author would, and its background search.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "stage/stage_check.h"
#include "stage/stage_file.h"
#include "tests/core/board_fixture.h"
#include "tests/tools/run_tool.h"
#include "editor/background_solver.h"
#include "editor/editor_board.h"
#include "editor/editor_window.h"

namespace slidora {
namespace {

using testing::readFile;
using testing::TempDir;

void saveScreenshot(QWidget& window, const char* name) {
    const QString dir = qEnvironmentVariable("SLIDORA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) window.grab().save(QDir(dir).filePath(QString::fromUtf8(name)));
}

// Answers the next file dialog with a path, typed into its file name box as the author would.
void answerNextFileDialog(const QString& path) {
    QTimer::singleShot(20, [path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return answerNextFileDialog(path);  // not up yet
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

// Notes the folder the next file dialog starts in, and cancels it.
void cancelNextFileDialog(QString* folder) {
    QTimer::singleShot(20, [folder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return cancelNextFileDialog(folder);  // not up yet
        *folder = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
        dialog->reject();
    });
}

void key(QWidget* target, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(target, k, modifiers);
}

// An open field strewn with bottles and snowmen: a search through it takes far longer than any test.
std::string busyStageText() {
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> inside(1, kBoardSize - 2), percent(0, 99);
    std::string board(kBoardSize * kBoardSize, '3');
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column) {
            const bool border = row == 0 || column == 0 || row == kBoardSize - 1 || column == kBoardSize - 1;
            if (border || percent(random) < 10) board[row * kBoardSize + column] = '9';
        }
    const auto place = [&](char code, int count) {
        for (int placed = 0; placed < count;) {
            const int cell = inside(random) * kBoardSize + inside(random);
            if (board[cell] != '3') continue;
            board[cell] = code;
            ++placed;
        }
    };
    place('7', 60);
    place('4', 12);
    place('2', 1);
    place('0', 1);
    return board + "\r\n";
}

class EditorTest : public ::testing::Test {
protected:
    void open(BackgroundSolver::Limits limits) {
        window = new EditorWindow(nullptr, limits);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override { delete window.data(); }
    // Where the mouse points at a cell of the board, at its zoom.
    QPoint cellCentre(int row, int column) const {
        const int cell = kCellPixels * window->board()->zoom();
        return QPoint(column * cell + cell / 2, row * cell + cell / 2);
    }
    QPointer<EditorWindow> window;
    TempDir dir;
};

// A stage drawn, saved and searched with the keyboard alone; the command-line tool agrees.
TEST_F(EditorTest, KeyboardAloneDrawsSavesAndTheToolsProveIt) {
    open({200000, 256ull << 20});
    QWidget* board = window->board();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("無題[*] - ステージエディタ"));
    // The new stage: the start in the corner; a lit stove five cells to its right.
    key(board, Qt::Key_2);
    EXPECT_EQ(window->board()->tile(), tcLitStove);
    key(board, Qt::Key_Right, Qt::NoModifier, 5);
    key(board, Qt::Key_Space);
    EXPECT_EQ(window->edit().cell(1, 6), tcLitStove);
    EXPECT_TRUE(window->isWindowModified());
    // A snowman painted and taken back again.
    key(board, Qt::Key_4);
    key(board, Qt::Key_Down);
    key(board, Qt::Key_Space);
    EXPECT_EQ(window->edit().cell(2, 6), tcSnowman);
    key(board, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->edit().cell(2, 6), tcFloor);
    key(board, Qt::Key_Y, Qt::ControlModifier);
    key(board, Qt::Key_Z, Qt::ControlModifier);

    QTRY_VERIFY_WITH_TIMEOUT(window->report().has_value(), 20000);
    const SolveReport report = *window->report();
    ASSERT_TRUE(report.bestSuccess);
    EXPECT_TRUE(report.provenOptimal);
    EXPECT_EQ(report.bestSuccess->moves, "R");
    EXPECT_TRUE(window->solverLabel->text().contains(QStringLiteral("クリア可能")));
    EXPECT_TRUE(window->solverLabel->text().contains(QString::number(report.bestSuccess->score)));
    saveScreenshot(*window, "editor-clearable.png");

    const QString path = QDir(QString::fromStdString(dir.path().string())).filePath(QStringLiteral("drawn"));
    answerNextFileDialog(path);
    key(board, Qt::Key_S, Qt::ControlModifier);
    const std::string file = path.toStdString() + ".ST2";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("drawn.ST2[*] - ステージエディタ"));
    EXPECT_FALSE(window->isWindowModified());

    const auto check = testing::runTool({"check", file});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("clear: yes, best success score " + std::to_string(report.bestSuccess->score) +
                             " (proven)"),
              std::string::npos)
        << check.out;
    EXPECT_EQ(check.out.find("warning"), std::string::npos) << check.out;
    const auto solve = testing::runTool({"solve", file});
    EXPECT_EQ(solve.status, 0) << solve.err;
    EXPECT_NE(solve.out.find("\"success_moves\": \"R\""), std::string::npos) << solve.out;
    EXPECT_NE(solve.out.find("\"proven_optimal\": true"), std::string::npos) << solve.out;
}

// The editor shows what the check reports, and that no game can clear the stage.
TEST_F(EditorTest, UnclearableStageIsToldInTheCheckAndTheSearch) {
    // An unlit stove and no kerosene; two start cells, a spring without a landing marker.
    const std::vector<std::string> rows = {"######", "#@..s#", "#j..@#", "######"};
    const std::string path = (dir.path() / "cold.ST2").string();
    std::ofstream(path, std::ios::binary) << testing::stageFileText(rows, "-1");
    open({200000, 256ull << 20});
    ASSERT_TRUE(window->openFile(QString::fromStdString(path)));
    QTRY_VERIFY_WITH_TIMEOUT(window->report().has_value(), 20000);
    EXPECT_EQ(window->report()->clearable(), false);
    EXPECT_TRUE(window->solverLabel->text().contains(QStringLiteral("クリア不可能")));
    QStringList lines;
    for (int i = 0; i < window->checkList->count(); ++i) lines << window->checkList->item(i)->text();
    const StageData stage = window->edit().stage();
    // In the player's language, as the rest of the editor.
    const std::vector<std::string> expected = {
        "ゴールに届きません: このステージはどう遊んでもクリアできません",
        "スタートが 2 個あります (1 行 1 列), (2 行 4 列): 主人公は (2 行 4 列) から始まります",
        "バネ (2 行 1 列) がありますが着地点がありません: バネは床になります"};
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(expected.size())) << lines.join('\n').toStdString();
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i].toStdString(), expected[i]);
    saveScreenshot(*window, "editor-unclearable.png");

    // Placing a start keeps one; the check follows at once.
    window->board()->setTile(tcStart);
    key(window->board(), Qt::Key_Right);
    key(window->board(), Qt::Key_Space);
    ASSERT_EQ(window->edit().cell(1, 2), tcStart);
    for (int i = 0; i < window->checkList->count(); ++i)
        EXPECT_FALSE(window->checkList->item(i)->text().contains("start cells"));
    // Closing with unsaved changes asks; staying keeps the window and the edit.
    QTimer::singleShot(50, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->edit().modified());
    EXPECT_EQ(readFile(path), testing::stageFileText(rows, "-1"));
}

// Ended from outside, the editor keeps its unsaved board in a copy of its own (never over a file that
// is not one), and offers the copy the next time the stage is opened; saved, the copy goes.
TEST_F(EditorTest, UnsavedChangesAreKeptInACopyThatTheNextOpenOffers) {
    const std::vector<std::string> rows = {"######", "#@..s#", "######"};
    const std::string stage = (dir.path() / "kept.ST2").string();
    const std::string original = testing::stageFileText(rows, "997");
    std::ofstream(stage, std::ios::binary) << original;
    const QString folder = QString::fromStdString((dir.path() / "mine").string());
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto reopen = [&] {
        delete window.data();  // as a killed program would: no question
        open({200000, 256ull << 20});
        window->recoveryFolder = folder;
    };
    const auto paintNextCell = [&] {
        window->board()->setTile(tcSnowman);
        key(window->board(), Qt::Key_Right);
        key(window->board(), Qt::Key_Space);
    };

    // A new stage has no file to sit beside: new files in the folder, never over anything.
    reopen();
    EXPECT_EQ(window->keepUnsavedChanges(), QString()) << "unchanged: nothing to keep";
    paintNextCell();
    EXPECT_EQ(window->keepUnsavedChanges(), folder + "/unsaved.ST2");
    EXPECT_EQ(window->keepUnsavedChanges(), folder + "/unsaved-2.ST2");
    EXPECT_EQ(readFile((folder + "/unsaved.ST2").toStdString()), formatBoard(window->edit().stage()) + "\r\n");

    // An opened stage: beside it, then over its own earlier copy; someone else's file there stays.
    reopen();
    ASSERT_TRUE(window->openFile(QString::fromStdString(stage)));
    paintNextCell();
    const std::string board = formatBoard(window->edit().stage()) + "\r\n";  // changed: never finished
    const QString copy = QString::fromStdString(stage) + ".unsaved";
    EXPECT_EQ(window->keepUnsavedChanges(), copy);
    EXPECT_EQ(window->keepUnsavedChanges(), copy);
    EXPECT_EQ(readFile(copy.toStdString()), board);
    EXPECT_EQ(readFile(stage), original);
    std::ofstream(copy.toStdString(), std::ios::binary) << "my notes\n";
    EXPECT_EQ(window->keepUnsavedChanges(), folder + "/kept-unsaved.ST2");
    EXPECT_EQ(readFile(copy.toStdString()), "my notes\n");
    // A link there (to another stage, say) is not written through: that stage keeps its board and score.
    const std::string other = (dir.path() / "other.ST2").string();
    std::ofstream(other, std::ios::binary) << original;
    std::filesystem::remove(copy.toStdString());
    std::filesystem::create_symlink(other, copy.toStdString());
    EXPECT_EQ(window->keepUnsavedChanges(), folder + "/kept-unsaved-2.ST2");
    EXPECT_EQ(readFile(other), original);
    EXPECT_TRUE(std::filesystem::is_symlink(copy.toStdString()));
    std::filesystem::remove(copy.toStdString());
    std::ofstream(copy.toStdString(), std::ios::binary) << board;

    // Opened again: declined, the stage as saved and the copy kept for next time; taken, the board
    // is the copy, unsaved, one step to undo; saved, the copy goes.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        reopen();
        QTimer::singleShot(50, [answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->text().contains(QStringLiteral("kept.ST2.unsaved"))) << box->text().toStdString();
            box->button(answer)->click();
        });
        ASSERT_TRUE(window->openFile(QString::fromStdString(stage)));
        const bool taken = answer == QMessageBox::Yes;
        EXPECT_EQ(formatBoard(window->edit().stage()) + "\r\n", taken ? board : original.substr(0, kBoardSize * kBoardSize) + "\r\n");
        EXPECT_EQ(window->edit().modified(), taken);
        EXPECT_EQ(window->isWindowModified(), taken);
    }
    EXPECT_TRUE(window->edit().canUndo());
    ASSERT_TRUE(window->save());
    EXPECT_EQ(readFile(stage), board);
    EXPECT_FALSE(std::filesystem::exists(copy.toStdString()));
}


// The search runs on a thread of its own: the window answers events while it runs, an edit
// cancels it, and closing the window stops it.
TEST_F(EditorTest, SearchRunsBesideTheWindowAndAnEditCancelsIt) {
    const std::string path = (dir.path() / "busy.ST2").string();
    std::ofstream(path, std::ios::binary) << busyStageText();
    open({0, 384ull << 20});
    int progress = 0, finished = 0;
    QObject::connect(&window->solver(), &BackgroundSolver::progressed, [&] { ++progress; });
    QObject::connect(&window->solver(), &BackgroundSolver::finished, [&] { ++finished; });
    ASSERT_TRUE(window->openFile(QString::fromStdString(path)));
    QTRY_VERIFY_WITH_TIMEOUT(window->solver().busy(), 5000);

    // The event loop keeps turning while the search goes on: a 10 ms timer keeps its pace, and
    // painting stays immediate.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    QTRY_VERIFY_WITH_TIMEOUT(progress >= 2, 20000);
    EXPECT_GE(ticks, 3);
    ASSERT_TRUE(window->solver().busy());
    EXPECT_TRUE(window->solverLabel->text().startsWith(QStringLiteral("探索中…")));

    const std::uint64_t started = window->solver().searchesStarted();
    window->board()->setTile(tcPillar);
    key(window->board(), Qt::Key_Space);  // (1, 1) or wherever the cursor is: an edit
    EXPECT_EQ(window->solverLabel->text(), QStringLiteral("探索中…"));
    // The search before the edit stops; a new one starts for the edited board.
    QTRY_VERIFY_WITH_TIMEOUT(window->solver().searchesStarted() == started + 1 && window->solver().busy(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(window->solver().threadsRunning(), std::size_t{1}, 5000);
    EXPECT_EQ(finished, 0);
    key(window->board(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(window->edit().modified());
    EXPECT_TRUE(window->close());  // nothing unsaved: no question; the search stops with the window
}

int redPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    return n;
}

// The best route plays on the editor's board with the game's own frames, up to the success screen,
// and the board comes back as it was.
TEST_F(EditorTest, SolutionPlaysOnTheBoard) {
    open({200000, 256ull << 20});
    QWidget* board = window->board();
    EXPECT_FALSE(window->solutionButton->isEnabled());
    key(board, Qt::Key_2);
    key(board, Qt::Key_Down, Qt::NoModifier, 4);
    key(board, Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(window->report().has_value(), 20000);
    ASSERT_EQ(window->report()->bestSuccess->moves, "D");
    EXPECT_TRUE(window->solutionButton->isEnabled());
    const StageData drawn = window->edit().stage();
    EXPECT_EQ(redPixels(board->grab().toImage()), 0);

    key(board, Qt::Key_F6);
    EXPECT_TRUE(window->replaying());
    key(board, Qt::Key_Space);  // no painting while it plays
    EXPECT_EQ(window->edit().board(), drawn.cells);
    // The success screen's red lettering over the board.
    QTRY_VERIFY_WITH_TIMEOUT(redPixels(board->grab().toImage()) > 300, 10000);
    saveScreenshot(*window, "editor-solution.png");
    QTRY_VERIFY_WITH_TIMEOUT(!window->replaying(), 10000);
    EXPECT_EQ(redPixels(board->grab().toImage()), 0);
    EXPECT_EQ(window->edit().board(), drawn.cells);
    EXPECT_TRUE(window->report().has_value());  // nothing changed: the search stands
}

// A left drag paints the chosen tile along its way as one step; a right click paints floor.
TEST_F(EditorTest, MouseDragPaintsOneStepAndRightClickPaintsFloor) {
    open({20000, 256ull << 20});
    EditorBoard* board = window->board();
    key(board, Qt::Key_4);
    QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, cellCentre(3, 3));
    for (int column = 4; column <= 6; ++column) QTest::mouseMove(board, cellCentre(3, column));
    QTest::mouseRelease(board, Qt::LeftButton, Qt::NoModifier, cellCentre(3, 6));
    for (int column = 3; column <= 6; ++column) EXPECT_EQ(window->edit().cell(3, column), tcSnowman) << column;
    QTest::mouseClick(board, Qt::RightButton, Qt::NoModifier, cellCentre(3, 5));
    EXPECT_EQ(window->edit().cell(3, 5), tcFloor);
    window->undo();
    EXPECT_EQ(window->edit().cell(3, 5), tcSnowman);
    window->undo();  // the whole drag
    for (int column = 3; column <= 6; ++column) EXPECT_EQ(window->edit().cell(3, column), tcFloor) << column;
    EXPECT_FALSE(window->edit().modified());
}

// A hand faster than the mouse events skips cells between two moves: the stroke still paints every
// cell on its way, straight, slanted and steep, and undoes as one step.
TEST_F(EditorTest, AFastDragLeavesNoGaps) {
    open({20000, 256ull << 20});
    EditorBoard* board = window->board();
    key(board, Qt::Key_4);
    QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, cellCentre(2, 2));
    for (const auto& [row, column] : std::vector<std::pair<int, int>>{{2, 9}, {8, 15}, {14, 15}, {17, 14}})
        QTest::mouseMove(board, cellCentre(row, column));
    QTest::mouseRelease(board, Qt::LeftButton, Qt::NoModifier, cellCentre(17, 14));

    std::set<std::pair<int, int>> expected;
    for (int column = 2; column <= 9; ++column) expected.insert({2, column});
    for (int step = 1; step <= 6; ++step) expected.insert({2 + step, 9 + step});
    for (int row = 9; row <= 14; ++row) expected.insert({row, 15});
    expected.insert({15, 15});  // three rows down and one column left
    expected.insert({16, 14});
    expected.insert({17, 14});
    std::set<std::pair<int, int>> painted;
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column)
            if (window->edit().cell(row, column) == tcSnowman) painted.insert({row, column});
    EXPECT_EQ(painted, expected);
    window->undo();
    for (const auto& [row, column] : expected) EXPECT_NE(window->edit().cell(row, column), tcSnowman) << row << "," << column;
    EXPECT_FALSE(window->edit().modified());
}

// Open and Save As start in the folder of the stage being edited, else in the player's stages.
TEST_F(EditorTest, FileDialogsStartWhereTheStagesAre) {
    open({20000, 256ull << 20});
    std::filesystem::create_directories(dir.path() / "stages");
    std::filesystem::create_directories(dir.path() / "elsewhere");
    const auto canonical = [&](const char* name) { return QString::fromStdString(std::filesystem::canonical(dir.path() / name).string()); };
    window->stagesFolder = canonical("stages");
    QString seen;
    cancelNextFileDialog(&seen);
    window->open();
    EXPECT_EQ(seen, canonical("stages"));
    cancelNextFileDialog(&seen);
    EXPECT_FALSE(window->saveAs());
    EXPECT_EQ(seen, canonical("stages"));

    dir.write("elsewhere/a.ST2", testing::stageFileText({"", "#@...S#"}));
    ASSERT_TRUE(window->openFile(canonical("elsewhere") + QStringLiteral("/a.ST2")));
    cancelNextFileDialog(&seen);
    window->open();
    EXPECT_EQ(seen, canonical("elsewhere"));
    cancelNextFileDialog(&seen);
    EXPECT_FALSE(window->saveAs());
    EXPECT_EQ(seen, canonical("elsewhere"));
}

// Open with unsaved changes asks once: changes discarded, the chosen file opens without a second question.
TEST_F(EditorTest, OpenAsksAboutUnsavedChangesOnce) {
    open({20000, 256ull << 20});
    const std::string stage = dir.write("b.ST2", testing::stageFileText({"", "#@...S#"}));
    window->board()->setTile(tcSnowman);
    key(window->board(), Qt::Key_Right);
    key(window->board(), Qt::Key_Space);
    ASSERT_TRUE(window->edit().modified());
    int questions = 0;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++questions;
            box->button(QMessageBox::Discard)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(stage));
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    answerer.start(20);
    window->open();
    answerer.stop();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(window->filePath(), QString::fromStdString(stage));
    EXPECT_FALSE(window->edit().modified());
}

// A search that reaches its bound says so, with the best it found on the way.
TEST_F(EditorTest, BoundReachedShowsTheBestFoundSoFar) {
    const std::string path = (dir.path() / "busy.ST2").string();
    std::ofstream(path, std::ios::binary) << busyStageText();
    open({20000, 256ull << 20});
    ASSERT_TRUE(window->openFile(QString::fromStdString(path)));
    QTRY_VERIFY_WITH_TIMEOUT(window->report().has_value(), 20000);
    const SolveReport& report = *window->report();
    EXPECT_EQ(report.stop, SolveStop::StateBound);
    ASSERT_TRUE(report.best);
    const QString text = window->solverLabel->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("上限に達しました\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("これまでの最高スコア: %1 (").arg(report.best->score))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("証明済み"))) << text.toStdString();
    EXPECT_TRUE(window->solutionButton->isEnabled());
    saveScreenshot(*window, "editor-bounded.png");
}

// A search asked for anew drops the one before it: only the last one reports.
TEST(BackgroundSolver, OnlyTheLastSearchReports) {
    BackgroundSolver solver(BackgroundSolver::Limits{0, 256ull << 20});
    std::vector<SolveReport> finished;
    QObject::connect(&solver, &BackgroundSolver::finished, [&](const SolveReport& r) { finished.push_back(r); });
    StageEdit busy;
    busy.reset(*parseStage(busyStageText()));
    solver.solve(busy.startPosition());
    StageEdit small;
    small.paint(1, 6, tcLitStove);
    solver.solve(small.startPosition());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), std::size_t{1}, 20000);
    const SolveReport report = finished.at(0);
    ASSERT_TRUE(report.bestSuccess);
    EXPECT_EQ(report.bestSuccess->moves, "R");
    QTRY_COMPARE_WITH_TIMEOUT(solver.threadsRunning(), std::size_t{0}, 5000);
    QTest::qWait(50);
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_FALSE(solver.busy());
}

}  // namespace
}  // namespace slidora
