// The hint's answer time: the best next slide from every reachable position of every shipped
// stage, one search each, as the window asks it. The aim: every answer within 100 ms. Reported per
// stage and over all stages: the worst and the median time, and positions the bound left unsettled.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/shipped_stages.h"
#include "game/advice.h"
#include "game/game.h"

namespace slidora {
namespace {

using Clock = std::chrono::steady_clock;

std::vector<double> allTimes, allCpuTimes;  // every answer of every stage, in milliseconds
int allUnsettled = 0;

// This thread's own processor time: what the answer costs, whatever else the machine runs.
double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void hintsOn(benchmark::State& state, const std::string& file) {
    const std::vector<GameState> positions = bench::reachablePositions(bench::loadShipped(file, true));
    std::vector<double> times, cpuTimes;
    int unsettled = 0;
    for (auto _ : state) {
        times.clear();
        cpuTimes.clear();
        unsettled = 0;
        for (const GameState& p : positions) {
            const auto t0 = Clock::now();
            const double c0 = cpuNow();
            const Hint hint = bestNextSlide(p);
            cpuTimes.push_back(cpuNow() - c0);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            unsettled += hint.kind == Hint::Kind::Unsettled;
        }
    }
    allTimes.insert(allTimes.end(), times.begin(), times.end());
    allCpuTimes.insert(allCpuTimes.end(), cpuTimes.begin(), cpuTimes.end());
    allUnsettled += unsettled;
    state.counters["positions"] = static_cast<double>(positions.size());
    // Wall clock (other programs on the machine show here too) and this thread's own time.
    state.counters["worst_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["median_ms"] = median(times);
    state.counters["worst_cpu_ms"] = *std::max_element(cpuTimes.begin(), cpuTimes.end());
    state.counters["median_cpu_ms"] = median(cpuTimes);
    state.counters["unsettled"] = unsettled;
}

void registerAll() {
    for (const std::string& file : bench::shippedStages())
        benchmark::RegisterBenchmark(("hint/" + file).c_str(), [file](benchmark::State& s) { hintsOn(s, file); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    // Last: the figures over every stage run before it.
    benchmark::RegisterBenchmark("hint/all_shipped", [](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(allTimes.size());
        s.counters["positions"] = static_cast<double>(allTimes.size());
        s.counters["worst_ms"] = allTimes.empty() ? 0 : *std::max_element(allTimes.begin(), allTimes.end());
        s.counters["median_ms"] = median(allTimes);
        s.counters["worst_cpu_ms"] = allCpuTimes.empty() ? 0 : *std::max_element(allCpuTimes.begin(), allCpuTimes.end());
        s.counters["median_cpu_ms"] = median(allCpuTimes);
        s.counters["unsettled"] = allUnsettled;
    })->Iterations(1);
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
