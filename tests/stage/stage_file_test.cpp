// The stage file: what the loader makes of every kind of file, and that saving never loses a stage.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "stage/best_score.h"
#include "core/game.h"
#include "tests/files/in_child.h"

namespace fs = std::filesystem;
using namespace slidora;

namespace {

// A game's stage file kept with a best score, as after a settlement; true when written.
bool save(const Game& game, std::int32_t score) { return BestScoreFiles().keep(stageWriteOf(game, score)).written; }

// A game and what the player was told about its stage file.
struct TellingGame {
    Game game;
    BestScoreFiles files;
    std::vector<std::string> errors;
    bool save(std::int32_t score) {
        const BestScoreKept kept = files.keep(stageWriteOf(game, score));
        if (!kept.message.empty()) errors.push_back(kept.message);
        return kept.written;
    }
};

// A closed board: pillars around, floor inside, a start at (1, 1).
std::string ringBoard() {
    std::string board;
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            board += (r == 0 || r == 21 || c == 0 || c == 21) ? '9' : '3';
    board[kBoardSize * 1 + 1] = '0';
    return board;
}

std::string setCell(std::string board, int row, int column, char code) {
    board[kBoardSize * row + column] = code;
    return board;
}

class StageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("slidora-stage-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir;
};

struct ScoreCase {
    const char* name;
    std::string tail;  // what follows the 484 board digits
    std::int32_t best;
};

}  // namespace

TEST(StageReader, BestScoreField) {
    const std::string board = ringBoard();
    const ScoreCase cases[] = {
        {"never finished", "\r\n", -1},
        {"positive", "350\r\n", 350},
        {"negative", "-120\r\n", -120},
        {"no final line break", "350", 350},
        {"lf only", "350\n", 350},
        {"cr only", "350\r", 350},
        {"leading blanks", "  77\r\n", 77},
        {"plus sign", "+5\r\n", 5},
        {"second empty line", "350\r\n\r\n", -1},
        {"trailing blank", "350 \r\n", -1},
        {"letters", "12a\r\n", -1},
        {"sign alone", "-\r\n", -1},
        {"int32 max", "2147483647\r\n", 2147483647},
        {"int32 min", "-2147483648\r\n", INT32_MIN},
        {"above int32", "2147483648\r\n", -1},
        {"far above int32", "99999999999999999999999\r\n", -1},
        {"double-byte digits", "\x82\x50\r\n", -1},
        {"nul ends the text", std::string("35\0" "9\r\n", 6), 35},
    };
    for (const auto& c : cases) {
        auto stage = parseStage(board + c.tail);
        ASSERT_TRUE(stage) << c.name;
        EXPECT_EQ(stage->bestScore, c.best) << c.name;
        EXPECT_EQ(stage->cells[1][1], tcStart) << c.name;
    }
}

TEST(StageReader, RefusesTextsShorterThanTheBoard) {
    const std::string board = ringBoard();
    for (const std::string& bytes : {std::string(), std::string("\r\n"), board.substr(0, 483),
                                     board.substr(0, 483) + "\r\n", board.substr(0, 200) + std::string(1, '\0') +
                                                                         board.substr(200)}) {
        std::string error;
        EXPECT_FALSE(parseStage(bytes, &error)) << bytes.size();
        EXPECT_NE(error.find("484"), std::string::npos) << error;
    }
}

TEST(StageReader, NonDigitsLoadAsMinusOneAndCountOnePositionEach) {
    std::string board = ringBoard();
    // A Shift-JIS double-byte character takes one position, so the board does not shift.
    std::string bytes = board.substr(0, 50) + "\x82\xa0" + board.substr(51) + "9\r\n";
    auto stage = parseStage(bytes);
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->cells[2][6], -1);
    EXPECT_EQ(stage->cellText[2][6], "\x82\xa0");
    EXPECT_EQ(stage->cells[21][21], tcPillar);
    EXPECT_EQ(stage->bestScore, 9);

    // Line breaks inside the board are positions too: the rows shift and the breaks read as -1.
    std::string lines;
    for (int r = 0; r < kBoardSize; ++r) lines += board.substr(kBoardSize * r, kBoardSize) + "\n";
    stage = parseStage(lines);
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->cells[1][0], -1);  // the CR after row 0
    EXPECT_EQ(stage->cells[1][1], -1);  // and its LF
    EXPECT_EQ(stage->cells[1][2], tcPillar);
}

TEST(StageReader, BinaryJunkNeverCrashes) {
    std::string junk;
    for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 131 + 7) % 256 == 0 ? 1 : (i * 131 + 7) % 256);
    auto stage = parseStage(junk);
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->bestScore, -1);
}

