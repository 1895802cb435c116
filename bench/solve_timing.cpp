// The solver's time on given stage files, one thread, built twice: natively and as wasm run by node.
// Both builds print the same answers for the same stage, so the times can be set side by side
// (tools/wasm-solve-ratio prints the ratio).
//   solve_timing [--runs N] [--max-mib M] STAGE...
//       one line a stage: its name, the median time of N solves (5 unless told) and the first one's
//       (a wasm engine compiles its best code only once a function has run a while), the positions
//       stored, the best score, whether it is proven, the best success score and the best game
//   solve_timing --write-generated BOTTLES SNOWMEN SEED OUT.ST2      (native builds only)
//       writes bench_solver's generated stage of that class and seed as a stage file: its
//       distributions are the standard library's, so the wasm build would draw another stage
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/game.h"
#include "solver/solver.h"
#include "stage/safe_file.h"
#include "stage/stage_file.h"
#ifndef __EMSCRIPTEN__
#include "tests/solver/random_field.h"
#endif

namespace slidora {
namespace {

using Clock = std::chrono::steady_clock;

int usage() {
    std::cerr << "usage: solve_timing [--runs N] [--max-mib M] STAGE...\n"
                 "       solve_timing --write-generated BOTTLES SNOWMEN SEED OUT.ST2\n";
    return 2;
}

bool parseCount(const std::string& text, long low, long high, long* out) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < low || value > high) return false;
    *out = value;
    return true;
}

#ifndef __EMSCRIPTEN__
// The same class bench_solver measures: an open field, one kerosene can, an unlit stove, a spring
// with its landing marker.
int writeGenerated(long bottles, long snowmen, long seed, const std::string& out) {
    const GameState s = testing::randomField(static_cast<unsigned>(seed), {{tcBottle, static_cast<int>(bottles)},
                                                                           {tcSnowman, static_cast<int>(snowmen)},
                                                                           {tcKerosene, 1},
                                                                           {tcStove, 1},
                                                                           {tcSpring, 1},
                                                                           {tcLanding, 1},
                                                                           {tcStart, 1}});
    StageData stage;
    stage.cells = s.Board;
    std::string reason;
    if (!replaceFileContent(out, formatStage(stage, -1), &reason)) {
        std::cerr << "solve_timing: cannot write " << out << ": " << reason << '\n';
        return 1;
    }
    return 0;
}
#endif

int timeStage(const std::string& path, long runs, std::uint64_t maxBytes) {
    Game game;
    std::string error;
    if (!game.LoadStage(path, &error)) {
        std::cerr << "solve_timing: " << error << '\n';
        return 1;
    }
    const GameState start = game.state();
    SolveOptions options;
    options.threads = 1;
    options.maxBytes = maxBytes;
    std::vector<double> times;
    SolveReport report;
    for (long i = 0; i < runs; ++i) {
        const auto begin = Clock::now();
        report = solvePosition(start, options);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    const double first = times.front();
    std::sort(times.begin(), times.end());
    const double median = runs % 2 ? times[runs / 2] : (times[runs / 2 - 1] + times[runs / 2]) / 2;
    std::printf("%s median_ms=%.3f first_ms=%.3f runs=%ld positions=%llu best=%d proven=%d success=%d moves=%s stop=%d\n",
                std::filesystem::path(path).filename().string().c_str(), median, first, runs,
                static_cast<unsigned long long>(report.states), report.best ? report.best->score : -1,
                report.provenOptimal ? 1 : 0, report.bestSuccess ? report.bestSuccess->score : -1,
                report.best ? report.best->moves.c_str() : "-", static_cast<int>(report.stop));
    std::fflush(stdout);
    return 0;
}

int run(const std::vector<std::string>& args) {
    long runs = 5, maxMebibytes = 512;
    std::vector<std::string> stages;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--write-generated") {
#ifdef __EMSCRIPTEN__
            std::cerr << "solve_timing: --write-generated draws its stage natively only\n";
            return 2;
#else
            long bottles = 0, snowmen = 0, seed = 0;
            if (args.size() != i + 5 || !parseCount(args[i + 1], 0, 400, &bottles) ||
                !parseCount(args[i + 2], 0, 400, &snowmen) || !parseCount(args[i + 3], 0, 1L << 30, &seed))
                return usage();
            return writeGenerated(bottles, snowmen, seed, args[i + 4]);
#endif
        }
        if (a == "--runs" || a == "--max-mib") {
            if (i + 1 == args.size()) return usage();
            if (!parseCount(args[++i], 1, a == "--runs" ? 1000 : 3072, a == "--runs" ? &runs : &maxMebibytes))
                return usage();
            continue;
        }
        if (a.starts_with("--")) return usage();
        stages.push_back(a);
    }
    if (stages.empty()) return usage();
    for (const std::string& stage : stages)
        if (const int status = timeStage(stage, runs, static_cast<std::uint64_t>(maxMebibytes) << 20)) return status;
    return 0;
}

}  // namespace
}  // namespace slidora

int main(int argc, char** argv) { return slidora::run(std::vector<std::string>(argv + 1, argv + argc)); }
