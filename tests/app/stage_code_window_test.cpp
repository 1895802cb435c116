// Stage codes in the game window and the editor: copied, pasted and played at once without a write,
// kept on request, and refused with the reason when mangled.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>

#include "editor/editor_window.h"
#include "stage/replay.h"
#include "stage/stage_code.h"
#include "tests/app/driven_window.h"
#include "tests/core/board_fixture.h"
#include "tests/app/window_test_support.h"

namespace fs = std::filesystem;
using namespace slidora;
using namespace slidora::test;
using slidora::testing::boardText;
using slidora::testing::readFile;
using slidora::testing::stageFileText;
using slidora::testing::TempDir;

namespace {

// Right: the kerosene; down: onto the stove, the goal (1000 - 3).
const std::vector<std::string> kStage = {"", "#@k.#", "###.#", "###s#", "###.#", "###b#", "###.#"};

using test::answerNextMessageBox;
using test::lastMessage;

// Sorted, because directory_iterator gives no fixed order and the lists are compared whole. A
// subfolder appears as one name, without its contents.
std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class StageCodeWindow : public ::testing::Test {
protected:
    // The folder for kept stages is there before the window opens, and the window is pointed to it
    // before a test can paste or keep, so kept files land in the test's own folder.
    void SetUp() override {
        fs::create_directories(kept());
        ASSERT_NO_FATAL_FAILURE(openDrivenWindow(clock, (dir.path() / "slidora.ini").string(), 60.0, window, refresh));
        window->keptStagesFolder = QString::fromStdString(kept().string());
    }
    // Lies inside dir, so listing(dir.path()) shows it as the single entry "stages"; its files
    // need listing(kept()).
    fs::path kept() const { return dir.path() / "stages"; }
    // Dereferenced without a check: kStage has to remain a stage that parses.
    StageData stageData() const { return *parseStage(stageFileText(kStage)); }
    // A key pressed and let go; the window is made active again first, as a message box closed
    // leaves it to the window manager.
    void move(Qt::Key key) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyPress(window.get(), key);
        QTest::keyRelease(window.get(), key);
        refresh->untilStill();
    }
    // Gives back whether the stage started. A refused code tells its reason in a box, so the
    // answer is set up first, and the text can be read from lastMessage afterwards.
    bool paste(const std::string& code) {
        answerNextMessageBox();
        const bool started = window->pasteStageCodeText(QString::fromStdString(code));
        refresh->untilStill();
        return started;
    }

    TempDir dir;
    DrivenClock clock;
    DrivenRefresh* refresh = nullptr;
    std::unique_ptr<MainWindow> window;
};

TEST_F(StageCodeWindow, APastedStagePlaysAtOnceWritingNothingAndShowsTheirScore) {
    EXPECT_FALSE(window->copyStageCodeAction->isEnabled()) << "no stage on the title";
    EXPECT_FALSE(window->keepPastedStageAction->isEnabled());
    // Taken after the window has opened, so files written while opening count on both sides of the
    // comparison.
    const auto before = listing(dir.path());
    // Only the stage and a route go into the code, no score. The 997 expected below therefore has
    // to come from the route: R and D reach the stove, and the L after them changes nothing.
    ASSERT_TRUE(paste(encodeStageCode(stageData(), "RDL")));
    EXPECT_EQ(window->phase(), MainWindow::Phase::Waiting);
    // Row first, then column: the 'k' of "#@k.#" in row 1. It is still there, so their route has
    // not been played on the player's board.
    EXPECT_EQ(window->state().Board[1][2], tcKerosene);
    EXPECT_EQ(window->state().BestScore, -1) << "the best score is the player's own";
    EXPECT_EQ(window->theirScore(), 997);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("相手のスコア 997"))) << window->windowTitle().toStdString();
    ASSERT_EQ(window->notes().lines.size(), 1u);
    EXPECT_EQ(window->notes().lines[0], "相手のスコア: 997");
    EXPECT_TRUE(window->keepPastedStageAction->isEnabled());

    move(Qt::Key_Right);
    move(Qt::Key_Down);
    EXPECT_EQ(window->phase(), MainWindow::Phase::Ended);
    // A failed write would be told in a box; the finished game must not have raised one.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no write tried, none failed";
    EXPECT_EQ(listing(dir.path()), before);
}