TEST_F(StageFileTest, LoadFillsBoardsHeroLandingAndBest) {
    std::string board = setCell(ringBoard(), 1, 1, '3');
    board = setCell(board, 3, 5, '0');
    board = setCell(board, 10, 4, '0');  // lower, but in a lower column: the higher column wins
    board = setCell(board, 6, 2, '8');
    board = setCell(board, 2, 7, '8');
    Game game;
    GameState before;
    before.KeroseneJustTaken = 1;
    before.Paused = 0;
    game.restore(before);
    ASSERT_TRUE(game.LoadStage(write("a.ST2", board + "350\r\n"), nullptr));
    EXPECT_EQ(game.state().HeroX, 100);
    EXPECT_EQ(game.state().HeroY, 60);
    EXPECT_EQ(game.state().LandingX, 140);
    EXPECT_EQ(game.state().LandingY, 40);
    EXPECT_EQ(game.state().BestScore, 350);
    EXPECT_EQ(game.state().Board, game.state().StageBoard);
    EXPECT_EQ(game.state().Board[3][5], tcStart);  // start cells stay on the board
    EXPECT_EQ(game.state().KeroseneJustTaken, 1);  // not part of the reset
    EXPECT_EQ(game.state().Paused, 0);
    EXPECT_EQ(game.state().StageLoaded, 0);        // set only once the game is shown
}

TEST_F(StageFileTest, StageWithoutStartKeepsTheHeroWhereItWas) {
    Game game;
    GameState before;
    before.HeroX = 220;
    before.HeroY = 40;
    game.restore(before);
    ASSERT_TRUE(game.LoadStage(write("a.ST2", setCell(ringBoard(), 1, 1, '3') + "\r\n"), nullptr));
    EXPECT_EQ(game.state().HeroX, 220);
    EXPECT_EQ(game.state().HeroY, 40);
    EXPECT_EQ(game.state().LandingX, 0);
    EXPECT_EQ(game.state().LandingY, 0);
}

