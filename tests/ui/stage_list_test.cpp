// The stage list: its model (order, marks, proven best scores and their cache) and its window by keyboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMenu>
#include <QDir>
#include <QIcon>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include "stage/stage_index.h"
#include "platform/language.h"
#include "tests/core/board_fixture.h"
#include "ui/stage_list_model.h"
#include "ui/stage_list_window.h"

namespace slidora {
namespace {

using testing::TempDir;
using testing::boardText;
using testing::stageFileText;

// Lets queued answers arrive until the condition holds; false on timeout.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(5);
    }
    return true;
}

// Right: the stove ahead after three tiles. Best 997.
const std::vector<std::string> kEasy = {"", "#@...S#"};
// Right takes the bottle on the way to the stove: 1000 + 200 - 3.
const std::vector<std::string> kBottle = {"", "#@.b.S#"};
// One tile longer than the first: 996.
const std::vector<std::string> kLonger = {"", "#@....S#"};

BoardArray boardOf(const std::vector<std::string>& rows) {
    const std::string text = boardText(rows);
    BoardArray board{};
    for (int cell = 0; cell < kBoardSize * kBoardSize; ++cell) board[cell / kBoardSize][cell % kBoardSize] = text[cell] - '0';
    return board;
}

std::string indexLine(const std::string& file, const std::string& ja, const std::vector<std::string>& rows, int best) {
    StageIndexEntry e;
    e.file = file;
    e.titleJa = ja;
    e.titleEn = ja + " (en)";
    e.board = boardKey(boardOf(rows));
    e.bestScore = e.bestSuccessScore = best;
    return formatStageIndexLine(e) + "\n";
}

struct Folder {
    TempDir dir;
    std::shared_ptr<ProvenBestCache> cache = std::make_shared<ProvenBestCache>(path("cache/proven.tsv"));
    QString path(const std::string& name) const { return QString::fromStdString((dir.path() / name).string()); }
    QString folder() const { return QString::fromStdString(dir.path().string()); }
    void write(const std::string& name, const std::string& text) const { dir.write(name, text); }
    std::vector<std::string> files(const StageListModel& m) const {
        std::vector<std::string> names;
        for (int row = 0; row < m.rowCount(); ++row) names.push_back(m.stage(row).file.toStdString());
        return names;
    }
    QString cell(const StageListModel& m, int row, int column) const {
        return m.data(m.index(row, column)).toString();
    }
};

