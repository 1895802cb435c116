// The Game menu's made stages on the main window: made in the background, played at once with
// their proven best as the target, kept in the player's folder under a name that says what they are.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/main_window.h"
#include "app/random_stage_menu.h"
#include "stage/stage_file.h"
#include "tests/app/driven_window.h"
#include "ui/random_stage_dialog.h"
#include "tests/app/window_test_support.h"

namespace fs = std::filesystem;
using namespace slidora;
using namespace slidora::test;

namespace {

// Opened in binary, so the \r\n endings of a stage file come through unchanged for exact
// comparison. A file that cannot be opened reads as an empty string, not as an error.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts by the exact extension, capitals included, and does not go down into subfolders. The
// folder must exist, as directory_iterator throws otherwise.
int stageFiles(const fs::path& folder) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(folder)) n += entry.path().extension() == ".ST2";
    return n;
}

using test::answerNextMessageBox;
using test::lastMessage;

// Waits for the background maker, a few seconds at most.
template <typename Done>
bool waitFor(Done done) {
    // qWait runs the event loop between looks, so signals and timers on this thread still get
    // through; a plain sleep would hold them up. 1500 rounds of 10 ms give up after about 15
    // seconds.
    for (int i = 0; i < 1500 && !done(); ++i) QTest::qWait(10);
    // Asked once more, so that a result arriving in the last wait still counts.
    return done();
}

// A scratch folder for one test. The process id in its name keeps test programs running side by
// side apart, but two Folders alive in one process would share the same path, and the second would
// empty the first.
struct Folder {
    Folder() : path(fs::temp_directory_path() / ("slidora-random-" + std::to_string(::getpid()))) {
        // An earlier run that ended without its destructor may have left files under the same
        // process id; they would upset the file counts and the "-2" names.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
};

class RandomStageTest : public ::testing::Test {
protected:
    // The order matters: the menu can be found only once the window exists, and keepInto must come
    // before a test keeps a stage, so that the file lands in the scratch folder.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openDrivenWindow(clock, (folder.path / "slidora.ini").string(), 60.0, window, refresh));
        menu = window->findChild<RandomStageMenu*>();
        ASSERT_NE(menu, nullptr);
        menu->keepInto(QString::fromStdString(folder.path.string()));
    }
    // Closes the window while the clock and the folder still exist. The menu belongs to the
    // window, so its pointer must not be used after this.
    void TearDown() override { window.reset(); }

    // Makes a stage as the menu does and lets its start delay pass.
    void play(const RandomStageRequest& request, bool today = false) {
        // Returns while the maker is still at work. making() also turns false when nothing was
        // made, hence the separate look at madeStage(). A failed ASSERT here leaves only this
        // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        menu->makeAndPlay(request, today);
        ASSERT_TRUE(waitFor([&] { return !menu->making(); }));
        ASSERT_TRUE(menu->madeStage().has_value());
        refresh->untilStill();
    }

    // Declared first and so destroyed last, after the window and the clock that were set up over
    // it.
    Folder folder;
    DrivenClock clock;
    DrivenRefresh* refresh = nullptr;
    std::unique_ptr<MainWindow> window;
    RandomStageMenu* menu = nullptr;
};