// A stage that cannot be read changes nothing: the game under way, and the stage file it writes
// back to, stay as they were.
TEST_F(StageFileTest, FailedLoadLeavesTheGameAsItWas) {
    Game game;
    const std::string good = write("good.ST2", setCell(ringBoard(), 5, 5, '7') + "12\r\n");
    ASSERT_TRUE(game.LoadStage(good, nullptr));
    game.StartPlay();
    game.MoveHero(dirDown);
    const GameState before = game.state();
    // A named pipe would block the reader until something wrote to it: it is refused at once.
    const std::string pipe = (dir / "pipe.ST2").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {(dir / "missing.ST2").string(), write("short.ST2", "3333\r\n"), dir.string(), pipe}) {
        std::string error;
        EXPECT_FALSE(game.LoadStage(path, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(game.state().Board, before.Board);
        EXPECT_EQ(game.state().TotalTiles, before.TotalTiles);
        EXPECT_EQ(game.state().BestScore, 12);
        EXPECT_EQ(game.state().StageLoaded, 1);
        EXPECT_EQ(game.stagePath(), good);
    }
}

TEST_F(StageFileTest, SaveWritesTheLoadedBoardAndTheScore) {
    const std::string board = setCell(setCell(ringBoard(), 5, 5, '7'), 6, 6, '4');
    const std::string path = write("a.ST2", board + "\n");  // LF only, never finished
    Game game;
    ASSERT_TRUE(game.LoadStage(path, nullptr));
    GameState played = game.state();
    played.Board[5][5] = tcFloor;  // play changes only the live board
    played.Board[6][6] = tcFloor;
    played.Board[6][7] = tcSnowman;
    game.restore(played);
    ASSERT_TRUE(save(game, 1513));
    EXPECT_EQ(read(path), board + "1513\r\n");
    ASSERT_TRUE(save(game, 1600));  // a second, better save: still one board and the latest score
    EXPECT_EQ(read(path), board + "1600\r\n");
}

TEST_F(StageFileTest, SaveKeepsNonDigitCellsAsTheyWere) {
    std::string board = ringBoard();
    board = board.substr(0, 30) + "x" + board.substr(31, 69) + "\x82\xa0" + board.substr(101);
    const std::string path = write("a.ST2", board + "5\r\n");
    Game game;
    ASSERT_TRUE(game.LoadStage(path, nullptr));
    EXPECT_EQ(game.state().StageBoard[1][8], -1);
    ASSERT_TRUE(save(game, 77));
    EXPECT_EQ(read(path), board + "77\r\n");
    ASSERT_TRUE(game.LoadStage(path, nullptr));
    EXPECT_EQ(game.state().StageBoard[21][21], tcPillar);
    EXPECT_EQ(game.state().BestScore, 77);
}

TEST_F(StageFileTest, SaveKeepsTheFilesPermissions) {
    const std::string path = write("a.ST2", ringBoard() + "\r\n");
    ::chmod(path.c_str(), 0640);
    Game game;
    ASSERT_TRUE(game.LoadStage(path, nullptr));
    ASSERT_TRUE(save(game, 10));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

#if !defined(__EMSCRIPTEN__)  // the browser's build cannot fork
// Root ignores file permissions, so the failing writes run in a child process that has
// dropped to an unprivileged user first.
TEST_F(StageFileTest, FailedWriteLeavesTheOldFileWholeAndIsReported) {
    const std::string original = ringBoard() + "350\r\n";
    const std::string readOnlyFile = write("readonly.ST2", original);
    fs::create_directories(dir / "locked");
    const std::string inLockedFolder = (dir / "locked" / "a.ST2").string();
    std::ofstream(inLockedFolder, std::ios::binary) << original;
    ::chmod(readOnlyFile.c_str(), 0444);
    ::chmod((dir / "locked").c_str(), 0555);
    ::chmod(inLockedFolder.c_str(), 0666);
    ::chmod(dir.c_str(), 0777);
    const std::string vanished = (dir / "gone" / "a.ST2").string();

    for (const std::string& path : {readOnlyFile, inLockedFolder, vanished}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The stage is loaded first; the folder of the last one goes before the save.
            Game game;
            if (path == vanished) {
                fs::create_directories(dir / "gone");
                std::ofstream(vanished, std::ios::binary) << original;
            }
            if (!game.LoadStage(path, nullptr)) std::_Exit(4);
            if (path == vanished) fs::remove_all(dir / "gone");
            if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
            const BestScoreKept kept = BestScoreFiles().keep(stageWriteOf(game, 999));
            if (kept.written) std::_Exit(5);
            if (kept.message.find(path) == std::string::npos) std::_Exit(6);
            std::_Exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << path;
    }
    EXPECT_EQ(read(readOnlyFile), original);
    EXPECT_EQ(read(inLockedFolder), original);
    EXPECT_FALSE(fs::exists(vanished));
}
#endif

struct WriteBackCase {
    const char* name;
    std::string bytes;  // the stage file as the game loads it
    bool written;       // whether a better score is written into it
};

// The game writes over its own files only: the board as it writes it, a score as it writes it or
// none, one line break or none. Anything else keeps its bytes, and the player hears so once.
TEST_F(StageFileTest, ABestScoreIsWrittenOnlyIntoFilesTheGameWrites) {
    const std::string board = ringBoard();
    std::string text = "# Notes on the stage\n\nWritten by hand, 2 pages long. Rows 1 to 22 follow.\n";
    while (text.size() < 4096) text += "The hero slides on ice until something stops it; 9 is a pillar.\n";
    std::string rows;
    for (int r = 0; r < kBoardSize; ++r) rows += board.substr(kBoardSize * r, kBoardSize) + "\r\n";
    const WriteBackCase cases[] = {
        {"CR LF", board + "350\r\n", true},
        {"LF", board + "350\n", true},
        {"CR", board + "350\r", true},
        {"no line break", board + "350", true},
        {"never finished", board + "\r\n", true},
        {"never finished, no line break", board, true},
        {"negative best", board + "-120\r\n", true},
        {"non-digit cells", board.substr(0, 30) + "x" + board.substr(31, 69) + "\x82\xa0" + board.substr(101) + "5\r\n",
         true},
        {"notes on a second line", board + "350\r\nmy best route: RDLU\r\n", false},
        {"a second, empty line", board + "350\r\n\r\n", false},
        {"a blank after the score", board + "350 \r\n", false},
        {"a plus sign", board + "+350\r\n", false},
        {"a leading zero", board + "0350\r\n", false},
        {"a score beyond 32 bits", board + "99999999999\r\n", false},
        {"a text file", text, false},
        {"one row per line", rows, false},
        {"a lone CR inside the board", board.substr(0, 100) + "\r" + board.substr(101) + "\r\n", false},
        {"a NUL after the score", board + std::string("350\0 kept", 9) + "\r\n", false},
    };
    for (const WriteBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write("a.ST2", c.bytes);
        TellingGame told;
        Game& game = told.game;
        ASSERT_TRUE(game.LoadStage(path, nullptr));
        EXPECT_EQ(told.save(1513), c.written);
        if (c.written) {
            StageData loaded = *parseStage(c.bytes);
            EXPECT_EQ(read(path), formatStage(loaded, 1513));
            EXPECT_TRUE(told.errors.empty());
            continue;
        }
        EXPECT_EQ(read(path), c.bytes);
        ASSERT_EQ(told.errors.size(), 1u);
        EXPECT_NE(told.errors[0].find(path), std::string::npos) << told.errors[0];
        EXPECT_NE(told.errors[0].find("ベストスコアを記録しませんでした"), std::string::npos) << told.errors[0];
        // A retry on the same file says nothing new, and still writes nothing.
        ASSERT_TRUE(game.LoadStage(path, nullptr));
        EXPECT_FALSE(told.save(1600));
        EXPECT_EQ(told.errors.size(), 1u);
        EXPECT_EQ(read(path), c.bytes);
    }
}

struct ChangedCase {
    const char* name;
    enum { Content, Removed, Fifo } now;
    std::string bytes;   // what the file holds at the settlement, for Content
    bool written;        // whether 1309 is written
    const char* told;    // part of what the player is told; nullptr: nothing
};

// The file is read again at the settlement: another program or another running copy of the game
// may have written it since it was loaded.
TEST_F(StageFileTest, AStageChangedDuringTheGameIsWrittenOnlyWhenStillTheSameAndBeaten) {
    const std::string board = ringBoard();
    const std::string other = setCell(board, 5, 5, '7');
    const ChangedCase cases[] = {
        {"unchanged", ChangedCase::Content, board + "1200\r\n", true, nullptr},
        {"another copy wrote a lower best", ChangedCase::Content, board + "1250\n", true, nullptr},
        {"another copy wrote a better best", ChangedCase::Content, board + "1333\r\n", false, nullptr},
        {"another copy wrote the same best", ChangedCase::Content, board + "1309\r\n", false, nullptr},
        {"another stage copied over it", ChangedCase::Content, other + "\r\n", false, "ほかで書き換えられた"},
        {"notes added to it", ChangedCase::Content, board + "1200\r\nnotes\r\n", false, "ほかで書き換えられた"},
        {"it became a text", ChangedCase::Content, "hello\r\n", false, "ほかで書き換えられた"},
        {"it was removed", ChangedCase::Removed, "", false, "ファイルまたはフォルダがありません"},
#if !defined(__EMSCRIPTEN__)  // node's file system makes no FIFOs
        {"a FIFO took its place", ChangedCase::Fifo, "", false, "通常のファイルではありません"},
#endif
    };
    for (const ChangedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write("a.ST2", board + "1200\r\n");
        TellingGame told;
        Game& game = told.game;
        ASSERT_TRUE(game.LoadStage(path, nullptr));
        fs::remove(path);
        if (c.now == ChangedCase::Content) write("a.ST2", c.bytes);
        if (c.now == ChangedCase::Fifo) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        }
        EXPECT_EQ(told.save(1309), c.written);
        switch (c.now) {
        case ChangedCase::Content: EXPECT_EQ(read(path), c.written ? board + "1309\r\n" : c.bytes); break;
        case ChangedCase::Removed: EXPECT_FALSE(fs::exists(path)); break;
        case ChangedCase::Fifo: EXPECT_TRUE(fs::is_fifo(path)); break;
        }
        if (c.told) {
            ASSERT_EQ(told.errors.size(), 1u);
            EXPECT_NE(told.errors[0].find(path), std::string::npos) << told.errors[0];
            EXPECT_NE(told.errors[0].find(c.told), std::string::npos) << told.errors[0];
        } else {
            EXPECT_TRUE(told.errors.empty());
        }
        fs::remove(path);
    }
}

// Reading waits on nothing: a FIFO without a writer, a device or a huge file is refused at once.
TEST_F(StageFileTest, OnlyRegularFilesOfAStagesSizeAreRead) {
    std::vector<std::pair<std::string, std::string>> refusals;  // a path and what is said of it
    // node's file system makes no FIFOs.
#if !defined(__EMSCRIPTEN__)
    const std::string fifo = (dir / "fifo.ST2").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    refusals.emplace_back(fifo, "通常のファイルではありません（名前付きパイプです）");
#endif
    const std::string zero = (dir / "zero.ST2").string();
    fs::create_symlink("/dev/zero", zero);
    const std::string huge = write("huge.ST2", ringBoard() + "\r\n");
    fs::resize_file(huge, 64 << 20);
    refusals.emplace_back(zero, "通常のファイルではありません（デバイスです）");
    refusals.emplace_back("/dev/null", "通常のファイルではありません（デバイスです）");
    refusals.emplace_back(dir.string(), "通常のファイルではありません（フォルダです）");
    refusals.emplace_back(huge, "ステージではありません: ファイルが 1048576 バイトを超えています");
    const auto readAll = [&] {
        std::string said;
        for (const auto& [path, refusal] : refusals) {
            Game game;
            std::string error;
            said += (game.LoadStage(path, &error) ? "loaded " + path : error) + "\n";
        }
        return said;
    };
    std::string expected;
    for (const auto& [path, refusal] : refusals) expected += path + ": " + refusal + "\n";
#if defined(__EMSCRIPTEN__)
    // The browser's build cannot fork: a read that hangs fails by the test's time limit instead.
    EXPECT_EQ(readAll(), expected);
#else
    EXPECT_EQ(slidora::testing::inChild({.hangSeconds = 30}, readAll), expected);
#endif
}
