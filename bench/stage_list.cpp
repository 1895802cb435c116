// Reading the stage folder for the stage list, which happens on the GUI thread, with every stage's
// best game kept as a replay and without; and playing those replays to tell a clear from a crush,
// which the list leaves to its background work. The aim: a folder of the shipped stages read in
// well under a frame (16 ms), replays or not.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/shipped_stages.h"
#include "stage/replay.h"
#include "solver/solver.h"
#include "ui/stage_catalog.h"

namespace slidora {
namespace {

// The shipped stages, each with its solver's best game as best score and, when asked, as replay.
class StageFolder {
public:
    explicit StageFolder(bool replays) {
        dir_ = std::filesystem::temp_directory_path() / ("slidora-bench-list-" + std::to_string(replays));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        for (const std::string& name : bench::shippedStages()) {
            const SolveReport report = solveStage(bench::loadShipped(name, true));
            if (!report.best) continue;
            std::ifstream in(std::filesystem::path(SLIDORA_STAGES_DIR) / name, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::ofstream(dir_ / name, std::ios::binary)
                << text.substr(0, kBoardSize * kBoardSize) << report.best->score << "\r\n";
            if (replays)
                std::ofstream(replayPathOf((dir_ / name).string()), std::ios::binary)
                    << formatReplay({report.best->moves, report.best->score});
        }
    }
    ~StageFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    QString path() const { return QString::fromStdString(dir_.string()); }

private:
    std::filesystem::path dir_;
};

void scanFolder(benchmark::State& state) {
    const StageFolder folder(state.range(0) != 0);
    int toPlay = 0;
    for (auto _ : state) {
        const auto rows = scanStageFolder(folder.path());
        toPlay = 0;
        for (const StageRow& row : rows) toPlay += row.replayToPlay;
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["stages"] = static_cast<double>(bench::shippedStages().size());
    state.counters["replays_left_to_play"] = toPlay;
}
BENCHMARK(scanFolder)->ArgName("replays")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void playReplays(benchmark::State& state) {
    const StageFolder folder(true);
    const auto rows = scanStageFolder(folder.path());
    int told = 0;
    for (auto _ : state) {
        told = 0;
        for (const StageRow& row : rows) told += bestGameCleared(row.path.toStdString(), row.playerBest).has_value();
    }
    state.counters["told_by_replay"] = told;
}
BENCHMARK(playReplays)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace slidora

BENCHMARK_MAIN();
