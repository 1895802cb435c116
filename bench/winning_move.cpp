// The winning move's time on the GUI thread: the slide worked out by the rules, then the new best
// score either written there and then (the stage file, its replay, their flushes) or handed to the
// keeper's thread. Reported as the median and the worst of many winning moves, each on a fresh file.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include "core/game.h"
#include "core/history.h"
#include "session/best_score_keeper.h"

namespace slidora {
namespace {

namespace fs = std::filesystem;

// Right over a bottle to a pillar, then down onto the lit stove: a new best on a stage never won.
std::string stageText() {
    std::string board;
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c) board += (r == 0 || r == 21 || c == 0 || c == 21) ? '9' : '3';
    board[22 + 1] = '0';
    board[22 + 3] = '7';
    board[22 + 5] = '9';
    board[22 * 4 + 4] = '2';
    return board + "\r\n";
}

struct Scratch {
    Scratch() : folder(fs::temp_directory_path() / ("slidora-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(folder);
    }
    ~Scratch() { fs::remove_all(folder); }
    std::string fresh() const {
        const fs::path stage = folder / "stage.ST2";
        fs::remove(folder / "stage.ST2.replay");
        std::ofstream(stage, std::ios::binary) << stageText();
        return stage.string();
    }
    fs::path folder;
};

void report(benchmark::State& state, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}

// Both ways start from the position before the winning slide and time only that slide and what
// follows it on the same thread.
template <typename AfterMove, typename Settle>
void winningMove(benchmark::State& state, AfterMove afterMove, Settle settle) {
    Scratch scratch;
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = scratch.fresh();
        Game game;
        std::string error;
        if (!game.LoadStage(path, &error)) state.SkipWithError(error.c_str());
        game.StartPlay();
        PlayHistory history;
        history.play(game, dirRight);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        Timeline timeline;
        history.play(game, dirDown, &timeline);
        afterMove(*bestScoreWriteOf(game, history.route()));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        benchmark::DoNotOptimize(timeline);
        settle();
        state.ResumeTiming();
    }
    report(state, ms);
}

// Before: the best score and its replay written on the GUI thread, as the settlement once did.
void WrittenOnTheGuiThread(benchmark::State& state) {
    BestScoreFiles files;
    winningMove(state, [&](BestScoreWrite write) { benchmark::DoNotOptimize(files.keep(write)); }, [] {});
}
BENCHMARK(WrittenOnTheGuiThread)->Iterations(200)->Unit(benchmark::kMillisecond);

// After: handed to the keeper's thread, which writes while the move plays.
void HandedToTheKeeper(benchmark::State& state) {
    KeeperThread keeper;
    winningMove(
        state, [&](BestScoreWrite write) { keeper.keep(std::move(write)); },
        // The next iteration's fresh file waits for this write, off the clock.
        [&] {
            while (!keeper.report()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        });
}
BENCHMARK(HandedToTheKeeper)->Iterations(200)->Unit(benchmark::kMillisecond);

// For reference: the slide and the handover's copy of the stage, with no write at all.
void MoveAlone(benchmark::State& state) {
    winningMove(state, [](BestScoreWrite write) { benchmark::DoNotOptimize(write); }, [] {});
}
BENCHMARK(MoveAlone)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace slidora

BENCHMARK_MAIN();
