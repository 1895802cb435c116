// The time of each answer the benchmarks ask for, in milliseconds, and how they report it: the worst
// and the median, by wall clock (other programs on the machine show there too) and by this thread's
// own processor time (what the answer itself costs).
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

namespace slidora::bench {

struct AnswerTimes {
    std::vector<double> wall, cpu;

    void clear() {
        wall.clear();
        cpu.clear();
    }
    void add(const AnswerTimes& more) {
        wall.insert(wall.end(), more.wall.begin(), more.wall.end());
        cpu.insert(cpu.end(), more.cpu.begin(), more.cpu.end());
    }
    // The answer, timed.
    template <class Ask>
    auto time(Ask&& ask) {
        const auto wall0 = std::chrono::steady_clock::now();
        const double cpu0 = cpuNow();
        auto answer = ask();
        cpu.push_back(cpuNow() - cpu0);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count());
        return answer;
    }
    void report(benchmark::State& state) const {
        state.counters["worst_ms"] = worst(wall);
        state.counters["median_ms"] = median(wall);
        state.counters["worst_cpu_ms"] = worst(cpu);
        state.counters["median_cpu_ms"] = median(cpu);
    }

private:
    static double cpuNow() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }
    static double worst(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }
    static double median(std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }
};

// A benchmark program's main: its own registrations first, then the library's run.
inline int runBenchmarks(int argc, char** argv, void (*registerAll)()) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace slidora::bench
