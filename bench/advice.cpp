// The hint's answer time: the best next slide from every reachable position of every shipped
// stage, one search each, as the window asks it. The aim: every answer within 100 ms. Reported per
// stage and over all stages: the worst and the median time, and positions the bound left unsettled.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/answer_times.h"
#include "bench/shipped_stages.h"
#include "solver/advice.h"
#include "core/game.h"

namespace slidora {
namespace {

bench::AnswerTimes allTimes;  // every answer of every stage
int allUnsettled = 0;

void hintsOn(benchmark::State& state, const std::string& file) {
    const std::vector<GameState> positions = bench::reachablePositions(bench::loadShipped(file, true));
    bench::AnswerTimes times;
    int unsettled = 0;
    for (auto _ : state) {
        times.clear();
        unsettled = 0;
        for (const GameState& p : positions)
            unsettled += times.time([&] { return bestNextSlide(p); }).kind == Hint::Kind::Unsettled;
    }
    allTimes.add(times);
    allUnsettled += unsettled;
    state.counters["positions"] = static_cast<double>(positions.size());
    times.report(state);
    state.counters["unsettled"] = unsettled;
}

void registerAll() {
    for (const std::string& file : bench::shippedStages())
        benchmark::RegisterBenchmark(("hint/" + file).c_str(), [file](benchmark::State& s) { hintsOn(s, file); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    // Last: the figures over every stage run before it.
    benchmark::RegisterBenchmark("hint/all_shipped", [](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(allTimes.wall.size());
        s.counters["positions"] = static_cast<double>(allTimes.wall.size());
        allTimes.report(s);
        s.counters["unsettled"] = allUnsettled;
    })->Iterations(1);
}

}  // namespace
}  // namespace slidora

int main(int argc, char** argv) { return slidora::bench::runBenchmarks(argc, argv, slidora::registerAll); }
