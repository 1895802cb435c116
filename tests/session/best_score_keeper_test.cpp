// The keeper's writes, on the caller's thread and on a thread of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "stage/replay.h"
#include "session/best_score_keeper.h"
#include "tests/core/board_fixture.h"

using namespace slidora;
using slidora::testing::readFile;
using slidora::testing::stageFileText;
using slidora::testing::TempDir;

namespace {

// All the tests below build their stage files from these rows, so a file that was written must
// equal stageFileText of the same rows with the score added.
const std::vector<std::string> kRows = {"", "#@.b#", "##..#", "###S#"};

// Reads the stage from disk at the moment of the call, so the file must still be a readable stage
// then; what happens to it later does not change the write already built.
BestScoreWrite writeOf(const std::string& path, std::int32_t score, const std::string& route) {
    std::string error;
    std::optional<StageData> stage = readStageFile(path, &error);
    // Thrown because gtest's ASSERT macros cannot be used in a function that returns a value; the
    // exception fails the calling test.
    if (!stage) throw std::runtime_error(error);
    return {path, *stage, score, route};
}

// The browser's build has no threads: the keeper of its own thread is tested natively only.
#if !defined(__EMSCRIPTEN__)
std::optional<BestScoreKept> awaitReport(BestScoreKeeper& keeper) {
    // Asks before it sleeps, then about every millisecond; after 20 seconds it gives up with
    // nullopt, so a lost report fails the test instead of hanging it.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(1)))
        if (auto kept = keeper.report()) return kept;
    return std::nullopt;
}
#endif

TEST(BestScoreFiles, WritesTheScoreAndItsRouteAndTellsALeftAloneFileOnce) {
    TempDir dir;
    const std::string path = dir.write("stage.ST2", stageFileText(kRows));
    BestScoreFiles files;
    const BestScoreKept kept = files.keep(writeOf(path, 1197, "RD"));
    EXPECT_TRUE(kept.written);
    EXPECT_TRUE(kept.message.empty()) << kept.message;
    EXPECT_EQ(readFile(path), stageFileText(kRows, "1197"));
    EXPECT_EQ(readFile(replayPathOf(path)), "RD 1197\r\n");
    // The same score again: the file holds it already, nothing to tell.
    EXPECT_FALSE(files.keep(writeOf(path, 1197, "RD")).written);
    // A file that is no longer the game's: left alone, and said once.
    const BestScoreWrite stale = writeOf(path, 1500, "RD");
    // Spoiled only after the stale write was built, since writeOf would throw on this text.
    dir.write("stage.ST2", "not a stage\r\n");
    // Declarators are initialised left to right, so first really holds the earlier call's answer.
    const BestScoreKept first = files.keep(stale), second = files.keep(stale);
    EXPECT_FALSE(first.written);
    EXPECT_FALSE(first.message.empty());
    EXPECT_TRUE(second.message.empty()) << second.message;
    EXPECT_EQ(readFile(path), "not a stage\r\n");
}

#if !defined(__EMSCRIPTEN__)
TEST(KeeperThread, WritesOffTheCallersThreadAndReportsInOrder) {
    TempDir dir;
    const std::string path = dir.write("stage.ST2", stageFileText(kRows));
    const std::string gone = (dir.path() / "gone" / "stage.ST2").string();
    BestScoreWrite missing = writeOf(path, 1197, "RD");
    // Redirected afterwards because writeOf needs a file it can read; the directory "gone" is
    // never created, so this write must fail.
    missing.stagePath = gone;
    KeeperThread keeper;
    keeper.keep(missing);
    keeper.keep(writeOf(path, 1197, "RD"));
    const auto failed = awaitReport(keeper), written = awaitReport(keeper);
    ASSERT_TRUE(failed && written);
    EXPECT_FALSE(failed->written);
    EXPECT_NE(failed->message.find("stage.ST2"), std::string::npos) << failed->message;
    EXPECT_TRUE(written->written);
    EXPECT_EQ(readFile(path), stageFileText(kRows, "1197"));
    // Each report is handed out once: two writes, two reports taken, none left.
    EXPECT_FALSE(keeper.report());
}

TEST(KeeperThread, FinishReturnsOnceEveryWriteIsDone) {
    TempDir dir;
    const std::string first = dir.write("a.ST2", stageFileText(kRows)), second = dir.write("b.ST2", stageFileText(kRows));
    KeeperThread keeper;
    keeper.keep(writeOf(first, 1197, "RD"));
    keeper.keep(writeOf(second, 1197, "RD"));
    // Without this wait the reads below would race the keeper's thread.
    keeper.finish();
    EXPECT_EQ(readFile(first), stageFileText(kRows, "1197"));
    EXPECT_EQ(readFile(replayPathOf(second)), "RD 1197\r\n");
    // Each call takes one report, so both must still be there after finish.
    EXPECT_TRUE(keeper.report() && keeper.report());
    keeper.finish();  // nothing left: at once
}

TEST(KeeperThread, WritesWhatItWasGivenBeforeItGoes) {
    TempDir dir;
    const std::string path = dir.write("stage.ST2", stageFileText(kRows));
    // The temporary keeper is destroyed at the end of this statement, so its destructor must
    // complete the write before the file is read.
    std::make_unique<KeeperThread>()->keep(writeOf(path, 1197, "RD"));
    EXPECT_EQ(readFile(path), stageFileText(kRows, "1197"));
    EXPECT_EQ(readFile(replayPathOf(path)), "RD 1197\r\n");
}
#endif

}  // namespace