TEST_F(StageCodeWindow, KeepWritesTheStageOnceAndPlaysItAsAnyStage) {
    ASSERT_TRUE(paste(encodeStageCode(stageData())));
    EXPECT_EQ(window->notes().lines.size(), 0u) << "no route, no score of theirs";
    answerNextMessageBox();
    const QString path = window->keepPastedStage();
    refresh->untilStill();
    // The name is worked out from the stage itself, which is how the same code pasted again can
    // lead to the file kept before.
    const std::string name = keptStageFileName(stageData());
    EXPECT_EQ(path.toStdString(), (kept() / name).string());
    EXPECT_TRUE(lastMessage.contains(path)) << lastMessage.toStdString();
    // The board and a bare line end, with no number between them: the stage has no best score yet.
    EXPECT_EQ(readFile(path.toStdString()), boardText(kStage) + "\r\n");
    EXPECT_EQ(window->session().stagePath(), path.toStdString());
    EXPECT_FALSE(window->keepPastedStageAction->isEnabled()) << "it is no pasted stage now";

    move(Qt::Key_Right);
    move(Qt::Key_Down);
    // The score and the replay may still be on their way to disk when the game ends; without this
    // wait the files could be read too early.
    window->finishWrites();
    // The score goes after the board on the same line, so the kept file now takes a best score
    // like a stage opened from disk.
    EXPECT_EQ(readFile(path.toStdString()), boardText(kStage) + "997\r\n");
    EXPECT_EQ(listing(kept()), (std::vector<std::string>{name, name + ".replay"}));

    // The same code again is the stage kept before: nothing new is written.
    ASSERT_TRUE(paste(encodeStageCode(stageData())));
    answerNextMessageBox();
    // The same path and an unchanged listing together show that no second copy was made under
    // another name.
    EXPECT_EQ(window->keepPastedStage(), path);
    EXPECT_EQ(listing(kept()), (std::vector<std::string>{name, name + ".replay"}));
}

// A game finished before Keep is the kept stage's first best score, with its replay.
TEST_F(StageCodeWindow, AGameFinishedBeforeKeepIsTheFirstBest) {
    // Their route is made longer than the player's on purpose: the replay checked below must hold
    // "RD", the moves played here, and not the eight from the code.
    ASSERT_TRUE(paste(encodeStageCode(stageData(), "RDLLLLLL")));
    move(Qt::Key_Right);
    move(Qt::Key_Down);
    ASSERT_EQ(window->phase(), MainWindow::Phase::Ended);
    EXPECT_TRUE(window->keepPastedStageAction->isEnabled());
    // The game has already ended, so this keep has to bring along the score and moves of a game
    // played before the file existed.
    answerNextMessageBox();
    const std::string path = window->keepPastedStage().toStdString();
    refresh->untilStill();
    EXPECT_EQ(readFile(path), boardText(kStage) + "997\r\n");
    EXPECT_EQ(readFile(path + ".replay"), formatReplay({"RD", 997, false}));
    EXPECT_EQ(window->state().BestScore, 997) << "the stage started from its file";
}