TEST_F(RandomStageTest, MadeStagePlaysAtOnceWithItsTargetAndWritesNothing) {
    const RandomStageRequest request{12345, Difficulty::Easy, StageSize::Small};
    EXPECT_FALSE(menu->keepAction->isEnabled()) << "nothing made yet";
    ASSERT_NO_FATAL_FAILURE(play(request));
    // A copy, so the comparisons after the retry and after each keep do not depend on what the
    // menu holds by then.
    const RandomStage made = *menu->madeStage();
    // The same request is made a second time here, outside the menu: equal boards show that the
    // request alone decides the stage.
    EXPECT_EQ(made.board, generateRandomStage(request)->board) << "the menu makes what the seed makes";
    EXPECT_EQ(window->state().StageBoard, made.board);
    EXPECT_EQ(window->session().screenMemo().ProvenBest, made.bestScore);
    EXPECT_EQ(window->phase(), PlayPhase::Waiting);
    // An ASSERT, as the two lines are indexed right after it.
    ASSERT_EQ(window->notes().lines.size(), 2u);
    EXPECT_EQ(window->notes().lines[0], "やさしい・小 #12345");
    EXPECT_EQ(window->notes().lines[1], "目標 / Target: " + std::to_string(made.bestScore));
    EXPECT_TRUE(window->windowTitle().endsWith("やさしい・小 #12345")) << window->windowTitle().toStdString();
    EXPECT_TRUE(window->session().stagePath().empty());
    EXPECT_EQ(stageFiles(folder.path), 0) << "a test play writes no stage";

    // Retry plays it again, the target still there.
    window->retry();
    refresh->untilStill();
    EXPECT_EQ(window->state().StageBoard, made.board);
    EXPECT_EQ(window->session().screenMemo().ProvenBest, made.bestScore);

    // Kept twice: the second copy takes the next free name, the first stays whole.
    for (const char* name : {"random-easy-small-12345.ST2", "random-easy-small-12345-2.ST2"}) {
        ASSERT_TRUE(window->session().can(PlayCommand::StartStage));
        // Through the Game menu's one "ステージを保存(&W)", which keeps a pasted stage as well.
        ASSERT_TRUE(window->keepPastedStageAction->isEnabled());
        // Set up before the trigger, because the box comes up while the action is still running;
        // its text is then in lastMessage.
        answerNextMessageBox();
        window->keepPastedStageAction->trigger();
        EXPECT_EQ(menu->keptPath().toStdString(), (folder.path / name).string());
        EXPECT_TRUE(lastMessage.contains(QString::fromUtf8(name))) << lastMessage.toStdString();
        // Read back through the parser, so the file is shown to be a whole stage and not just a
        // file of the right name.
        const auto kept = parseStage(read(folder.path / name));
        ASSERT_TRUE(kept.has_value()) << name;
        EXPECT_EQ(kept->cells, made.board);
        EXPECT_EQ(kept->bestScore, -1) << "never finished yet";
    }
}

TEST_F(RandomStageTest, TodaysStageIsTodaysDateAtMediumAndKeptByItsDate) {
    // Taken once, so the request, the expected note and the expected file name speak of the same
    // day even if midnight passes during the test.
    const QDate today = QDate::currentDate();
    ASSERT_NO_FATAL_FAILURE(play(todaysStageRequest(today.year(), today.month(), today.day()), true));
    EXPECT_EQ(menu->madeStage()->board, generateRandomStage(todaysStageRequest(today.year(), today.month(), today.day()))->board);
    EXPECT_EQ(window->notes().lines[0], "今日のステージ " + today.toString(Qt::ISODate).toStdString());
    answerNextMessageBox();
    menu->keepStage();
    EXPECT_TRUE(fs::exists(folder.path / todaysStageFileName(today.year(), today.month(), today.day())));
}

// A slower one (seed 11 takes a second or two at expert, large) shows its progress, and Cancel ends it.
TEST_F(RandomStageTest, ProgressShowsAndCancelLeavesTheGameAsItWas) {
    // No delay before the dialog, so the test does not depend on how long this machine takes over
    // the stage.
    menu->showProgressAfter(0);
    // Called directly and not through play(), which would wait until the making is over and leave
    // nothing to cancel.
    menu->makeAndPlay({11, Difficulty::Expert, StageSize::Large});
    EXPECT_TRUE(menu->making());
    EXPECT_FALSE(menu->newAction->isEnabled()) << "one stage made at a time";
    QProgressDialog* progress = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // Looked up anew in each round, as the dialog may not be there at first. The label is
        // matched by a part of it, so "候補 10" would do as well as "候補 1".
        progress = window->findChild<QProgressDialog*>();
        return progress && progress->isVisible() && progress->labelText().contains("候補 1");
    })) << "the candidate under way is told";
    QPushButton* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_FALSE(menu->making());
    // Time for a late result from the background to arrive after the cancel; if it were still
    // taken, the checks below would find a made stage or a phase other than Title.
    QTest::qWait(200);
    EXPECT_FALSE(menu->madeStage().has_value());
    EXPECT_EQ(window->phase(), PlayPhase::Title);
    EXPECT_FALSE(menu->keepAction->isEnabled());
}