// An index that groups its stages in chapters names the chapter on each stage's second line, and its
// teaching line reaches the game only for the board it measured.
TEST(StageListModel, ShowsTheChapterAndFindsTheTeachingLineOfTheBoardTheIndexMeasured) {
    Folder f;
    StageIndexEntry e;
    e.file = "01-a.ST2";
    e.titleJa = "一番";
    e.titleEn = "First";
    e.board = boardKey(boardOf(kEasy));
    e.bestScore = e.bestSuccessScore = 997;
    e.chapterJa = "氷";
    e.chapterEn = "Ice";
    e.noteJa = "滑ろう";
    e.noteEn = "Slide";
    f.write("index.tsv", formatStageIndexLine(e) + "\n");
    f.write("01-a.ST2", stageFileText(kEasy));
    StageListModel m(f.folder(), f.cache);
    EXPECT_EQ(f.cell(m, 0, StageListModel::StageColumn).toStdString(), "1. 一番\n氷 · First");
    installLanguage(Language::English);
    EXPECT_EQ(f.cell(m, 0, StageListModel::StageColumn).toStdString(), "1. First\nIce · 01-a.ST2");
    installLanguage(Language::Japanese);

    const auto entry = indexEntryOf(f.path("01-a.ST2"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->noteEn, "Slide");
    f.write("01-a.ST2", stageFileText(kBottle));  // edited: another stage
    EXPECT_FALSE(indexEntryOf(f.path("01-a.ST2")));
    EXPECT_FALSE(indexEntryOf(f.path("02-none.ST2")));
}

TEST(StageListModel, ListsTheIndexInOrderThenOtherFilesByNameAndUnreadableOnesToo) {
    Folder f;
    f.write("index.tsv", "# the set\n" + indexLine("02-b.ST2", "二番", kBottle, 1197) + indexLine("01-a.ST2", "一番", kEasy, 997) +
                             indexLine("03-gone.ST2", "ない", kEasy, 997));
    f.write("01-a.ST2", stageFileText(kEasy));
    f.write("02-b.ST2", stageFileText(kBottle, "1197"));
    f.write("mine.ST2", stageFileText(kLonger));
    f.write("Another.st2", stageFileText(kLonger, "996"));
    f.write("notes.ST2", "not a stage at all\r\n");
    f.write("readme.txt", "ignored");
    QDir(f.folder()).mkdir(QStringLiteral("folder.ST2"));
    StageListModel m(f.folder(), f.cache);

    EXPECT_EQ(f.files(m), (std::vector<std::string>{"02-b.ST2", "01-a.ST2", "Another.st2", "folder.ST2", "mine.ST2", "notes.ST2"}));
    EXPECT_EQ(f.cell(m, 0, StageListModel::StageColumn).toStdString(), "1. 二番\n二番 (en)");
    EXPECT_EQ(f.cell(m, 4, StageListModel::StageColumn).toStdString(), "5. mine\nmine.ST2");
    EXPECT_EQ(f.cell(m, 0, StageListModel::PlayerBestColumn).toStdString(), "1197");
    EXPECT_EQ(f.cell(m, 1, StageListModel::PlayerBestColumn).toStdString(), "—");
    EXPECT_EQ(f.cell(m, 1, StageListModel::ProvenBestColumn).toStdString(), "997");  // from the index, at once
    for (int row : {3, 5}) {
        EXPECT_FALSE(m.stage(row).readable) << row;
        EXPECT_EQ(f.cell(m, row, StageListModel::MarkColumn).toStdString(), "読めません");
        EXPECT_EQ(f.cell(m, row, StageListModel::ProvenBestColumn).toStdString(), "—");
        EXPECT_NE(m.data(m.index(row, StageListModel::StageColumn), Qt::ToolTipRole).toString().indexOf(": "), -1);
    }
    const QIcon picture = m.data(m.index(1, StageListModel::StageColumn), Qt::DecorationRole).value<QIcon>();
    EXPECT_EQ(picture.availableSizes().value(0), QSize(StageListModel::kPictureSize, StageListModel::kPictureSize));
    EXPECT_TRUE(m.indexError().isEmpty());

    // In English: the English title, and the file under it; a stage outside the index keeps its name.
    installLanguage(Language::English);
    EXPECT_EQ(f.cell(m, 0, StageListModel::StageColumn).toStdString(), "1. 二番 (en)\n02-b.ST2");
    EXPECT_EQ(f.cell(m, 4, StageListModel::StageColumn).toStdString(), "5. mine\nmine.ST2");
    EXPECT_EQ(f.cell(m, 3, StageListModel::MarkColumn).toStdString(), "Unreadable");
    installLanguage(Language::Japanese);
}

TEST(StageListModel, ABrokenIndexListsEveryStageByName) {
    Folder f;
    f.write("index.tsv", "01-a.ST2\tonly three\tfields\n");
    f.write("b.ST2", stageFileText(kEasy));
    f.write("a.ST2", stageFileText(kEasy));
    StageListModel m(f.folder(), f.cache);
    EXPECT_EQ(f.files(m), (std::vector<std::string>{"a.ST2", "b.ST2"}));
    EXPECT_EQ(m.indexError().toStdString(), "1 行目: タブで区切った欄が 16 個必要ですが、3 個あります");
}

struct MarkCase {
    const char* name;
    std::int32_t playerBest;
    int bottles;
    std::optional<std::int32_t> proven;
    const char* mark;
    std::optional<bool> bestCleared = std::nullopt;  // from the replay
    bool bestHinted = false;                          // from the replay
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class Marks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(Marks, FollowThePlayersBest) {
    StageRow row;
    row.readable = true;
    row.playerBest = GetParam().playerBest;
    row.bottles = GetParam().bottles;
    row.proven = GetParam().proven;
    row.bestCleared = GetParam().bestCleared;
    row.bestHinted = GetParam().bestHinted;
    EXPECT_EQ(StageListModel::markOf(row).toStdString(), GetParam().mark);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Marks,
    ::testing::Values(MarkCase{"NeverFinished", -1, 0, 997, ""}, MarkCase{"Perfect", 997, 0, 997, "★"},
                      MarkCase{"PerfectCrush", 1311, 7, 1311, "★"}, MarkCase{"Cleared", 990, 0, 997, "クリア"},
                      MarkCase{"ClearedProvenUnknown", 990, 0, std::nullopt, "クリア"},
                      // Three bottles and a crush can make 585; only a clear makes more.
                      MarkCase{"CrushWithBottles", 585, 3, 1500, ""}, MarkCase{"ClearAtTheLine", 600, 3, 1500, "クリア"},
                      MarkCase{"CrushWithoutBottles", 0, 0, 997, "クリア"},
                      // Seven bottles: a crush makes at most 1385. A clear that left bottles can score
                      // less, and only its replay tells.
                      MarkCase{"ClearJustAboveTheCrushLine", 1386, 7, std::nullopt, "クリア"},
                      MarkCase{"ClearOrCrushUntold", 985, 7, std::nullopt, ""},
                      MarkCase{"ClearByItsReplay", 985, 7, std::nullopt, "クリア", true},
                      MarkCase{"CrushByItsReplay", 985, 7, std::nullopt, "", false},
                      // A best a hint helped to: told apart, and no star even at the proven best.
                      MarkCase{"PerfectWithAHint", 997, 0, 997, "クリア（ヒント）", true, true},
                      MarkCase{"PerfectCrushWithAHint", 1311, 7, 1311, "ヒント使用", false, true}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

// Seven bottles out of reach: the clear scores 997, which a crush with bottles could score too.
TEST(StageListModel, TheBestGamesReplayTellsAClearTheScoreCannot) {
    const std::vector<std::string> stage = {"", "#@...S#", "", "#bbbbbbb#"};
    struct Case {
        const char* name;
        const char* replay;  // nullptr: none
        const char* mark;
    };
    for (const Case& c : {Case{"none", nullptr, ""}, Case{"the clear", "R 997\r\n", "クリア"},
                          Case{"another score", "R 990\r\n", ""}, Case{"moves that do not make it", "L 997\r\n", ""},
                          Case{"not a replay", "garbage", ""}, Case{"the clear, with a hint", "R 997 hint\r\n", "クリア（ヒント）"},
                          Case{"moves that do not make it, with a hint", "L 997 hint\r\n", ""}}) {
        Folder f;
        f.write("mine.ST2", stageFileText(stage, "997"));
        if (c.replay) f.write("mine.ST2.replay", c.replay);
        f.cache->store(boardKey(boardOf(stage)), {997, false});  // searched, unproven: the replay alone tells
        const StageListModel m(f.folder(), f.cache);
        ASSERT_TRUE(waitUntil([&] { return !m.searching(); }));  // the replay is played in the background
        EXPECT_EQ(f.cell(m, 0, StageListModel::MarkColumn).toStdString(), c.mark) << c.name;
    }
}

// Opening plays no replay: however long the best game's replay, the list is there at once and the
// mark follows from the background.
TEST(StageListModel, OpeningWaitsForNoReplay) {
    const std::vector<std::string> stage = {"", "#@...S#", "", "#bbbbbbb#"};
    Folder f;
    f.write("mine.ST2", stageFileText(stage, "997"));
    f.write("mine.ST2.replay", "R 997\r\n");
    f.cache->store(boardKey(boardOf(stage)), {997, false});
    const StageListModel m(f.folder(), f.cache);
    EXPECT_TRUE(m.searching());
    EXPECT_EQ(m.stage(0).bestCleared, std::nullopt) << "played before the list was there";
    ASSERT_TRUE(waitUntil([&] { return !m.searching(); }));
    EXPECT_EQ(m.stage(0).bestCleared, true);
    EXPECT_EQ(f.cell(m, 0, StageListModel::MarkColumn).toStdString(), "クリア");
}

// A best game never comes back to a position (the detour would only cost tiles), so a replay of
// more slides than the index counts positions for its board proves nothing and is not played.
TEST(StageListModel, AReplayLongerThanTheStagesPositionsTellsNothing) {
    const std::vector<std::string> stage = {"", "#@..#", "###.#", "###S#", "", "#bbbbbbb#"};  // RD: a clear, 997
    for (const auto& [positions, mark] : {std::pair<std::uint64_t, const char*>{1, ""}, {2, "クリア"}}) {
        SCOPED_TRACE(positions);
        Folder f;
        StageIndexEntry e;
        e.file = "01-a.ST2";
        e.titleJa = e.titleEn = "a";
        e.board = boardKey(boardOf(stage));
        e.bestScore = e.bestSuccessScore = 1000;  // no star: the mark is the replay's alone
        e.positions = positions;
        f.write("index.tsv", formatStageIndexLine(e) + "\n");
        f.write("01-a.ST2", stageFileText(stage, "997"));
        f.write("01-a.ST2.replay", "RD 997\r\n");
        const StageListModel m(f.folder(), f.cache);
        ASSERT_TRUE(waitUntil([&] { return !m.searching(); }));
        EXPECT_EQ(f.cell(m, 0, StageListModel::MarkColumn).toStdString(), mark);
    }
}

// An open field strewn with bottles and snowmen: its bounded search takes far longer than a test.
std::vector<std::string> busyRows(unsigned seed) {
    std::vector<std::string> rows(kBoardSize, std::string(kBoardSize, '.'));
    std::srand(seed);
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            if (r == 0 || c == 0 || r == kBoardSize - 1 || c == kBoardSize - 1 || std::rand() % 100 < 10) rows[r][c] = '#';
    const auto place = [&](char tile, int count) {
        for (int placed = 0; placed < count;) {
            char& cell = rows[1 + std::rand() % (kBoardSize - 2)][1 + std::rand() % (kBoardSize - 2)];
            if (cell != '.') continue;
            cell = tile;
            ++placed;
        }
    };
    place('b', 60);
    place('m', 12);
    place('S', 1);
    place('@', 1);
    return rows;
}

// A list closed stops what only it waited for; lists open together share one search of a stage,
// and reopening never piles searches up.
TEST(StageListModel, SearchesOncePerStageAndStopWhenNobodyWaits) {
    Folder f;
    f.write("busy.ST2", stageFileText(busyRows(7)));
    StageWork& work = StageWork::shared();
    work.waitIdle();
    const std::uint64_t before = work.started();
    {
        StageListModel first(f.folder(), f.cache), second(f.folder(), f.cache);
        ASSERT_TRUE(first.searching());
        ASSERT_TRUE(second.searching());
        EXPECT_EQ(work.pending(), 1u);
        ASSERT_TRUE(waitUntil([&] { return work.started() == before + 1; }));
    }
    // Both gone: the search under way is stopped, not finished, and nothing is learnt from it.
    work.waitIdle();
    EXPECT_FALSE(f.cache->find(boardKey(boardOf(busyRows(7)))));
    for (int cycle = 0; cycle < 8; ++cycle) {
        StageListModel list(f.folder(), f.cache);
        // At most the search of the list before, still noticing its stop, and this list's.
        EXPECT_LE(work.pending(), 2u) << "cycle " << cycle;
    }
    work.waitIdle();
    EXPECT_EQ(work.pending(), 0u);
    EXPECT_FALSE(f.cache->find(boardKey(boardOf(busyRows(7)))));
}

TEST(StageListModel, SearchesThePlayersStagesInTheBackgroundAndKeepsTheAnswer) {
    Folder f;
    f.write("mine.ST2", stageFileText(kBottle));
    {
        StageListModel m(f.folder(), f.cache);
        EXPECT_EQ(f.cell(m, 0, StageListModel::ProvenBestColumn).toStdString(), "?");
        ASSERT_TRUE(waitUntil([&] { return !m.searching(); }));
        EXPECT_EQ(f.cell(m, 0, StageListModel::ProvenBestColumn).toStdString(), "1197");
    }
    // A new list, from a new cache object reading the same file: known at once, nothing searched.
    StageListModel again(f.folder(), std::make_shared<ProvenBestCache>(f.cache->path()));
    EXPECT_FALSE(again.searching());
    EXPECT_EQ(f.cell(again, 0, StageListModel::ProvenBestColumn).toStdString(), "1197");

    // An edited board is a new stage: "?" until its own search is done.
    f.write("mine.ST2", stageFileText(kLonger, "1197"));
    again.refresh();
    EXPECT_EQ(f.cell(again, 0, StageListModel::ProvenBestColumn).toStdString(), "?");
    ASSERT_TRUE(waitUntil([&] { return !again.searching(); }));
    EXPECT_EQ(f.cell(again, 0, StageListModel::ProvenBestColumn).toStdString(), "996");
}

// The hero slides to and fro between two pillars, the stove out of reach: no game can end. That is
// settled, unlike "?", and kept like any other answer.
TEST(StageListModel, AStageNoGameCanEndIsSettledAndKept) {
    Folder f;
    f.write("mine.ST2", stageFileText({"", "#@..#", "", "#S#"}));
    {
        StageListModel m(f.folder(), f.cache);
        ASSERT_TRUE(waitUntil([&] { return !m.searching(); }));
        EXPECT_EQ(f.cell(m, 0, StageListModel::ProvenBestColumn).toStdString(), "—");
        EXPECT_NE(m.data(m.index(0, StageListModel::ProvenBestColumn), Qt::ToolTipRole).toString(), m.stage(0).file);
    }
    StageListModel again(f.folder(), std::make_shared<ProvenBestCache>(f.cache->path()));
    EXPECT_FALSE(again.searching());
    EXPECT_EQ(f.cell(again, 0, StageListModel::ProvenBestColumn).toStdString(), "—");
    EXPECT_EQ(knownProvenBest(f.path("mine.ST2"), *f.cache), std::nullopt);
}

TEST(StageListModel, AnIndexStageWhoseBoardWasEditedIsSearchedAnew) {
    Folder f;
    f.write("index.tsv", indexLine("01-a.ST2", "一番", kEasy, 997));
    f.write("01-a.ST2", stageFileText(kBottle));
    StageListModel m(f.folder(), f.cache);
    EXPECT_EQ(f.cell(m, 0, StageListModel::ProvenBestColumn).toStdString(), "?");
    ASSERT_TRUE(waitUntil([&] { return !m.searching(); }));
    EXPECT_EQ(f.cell(m, 0, StageListModel::ProvenBestColumn).toStdString(), "1197");
}

TEST(StageListModel, ACacheThatCannotBeWrittenCostsOnlyASearch) {
    Folder f;
    f.write("mine.ST2", stageFileText(kEasy));
    f.write("blocked", "a file where the cache folder should be");
    auto cache = std::make_shared<ProvenBestCache>(f.path("blocked/proven.tsv"));
    QString error;
    EXPECT_FALSE(cache->store("0123456789abcdef", {5, true}, &error));
    EXPECT_FALSE(error.isEmpty());
    StageListModel m(f.folder(), cache);
    ASSERT_TRUE(waitUntil([&] { return !m.searching(); }));
    EXPECT_EQ(f.cell(m, 0, StageListModel::ProvenBestColumn).toStdString(), "997");
}

TEST(StageListModel, ACacheFileWithBrokenLinesKeepsTheGoodOnes) {
    Folder f;
    f.write("cache.tsv", "# c\n0123456789abcdef\t12\t1\nshort\t1\t1\n0123456789abcdee\tx\t1\n0123456789abcded\t-7\t0\n");
    ProvenBestCache cache(f.path("cache.tsv"));
    ASSERT_TRUE(cache.find("0123456789abcdef"));
    EXPECT_EQ(cache.find("0123456789abcdef")->score, 12);
    EXPECT_FALSE(cache.find("0123456789abcdee"));
    ASSERT_TRUE(cache.find("0123456789abcded"));
    EXPECT_FALSE(cache.find("0123456789abcded")->proven);
}

TEST(KnownProvenBest, ComesFromTheIndexForItsBoardElseFromTheCacheAndIsNeverSearched) {
    Folder f;
    f.write("index.tsv", indexLine("01-a.ST2", "一番", kEasy, 997));
    f.write("01-a.ST2", stageFileText(kEasy, "5"));
    f.write("mine.ST2", stageFileText(kBottle));
    EXPECT_EQ(knownProvenBest(f.path("01-a.ST2"), *f.cache), 997);
    EXPECT_EQ(knownProvenBest(f.path("mine.ST2"), *f.cache), std::nullopt);
    ASSERT_TRUE(f.cache->store(boardKey(boardOf(kBottle)), {1197, true}));
    EXPECT_EQ(knownProvenBest(f.path("mine.ST2"), *f.cache), 1197);
    // Edited, the indexed stage is no longer the one the index measured.
    f.write("01-a.ST2", stageFileText(kLonger));
    EXPECT_EQ(knownProvenBest(f.path("01-a.ST2"), *f.cache), std::nullopt);
    EXPECT_EQ(knownProvenBest(f.path("none.ST2"), *f.cache), std::nullopt);
}

class StageListWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.write("index.tsv", indexLine("01-a.ST2", "一番", kEasy, 997) + indexLine("02-b.ST2", "二番", kBottle, 1197));
        f.write("01-a.ST2", stageFileText(kEasy, "997"));
        f.write("02-b.ST2", stageFileText(kBottle));
        f.write("mine.ST2", stageFileText(kLonger, "990"));
    }
    Folder f;
};

TEST_F(StageListWindowTest, StartsOnTheFirstStageNotFinishedAndChoosesByKeyboard) {
    StageListWindow window(f.folder(), f.cache);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle().toStdString(), "ステージ選択");
    EXPECT_TRUE(window.List->hasFocus());
    EXPECT_EQ(window.List->currentIndex().row(), 1);
    QTest::keyClick(window.List, Qt::Key_Down);
    QTest::keyClick(window.List, Qt::Key_Return);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.chosen(), f.path("mine.ST2"));
}