TEST_F(StageCodeWindow, AMangledCodeIsRefusedWithItsReasonAndNothingStarts) {
    std::string code = encodeStageCode(stageData());
    // Puts in a character that is sure to differ: a '7' becomes '8', and anything else becomes
    // '7'. The length stays the same, so the code is altered and not cut short.
    code[6] = code[6] == '7' ? '8' : '7';
    EXPECT_FALSE(paste(code));
    EXPECT_EQ(lastMessage, QStringLiteral("ステージコードが壊れています: 文字が変わっているか、抜けています"));
    // Not a stage code at all, which has its own reason, apart from a code with a changed
    // character. Just the start of the message is compared.
    EXPECT_FALSE(paste("hello"));
    EXPECT_TRUE(lastMessage.startsWith(QStringLiteral("ステージコードではありません"))) << lastMessage.toStdString();
    // Checked after both refusals, so neither may have left the title.
    EXPECT_EQ(window->phase(), MainWindow::Phase::Title);
}

// Copy takes the route that says most, and says which it took.
TEST_F(StageCodeWindow, CopyCarriesTheFinishedGameOrElseTheBestReplay) {
    const std::string path = dir.write("s.ST2", stageFileText(kStage));
    // A replay belongs to a stage by its name, the stage file's with ".replay" added, so both must
    // be written before the stage starts.
    dir.write("s.ST2.replay", formatReplay({"RD", 997, false}));
    window->startStage(QString::fromStdString(path));
    refresh->untilStill();
    ASSERT_TRUE(window->copyStageCodeAction->isEnabled());
    answerNextMessageBox();
    // No game has been finished in this window yet, so the route has to come from the replay on
    // disk.
    const QString best = window->copyStageCode();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), best);
    EXPECT_TRUE(lastMessage.contains(QStringLiteral("ベストスコアのルート付き"))) << lastMessage.toStdString();
    EXPECT_EQ(decodeStageCode(best.toStdString(), nullptr)->route, "RD");

    // Finishing a game changes what the next copy takes: the player's own route goes before the
    // saved best, even though both score 997.
    move(Qt::Key_Right);
    move(Qt::Key_Down);
    ASSERT_EQ(window->phase(), MainWindow::Phase::Ended);
    answerNextMessageBox();
    const QString own = window->copyStageCode();
    EXPECT_TRUE(lastMessage.contains(QStringLiteral("あなたのルート付き（スコア 997）"))) << lastMessage.toStdString();
    const auto shared = decodeStageCode(own.toStdString(), nullptr);
    ASSERT_TRUE(shared);
    // Compared with the window's own record of the moves and not with a fixed text, so the code
    // must carry just what was played.
    EXPECT_EQ(shared->route, window->route());
    EXPECT_EQ(shared->stage.cells, stageData().cells);
}

TEST_F(StageCodeWindow, TheEditorOpensAPastedCodeAsANewUnsavedStage) {
    window->openEditor();
    EditorWindow* editor = window->editor();
    ASSERT_NE(editor, nullptr);
    // No answer is set up for a box here, unlike for the copy and the refused code below: the test
    // counts on a good code opening without one.
    ASSERT_TRUE(editor->pasteStageCodeText(QString::fromStdString(encodeStageCode(stageData(), "RD"))));
    EXPECT_EQ(editor->edit().board(), stageData().cells);
    // Modified and without a path: the editor holds the stage as unsaved work, tied to no file it
    // could be written over.
    EXPECT_TRUE(editor->edit().modified());
    EXPECT_TRUE(editor->filePath().isEmpty());
    answerNextMessageBox();
    const QString code = editor->copyStageCode();
    EXPECT_EQ(decodeStageCode(code.toStdString(), nullptr)->stage.cells, stageData().cells);

    answerNextMessageBox();
    // The opening of a code with nothing after it. It is told as cut off, where "hello" in the
    // test above is told as no stage code.
    EXPECT_FALSE(editor->pasteStageCodeText(QStringLiteral("SL1-")));
    EXPECT_TRUE(lastMessage.startsWith(QStringLiteral("ステージコードが途中で切れています"))) << lastMessage.toStdString();
    EXPECT_EQ(editor->edit().board(), stageData().cells) << "a refused code changes nothing";
}

}  // namespace

int main(int argc, char** argv) { return slidora::test::runWindowTests(argc, argv); }