// The stage on screen is no longer the made one (the editor's test play, another stage): nothing to keep.
TEST_F(RandomStageTest, KeepOffersOnlyTheMadeStageOnScreen) {
    ASSERT_NO_FATAL_FAILURE(play({1, Difficulty::Easy, StageSize::Small}));
    QMenu* game = window->menuBar()->actions().front()->menu();
    // No menu is opened in the test, so the signal that comes before its showing is sent by hand;
    // the keep action is brought up to date on it.
    emit game->aboutToShow();
    EXPECT_TRUE(menu->keepAction->isEnabled());
    // Seed 2 gives another stage than the one just made from seed 1. It goes through the file
    // format and back to become the StageData that playUnsaved takes.
    StageData other = *parseStage(randomStageFileContent(generateRandomStage({2, Difficulty::Easy, StageSize::Small})->board));
    window->playUnsaved(other);
    refresh->untilStill();
    emit game->aboutToShow();
    EXPECT_FALSE(menu->keepAction->isEnabled());
    // Called past the disabled action: keepStage itself must also decline when the made stage is
    // no longer on screen.
    menu->keepStage();
    EXPECT_FALSE(fs::exists(folder.path / "random-easy-small-1.ST2"));
}

TEST(KeepStageInPlayerFolder, NeverOverwritesAndSaysWhyItFails) {
    Folder folder;
    BoardArray board{};
    // Pillars everywhere but for a start at row 5, column 5 and a lit stove right beside it.
    for (auto& row : board) row.fill(tcPillar);
    board[5][5] = tcStart;
    board[5][6] = tcLitStove;
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the keep looks for a free name.
    std::ofstream(folder.path / "mine.ST2", std::ios::binary) << "someone else's";
    QString error;
    const auto path = keepStageInPlayerFolder(board, "mine.ST2", &error, QString::fromStdString(folder.path.string()));
    ASSERT_TRUE(path.has_value()) << error.toStdString();
    EXPECT_EQ(path->toStdString(), (folder.path / "mine-2.ST2").string());
    EXPECT_EQ(read(folder.path / "mine.ST2"), "someone else's");
    EXPECT_EQ(read(folder.path / "mine-2.ST2"), randomStageFileContent(board));

    // A link in the name's place is a name taken, never written through.
    fs::create_symlink(folder.path / "target.txt", folder.path / "linked.ST2");
    // target.txt does not exist, so the link points nowhere. A check that follows links would take
    // the name for free, and the write would then create target.txt; the last check of this part
    // looks for that.
    const auto beside = keepStageInPlayerFolder(board, "linked.ST2", &error, QString::fromStdString(folder.path.string()));
    ASSERT_TRUE(beside.has_value());
    EXPECT_EQ(beside->toStdString(), (folder.path / "linked-2.ST2").string());
    EXPECT_FALSE(fs::exists(folder.path / "target.txt"));

    // The folder "gone" was not created, so the keep has to fail, and its message must name the
    // place.
    const auto missing = keepStageInPlayerFolder(board, "x.ST2", &error, QString::fromStdString((folder.path / "gone").string()));
    EXPECT_FALSE(missing.has_value());
    EXPECT_TRUE(error.contains("gone")) << error.toStdString();
}

TEST(RandomStageDialogFields, AskForWhatTheyShowAndRefuseANonNumber) {
    RandomStageDialog dialog(424242);
    EXPECT_EQ(dialog.seedField->text(), "424242");
    dialog.choose(Difficulty::Hard, StageSize::Large);
    auto request = dialog.request();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->seed, 424242u);
    EXPECT_EQ(request->difficulty, Difficulty::Hard);
    EXPECT_EQ(request->size, StageSize::Large);
    // 2^64 - 1, the largest seed 64 bits can hold; it must come through whole, without passing
    // through a signed or floating type.
    dialog.seedField->setText("18446744073709551615");
    ASSERT_TRUE(dialog.request().has_value());
    EXPECT_EQ(dialog.request()->seed, 18446744073709551615u);
    EXPECT_TRUE(dialog.okButton->isEnabled());
    // An empty field, and one more than the largest seed, which must be refused and not wrap round
    // to 0. request() and the OK button have to agree on both.
    for (const char* bad : {"", "18446744073709551616"}) {
        dialog.seedField->setText(bad);
        EXPECT_FALSE(dialog.request().has_value()) << bad;
        EXPECT_FALSE(dialog.okButton->isEnabled()) << bad;
    }
}

}  // namespace

int main(int argc, char** argv) { return slidora::test::runWindowTests(argc, argv); }