TEST_F(StageListWindowTest, EscapeClosesWithoutAChoice) {
    StageListWindow window(f.folder(), f.cache);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(window.List, Qt::Key_Up);
    QTest::keyClick(window.List, Qt::Key_Escape);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_TRUE(window.chosen().isEmpty());
}

TEST_F(StageListWindowTest, ADoubleClickChoosesToo) {
    StageListWindow window(f.folder(), f.cache);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect first = window.List->visualRect(window.model().index(0, StageListModel::StageColumn));
    // A double-click is a press, a release, then the second press.
    QTest::mouseClick(window.List->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(window.List->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(window.chosen(), f.path("01-a.ST2"));
}

TEST_F(StageListWindowTest, HomeAndEndGoToTheFirstAndTheLastStage) {
    StageListWindow window(f.folder(), f.cache);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(window.List, Qt::Key_End);
    EXPECT_EQ(window.List->currentIndex().row(), 2);
    QTest::keyClick(window.List, Qt::Key_Home);
    EXPECT_EQ(window.List->currentIndex().row(), 0);
}

// Every mark shows whole in either language, and a row without a picture keeps its title in line.
TEST_F(StageListWindowTest, MarksFitAndTitlesLineUp) {
    f.write("notes.ST2", "not a stage at all\r\n");
    for (const Language language : {Language::Japanese, Language::English}) {
        installLanguage(language);
        StageListWindow window(f.folder(), f.cache);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(waitUntil([&] { return !window.model().searching(); }));
        const StageListModel& m = window.model();
        ASSERT_EQ(f.cell(m, 3, StageListModel::MarkColumn), StageListModel::marks().constLast());
        // What the view itself needs for the marks on show: the unreadable one, the star and the clear.
        const QAbstractItemView* view = window.List;  // the table keeps this one protected
        EXPECT_GE(window.List->columnWidth(StageListModel::MarkColumn), view->sizeHintForColumn(StageListModel::MarkColumn));
        const QIcon blank = m.data(m.index(3, StageListModel::StageColumn), Qt::DecorationRole).value<QIcon>();
        EXPECT_EQ(blank.availableSizes().value(0), QSize(StageListModel::kPictureSize, StageListModel::kPictureSize));
        const QString dir = qEnvironmentVariable("SLIDORA_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            window.grab().save(QDir(dir).filePath(language == Language::English ? QStringLiteral("stage-list-marks-en.png")
                                                                                 : QStringLiteral("stage-list-marks-ja.png")));
    }
    installLanguage(Language::Japanese);
}

TEST_F(StageListWindowTest, ShowsClearedPerfectAndUnplayedStages) {
    StageListWindow window(f.folder(), f.cache);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitUntil([&] { return !window.model().searching(); }));
    const StageListModel& m = window.model();
    EXPECT_EQ(f.cell(m, 0, StageListModel::MarkColumn).toStdString(), "★");
    EXPECT_EQ(f.cell(m, 1, StageListModel::MarkColumn).toStdString(), "");
    EXPECT_EQ(f.cell(m, 2, StageListModel::MarkColumn).toStdString(), "クリア");
    const QString dir = qEnvironmentVariable("SLIDORA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) window.grab().save(QDir(dir).filePath(QStringLiteral("stage-list.png")));
}

// The list tells the player's progress over the whole set, and what a search stopped at its bound
// knows: the bound no game exceeds and the best it found (an older answer, without its bound, the best
// found alone), never "?" once the search is done.
TEST(StageListWindow, ShowsTheTotalsAndWhatABoundedSearchFound) {
    Folder f;
    f.write("index.tsv", indexLine("01-a.ST2", "一番", kEasy, 997) + indexLine("02-b.ST2", "二番", kBottle, 1197));
    f.write("01-a.ST2", stageFileText(kEasy, "997"));   // ★
    f.write("02-b.ST2", stageFileText(kBottle));        // never played
    f.write("mine.ST2", stageFileText(kLonger, "990"));  // a clear by its score
    f.write("older.ST2", stageFileText(busyRows(7)));
    f.cache->store(boardKey(boardOf(kLonger)), {990, false, false, 1500});
    f.cache->store(boardKey(boardOf(busyRows(7))), {640, false});
    // Read back from the file as a new list would.
    auto cache = std::make_shared<ProvenBestCache>(f.cache->path());
    StageListWindow window(f.folder(), cache);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitUntil([&] { return !window.model().searching(); }));
    const StageListModel& m = window.model();
    EXPECT_EQ(f.cell(m, 2, StageListModel::ProvenBestColumn).toStdString(), "≤ 1500、990 点を発見");
    EXPECT_EQ(f.cell(m, 3, StageListModel::ProvenBestColumn).toStdString(), "640 点を発見");
    EXPECT_EQ(window.Totals->text().toStdString(), "クリア 2 / ★ 1 / 全 4 ステージ");
    EXPECT_EQ(window.List->currentIndex().row(), 1) << "the first stage not cleared";
    // Boards large enough to tell their tiles apart, several in view at once.
    EXPECT_GE(StageListModel::kPictureSize, 160);
    EXPECT_GE(window.List->viewport()->height(), 3 * (StageListModel::kPictureSize + 6));
    const QString dir = qEnvironmentVariable("SLIDORA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) window.grab().save(QDir(dir).filePath(QStringLiteral("stage-list-totals.png")));
}

}  // namespace
}  // namespace slidora

