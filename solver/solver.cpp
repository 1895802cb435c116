#include "solver/solver.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/game.h"
#include "solver/solver_search.h"

namespace slidora {

namespace {

constexpr std::uint64_t kDefaultBytes = std::uint64_t{1} << 30;
constexpr std::uint64_t kTrimAfterBytes = std::uint64_t{16} << 20;

// A number from a line "Name: N kB" of /proc/meminfo, in bytes.
std::optional<std::uint64_t> memInfo(const std::string& name) {
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        std::uint64_t kib = 0;
        if (words >> key >> kib && key == name + ":") return kib * 1024;
    }
    return std::nullopt;
}

// A cgroup limit less what the group already uses, when the process runs in one with a limit.
std::optional<std::uint64_t> cgroupRoom() {
    std::ifstream maxFile("/sys/fs/cgroup/memory.max"), currentFile("/sys/fs/cgroup/memory.current");
    std::uint64_t most = 0, used = 0;
    if (!(maxFile >> most) || !(currentFile >> used)) return std::nullopt;  // "max" reads as no number
    return most > used ? most - used : 0;
}

}  // namespace

std::uint64_t availableSolverBytes() {
    std::uint64_t room = std::numeric_limits<std::uint64_t>::max();
    if (const auto free = memInfo("MemAvailable")) room = std::min(room, *free);
    if (const auto group = cgroupRoom()) room = std::min(room, *group);
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            room = std::min<std::uint64_t>(room, limit.rlim_cur / 2);  // the program itself lives there too
    }
    // A margin for the rest of the program and for the allocator's own keeping.
    return room / 4 * 3;
}

std::uint64_t solverBytesPerState(const GameState& position) { return solver::bytesPerState(position); }

std::uint64_t defaultSolverBytes() { return std::min(kDefaultBytes, availableSolverBytes()); }

SolveReport solvePosition(const GameState& position, const SolveOptions& options) {
    SolveReport report = solver::searchBest(position, options);
    giveBackSearchMemory(position, report.states);
    return report;
}

void giveBackSearchMemory(const GameState& position, std::uint64_t states) {
    // The allocator keeps what a large search freed (in the arena of the thread that searched) for
    // later use, and an idle game would hold hundreds of megabytes: it goes back to the system.
    // Small searches (a hint on an easy stage) leave too little to be worth the walk.
#ifdef __EMSCRIPTEN__
    // A wasm memory never shrinks: there is nothing to give back.
    (void)position;
    (void)states;
    (void)kTrimAfterBytes;
#else
    if (states * solverBytesPerState(position) >= kTrimAfterBytes) ::malloc_trim(0);
#endif
}

SolveReport solveStage(const GameState& start, std::uint64_t maxStates) {
    SolveOptions options;
    options.maxStates = maxStates;
    return solvePosition(start, options);
}

std::optional<SolveReport> solveStageFile(const std::string& path, const SolveOptions& options, std::string* error) {
    Game game;
    if (!game.LoadStage(path, error)) return std::nullopt;
    return solvePosition(game.state(), options);
}

std::optional<SolveReport> solveStageFile(const std::string& path, std::uint64_t maxStates, std::string* error) {
    SolveOptions options;
    options.maxStates = maxStates;
    return solveStageFile(path, options, error);
}

}  // namespace slidora
