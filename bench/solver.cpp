// Solving stages: positions searched per second and the process's peak memory.
// The aims: each shipped stage proven in well under a second on one core, and the default
// bound keeping memory under 2 GiB on stages too large to search through.
#include <sys/resource.h>

#include <filesystem>
#include <iostream>
#include <random>

#include <benchmark/benchmark.h>

#include "game/game.h"
#include "game/solver.h"

namespace slidora {
namespace {

double peakMebibytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

void solveAndCount(benchmark::State& state, const GameState& start) {
    SolveReport report;
    for (auto _ : state) {
        report = solveStage(start);
        benchmark::DoNotOptimize(report.states);
    }
    state.counters["states"] = static_cast<double>(report.states);
    state.counters["states_per_second"] =
        benchmark::Counter(static_cast<double>(report.states), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["proven"] = report.provenOptimal ? 1 : 0;
    state.counters["best_score"] = report.best ? report.best->score : -1e9;
    state.counters["peak_MiB"] = peakMebibytes();
}

GameState loadShipped(const std::string& file) {
    Game game;
    std::string error;
    if (!game.LoadStage((std::filesystem::path(SLIDORA_STAGES_DIR) / file).string(), &error)) {
        std::cerr << error << '\n';
        std::exit(1);
    }
    return game.state();
}

// An open field with scattered pillars, the given numbers of bottles and snowmen, one kerosene
// can, an unlit stove and a spring with its landing marker; the same stage for the same seed.
GameState generated(int bottles, int snowmen, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> inside(1, kBoardSize - 2), percent(0, 99);
    GameState s;
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column) {
            const bool border = row == 0 || column == 0 || row == kBoardSize - 1 || column == kBoardSize - 1;
            s.Board[row][column] = border || percent(random) < 10 ? tcPillar : tcFloor;
        }
    const auto place = [&](std::int32_t code) {
        for (;;) {
            const int row = inside(random), column = inside(random);
            if (s.Board[row][column] != tcFloor) continue;
            s.Board[row][column] = code;
            return std::pair{row, column};
        }
    };
    for (int i = 0; i < bottles; ++i) place(tcBottle);
    for (int i = 0; i < snowmen; ++i) place(tcSnowman);
    place(tcKerosene);
    place(tcStove);
    place(tcSpring);
    const auto [landingRow, landingColumn] = place(tcLanding);
    const auto [startRow, startColumn] = place(tcStart);
    s.StageBoard = s.Board;
    s.LandingX = kCellPixels * landingColumn;
    s.LandingY = kCellPixels * landingRow;
    s.HeroX = kCellPixels * startColumn;
    s.HeroY = kCellPixels * startRow;
    return s;
}

void registerAll() {
    for (const char* file : {"10-kerosene-run.ST2", "11-open-field.ST2", "17-snowman-shove.ST2", "26-spring-leap.ST2"}) {
        const GameState start = loadShipped(file);
        benchmark::RegisterBenchmark((std::string("shipped/") + file).c_str(),
                                     [start](benchmark::State& state) { solveAndCount(state, start); })
            ->Unit(benchmark::kMillisecond);
    }
    // Growing stages, the largest last: its peak is the bound's.
    const struct {
        int bottles, snowmen;
    } sizes[] = {{4, 2}, {8, 3}, {12, 4}, {24, 8}, {60, 12}};  // the last one stops at the default bound
    for (const auto& size : sizes) {
        const GameState start = generated(size.bottles, size.snowmen, 7);
        const std::string name =
            "generated/bottles:" + std::to_string(size.bottles) + "/snowmen:" + std::to_string(size.snowmen);
        benchmark::RegisterBenchmark(name.c_str(), [start](benchmark::State& state) { solveAndCount(state, start); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
}

}  // namespace
}  // namespace slidora

int main(int argc, char** argv) {
    slidora::registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