namespace slidora {
namespace {

// After the set's last stage the list opens with what the whole set came to over it, following the
// marks as they settle; opened otherwise, it has no such banner.
TEST(StageListWindow, OpensAfterTheSetWithItsSummaryOverTheList) {
    Folder f;
    f.write("index.tsv", indexLine("01-a.ST2", "一番", kEasy, 997) + indexLine("02-b.ST2", "二番", kBottle, 1197));
    f.write("01-a.ST2", stageFileText(kEasy, "997"));   // ★
    f.write("02-b.ST2", stageFileText(kBottle));        // never played
    f.write("mine.ST2", stageFileText(kLonger, "990"));  // a clear by its score
    StageListWindow plain(f.folder(), f.cache);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    EXPECT_FALSE(plain.SetSummary->isVisible());

    StageListWindow window(f.folder(), f.cache);
    window.showSetSummary();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitUntil([&] { return !window.model().searching(); }));
    EXPECT_TRUE(window.SetSummary->isVisible());
    EXPECT_LT(window.SetSummary->geometry().bottom(), window.List->geometry().top());
    EXPECT_EQ(window.SetSummary->text().toStdString(),
              "最後のステージまで遊びました！\nクリア 2 / 3、★ 1、合計スコア " + std::to_string(997 + 990));
    const QString dir = qEnvironmentVariable("SLIDORA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) window.grab().save(QDir(dir).filePath(QStringLiteral("stage-list-after-set.png")));
}

// Stages dropped on the window: exactly those, each once, in their folder's order with what its
// index says; a second folder's after the first's.
TEST(StageListModel, ListsExactlyTheFilesGivenInTheirFoldersOrder) {
    Folder f;
    for (const char* folder : {"pack", "other"}) ASSERT_TRUE(QDir().mkpath(f.path(folder)));
    f.write("pack/index.tsv", indexLine("02-b.ST2", "二番", kBottle, 1197) + indexLine("01-a.ST2", "一番", kEasy, 997));
    f.write("pack/01-a.ST2", stageFileText(kEasy));
    f.write("pack/02-b.ST2", stageFileText(kBottle));
    f.write("pack/03-left-out.ST2", stageFileText(kLonger));
    f.write("other/z.ST2", stageFileText(kLonger, "990"));
    f.write("other/notes.txt", "not a stage\r\n");
    const QStringList files = {f.path("other/z.ST2"), f.path("pack/01-a.ST2"), f.path("pack/02-b.ST2"),
                               f.path("other/notes.txt"), f.path("pack/01-a.ST2")};
    StageListModel m(files, f.cache);
    // A file of another name goes after its folder's stages, unreadable as a stage.
    EXPECT_EQ(f.files(m), (std::vector<std::string>{"z.ST2", "notes.txt", "02-b.ST2", "01-a.ST2"}));
    EXPECT_EQ(m.stage(0).path, f.path("other/z.ST2"));
    EXPECT_FALSE(m.stage(1).readable);
    EXPECT_EQ(f.cell(m, 2, StageListModel::StageColumn).toStdString(), "3. 二番\n二番 (en)");
    EXPECT_EQ(f.cell(m, 3, StageListModel::ProvenBestColumn).toStdString(), "997");
    m.refresh();  // a game played: read again, still those files
    EXPECT_EQ(m.rowCount(), 4);
}

TEST_F(StageListWindowTest, OpensWhereThePlayerLastChoseAStageInTheFolder) {
    const struct {
        const char* startAt;
        int row;
    } cases[] = {{"mine.ST2", 2}, {"01-a.ST2", 0}, {"gone.ST2", 1}, {"", 1}};
    for (const auto& c : cases) {
        StageListWindow window(StageListRequest{f.folder(), {}, QString::fromUtf8(c.startAt), {}, {}}, f.cache);
        EXPECT_EQ(window.List->currentIndex().row(), c.row) << c.startAt;
    }
}

// "フォルダを開く…" and "最近のフォルダ" leave the list with the folder to list instead; a cancelled
// folder dialog leaves the list open.
TEST_F(StageListWindowTest, AnotherFolderIsChosenFromTheList) {
    const QString other = f.path("other");
    QDir().mkpath(other);
    StageListWindow window(StageListRequest{f.folder(), {}, {}, {other, f.folder()}, {}}, f.cache);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.OpenFolderButton->text().toStdString(), "フォルダを開く…");
    EXPECT_EQ(window.RecentButton->text().toStdString(), "最近のフォルダ");
    ASSERT_TRUE(window.RecentButton->isEnabled());
    const QList<QAction*> recent = window.RecentButton->menu()->actions();
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent[0]->text(), other);

    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        sawDialog = dialog != nullptr;
        if (dialog) dialog->reject();
    });
    window.OpenFolderButton->click();
    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.folderToOpen().isEmpty());

    recent[0]->trigger();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.folderToOpen(), other);
    EXPECT_TRUE(window.chosen().isEmpty());

    StageListWindow none(f.folder(), f.cache);
    EXPECT_FALSE(none.RecentButton->isEnabled());
}

}  // namespace
}  // namespace slidora
