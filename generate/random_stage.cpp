#include "generate/random_stage.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/game.h"
#include "generate/measure.h"
#include "generate/quality.h"
#include "generate/seeded_random.h"
#include "solver/solver.h"

namespace slidora {

namespace {

using Random = SeededRandom;

//                 bottles  snowmen springs kero pillars  moves    difficulty  climb
constexpr std::array<DifficultyBand, 4> kBands{{
    /* easy */   {1, 3,     0, 0,    0, 0,    0,   8,     3, 10,   0, 38,      10},
    /* medium */ {2, 4,     0, 1,    0, 1,    30,  10,    7, 16,   30, 52,     20},
    /* hard */   {3, 5,     1, 2,    0, 1,    50,  10,    10, 24,  48, 70,     30},
    /* expert */ {4, 6,     1, 3,    1, 2,    60,  12,    14, 40,  66, 200,    40},
}};

constexpr std::array<std::string_view, 4> kDifficultyWords{"easy", "medium", "hard", "expert"};
constexpr std::array<std::string_view, 3> kSizeWords{"small", "medium", "large"};
constexpr std::array<int, 3> kOpenSides{10, 14, 20};

// Random boards are small worlds; the bound only keeps a runaway candidate from taking long.
constexpr std::uint64_t kCandidatePositions = 200'000;
// Far more than any seed of the table's bands has needed; it keeps a search from going on for ever.
constexpr int kMostCandidates = 20'000;

using Cell = std::pair<int, int>;  // row, column

struct Area {
    int top = 0, left = 0, side = 0;
    bool inside(int row, int column) const {
        return row >= top && row < top + side && column >= left && column < left + side;
    }
};

Area areaOf(StageSize size) {
    const int side = openSideOf(size);
    const int top = 1 + (kBoardSize - 2 - side) / 2;
    return {top, top, side};
}

GameState stateOf(const BoardArray& board) {
    StageData stage;
    stage.cells = board;
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column)
            stage.cellText[row][column] = std::string(1, static_cast<char>('0' + board[row][column]));
    Game game;
    game.LoadStageData(std::move(stage), "");
    return game.state();
}

std::vector<Cell> cellsHolding(const Area& area, const BoardArray& board, std::int32_t code) {
    std::vector<Cell> cells;
    for (int row = area.top; row < area.top + area.side; ++row)
        for (int column = area.left; column < area.left + area.side; ++column)
            if (board[row][column] == code) cells.emplace_back(row, column);
    return cells;
}

// A floor cell for a tile to go to; a landing marker never goes to the area's top row, so a thrown
// hero always has a fall to make.
std::optional<Cell> freeCell(const Area& area, const BoardArray& board, std::int32_t code, Random& random) {
    std::vector<Cell> open = cellsHolding(area, board, tcFloor);
    if (code == tcLanding) std::erase_if(open, [&](const Cell& c) { return c.first <= area.top; });
    if (open.empty()) return std::nullopt;
    return open[static_cast<std::size_t>(random.below(static_cast<int>(open.size())))];
}

// Rooms rather than an open field: a wall or two across the area, each with a gap or two, then
// pillars scattered, then the tiles.
BoardArray candidate(const Area& area, const DifficultyBand& band, Random& random) {
    BoardArray board;
    for (auto& row : board) row.fill(tcPillar);
    for (int row = area.top; row < area.top + area.side; ++row)
        for (int column = area.left; column < area.left + area.side; ++column) board[row][column] = tcFloor;
    const int walls = random.below(area.side >= 14 ? 3 : 2);
    for (int w = 0; w < walls; ++w) {
        const bool across = random.below(2) == 0;
        const int at = 2 + random.below(area.side - 4);
        const auto cell = [&](int along) -> std::int32_t& {
            return across ? board[area.top + at][area.left + along] : board[area.top + along][area.left + at];
        };
        for (int along = 0; along < area.side; ++along) cell(along) = tcPillar;
        for (int gaps = 1 + random.below(2); gaps > 0; --gaps) {
            const int gap = random.below(area.side - 1);
            cell(gap) = tcFloor;
            if (random.below(2) == 0) cell(gap + 1) = tcFloor;
        }
    }
    for (int row = area.top; row < area.top + area.side; ++row)
        for (int column = area.left; column < area.left + area.side; ++column)
            if (board[row][column] == tcFloor && random.percent(band.pillarPercent)) board[row][column] = tcPillar;
    const auto place = [&](std::int32_t code) {
        if (const auto cell = freeCell(area, board, code, random)) board[cell->first][cell->second] = code;
    };
    const bool kerosene = random.percent(band.keroseneInPercent);
    place(tcStart);
    place(kerosene ? tcStove : tcLitStove);
    if (kerosene) place(tcKerosene);
    for (int i = random.between(band.bottlesLow, band.bottlesHigh); i > 0; --i) place(tcBottle);
    for (int i = random.between(band.snowmenLow, band.snowmenHigh); i > 0; --i) place(tcSnowman);
    const int springs = random.between(band.springsLow, band.springsHigh);
    for (int i = springs; i > 0; --i) place(tcSpring);
    if (springs > 0) place(tcLanding);
    return board;
}

// One small change: a pillar appears or goes, or a tile moves to another floor cell.
BoardArray mutate(const Area& area, BoardArray board, Random& random) {
    if (random.below(3) > 0) {
        std::int32_t& v = board[area.top + random.below(area.side)][area.left + random.below(area.side)];
        if (v == tcFloor || v == tcPillar) v = v == tcFloor ? tcPillar : tcFloor;
        return board;
    }
    std::vector<Cell> movable;
    for (std::int32_t code : {tcStart, tcStove, tcLitStove, tcKerosene, tcBottle, tcSnowman, tcSpring, tcLanding})
        for (const Cell& c : cellsHolding(area, board, code)) movable.push_back(c);
    const Cell from = movable[static_cast<std::size_t>(random.below(static_cast<int>(movable.size())))];
    const std::int32_t code = board[from.first][from.second];
    if (const auto to = freeCell(area, board, code, random)) {
        board[to->first][to->second] = code;
        board[from.first][from.second] = tcFloor;
    }
    return board;
}

// round(4 * log2(x)) in integers: the bits of log2 found by squaring a fixed-point number, so no
// library's logarithm decides a stage.
int fourLog2(std::uint64_t x) {
    const int whole = std::bit_width(x) - 1;
    // x / 2^whole in [1, 2), with 31 bits after the point.
    std::uint64_t y = whole >= 31 ? x >> (whole - 31) : x << (31 - whole);
    constexpr int kBits = 16;
    std::uint64_t fraction = 0;
    for (int i = 0; i < kBits; ++i) {
        y = (y * y) >> 31;
        fraction <<= 1;
        if (y >= (std::uint64_t{2} << 31)) {
            y >>= 1;
            fraction |= 1;
        }
    }
    return 4 * whole + static_cast<int>((4 * fraction + (std::uint64_t{1} << (kBits - 1))) >> kBits);
}

struct Measured {
    BoardArray board{};
    StageQuality q;
    int difficulty = 0;
    std::uint64_t miss = UINT64_MAX;
};

std::uint64_t outside(int v, int low, int high) {
    return static_cast<std::uint64_t>(v < low ? low - v : v > high ? v - high : 0);
}

// 0 when the stage is whole, its best game a clear and its measures in the band; otherwise how far
// off it is, for the climb to shrink.
Measured measured(const BoardArray& board, const DifficultyBand& band) {
    Measured out;
    out.board = board;
    out.q = qualityOf(stateOf(board), false, kCandidatePositions);
    const StageQuality& q = out.q;
    if (!q.complete || !q.best || !q.bestSuccess || *q.best != *q.bestSuccess || *q.best <= 0) return out;
    out.difficulty = 10 * q.misleadingDecisions + 3 * q.trapMoves + fourLog2(q.positions + 1);
    out.miss = 3 * outside(q.bestMoves, band.movesLow, band.movesHigh) +
               outside(out.difficulty, band.difficultyLow, band.difficultyHigh);
    return out;
}

// A change is kept when it brings the stage no farther from the band and no easier, so the stage
// drifts toward the band's hard end.
Measured climb(const Area& area, const DifficultyBand& band, Measured here, Random& random,
               const std::function<bool()>& goOn) {
    for (int step = 0; step < band.climbSteps; ++step) {
        if (here.miss == 0 || !goOn()) break;
        Measured next = measured(mutate(area, here.board, random), band);
        if (next.miss == UINT64_MAX) continue;
        if (next.miss < here.miss || (next.miss == here.miss && next.difficulty >= here.difficulty))
            here = std::move(next);
    }
    return here;
}

struct BestOf {
    std::optional<std::int32_t> best, bestSuccess;
    bool complete = false;
};

BestOf bestOf(const BoardArray& board) {
    const MoveGraph graph = moveGraphOf(stateOf(board), kCandidatePositions);
    const RouteValues values = routeValuesOf(graph);
    return {values.overall(), values.overall(true), graph.complete && values.complete};
}

// An element as the audit counts them: what a player meets and could do without.
bool isElement(const BoardArray& board, int row, int column) {
    const std::int32_t tile = board[row][column];
    return tile == tcSnowman || tile == tcSpring || tile == tcKerosene || tile == tcBottle || isLonePillar(board, row, column);
}

// The board with every element that changes neither the best score nor the best clear, turned into
// floor or into a pillar, made floor, and the lone pillars no game meets gone; nullopt when the stage
// grew too big to tell or the search was stopped. Each idle element goes as soon as it is found;
// the sweeps go on until one finds none, so the audit's check holds on the board that comes back.
std::optional<BoardArray> withEveryElementTakingPart(const Area& area, BoardArray board, const std::function<bool()>& goOn) {
    // Walls shape the rooms and stay; a lone pillar no game meets is a decoy and goes.
    const BoardArray before = board;
    const auto mayGo = [&](int row, int column) { return area.inside(row, column) && isLonePillar(before, row, column); };
    if (auto cleared = withoutIdlePillars(stateOf(board), mayGo, kCandidatePositions)) board = *cleared;
    else return std::nullopt;
    for (bool removed = true; removed;) {
        removed = false;
        BestOf here = bestOf(board);
        if (!here.complete) return std::nullopt;
        for (int row = 1; row + 1 < kBoardSize; ++row)
            for (int column = 1; column + 1 < kBoardSize; ++column) {
                if (!isElement(board, row, column)) continue;
                if (!goOn()) return std::nullopt;
                bool takesPart = false;
                for (std::int32_t into : {tcFloor, tcPillar}) {
                    if (into == board[row][column] || takesPart) continue;
                    BoardArray changed = board;
                    changed[row][column] = into;
                    const BestOf there = bestOf(changed);
                    takesPart = there.complete && (there.best != here.best || there.bestSuccess != here.bestSuccess);
                }
                if (takesPart) continue;
                board[row][column] = tcFloor;
                // A landing marker with no spring left to throw the hero there is a decoy too.
                if (cellsHolding(area, board, tcSpring).empty())
                    for (const auto& [r, c] : cellsHolding(area, board, tcLanding)) board[r][c] = tcFloor;
                removed = true;
                here = bestOf(board);
                if (!here.complete) return std::nullopt;
            }
    }
    return board;
}

}  // namespace

std::string_view difficultyWord(Difficulty d) { return kDifficultyWords[static_cast<std::size_t>(d)]; }
std::string_view sizeWord(StageSize s) { return kSizeWords[static_cast<std::size_t>(s)]; }

std::optional<Difficulty> difficultyOfWord(std::string_view word) {
    for (std::size_t i = 0; i < kDifficultyWords.size(); ++i)
        if (kDifficultyWords[i] == word) return static_cast<Difficulty>(i);
    return std::nullopt;
}

std::optional<StageSize> sizeOfWord(std::string_view word) {
    for (std::size_t i = 0; i < kSizeWords.size(); ++i)
        if (kSizeWords[i] == word) return static_cast<StageSize>(i);
    return std::nullopt;
}

const DifficultyBand& bandOf(Difficulty d) { return kBands[static_cast<std::size_t>(d)]; }
int openSideOf(StageSize s) { return kOpenSides[static_cast<std::size_t>(s)]; }

std::optional<RandomStage> generateRandomStage(const RandomStageRequest& request, const GenerateProgress& progress) {
    const DifficultyBand& band = bandOf(request.difficulty);
    const Area area = areaOf(request.size);
    // Every difficulty and size draws its own boards from the same seed.
    Random random(request.seed ^ (0x5105'0000ull + 16 * static_cast<std::uint64_t>(request.difficulty) +
                                  static_cast<std::uint64_t>(request.size)) * 0x9e3779b97f4a7c15u);
    bool stopped = false;
    for (int tried = 1; tried <= kMostCandidates; ++tried) {
        // Asked between the steps of a candidate too, so a stop is quick on the larger bands.
        const std::function<bool()> goOn = [&] { return !(stopped = stopped || (progress && !progress(tried - 1))); };
        if (!goOn()) return std::nullopt;
        const Measured found = climb(area, band, measured(candidate(area, band, random), band), random, goOn);
        if (stopped) return std::nullopt;
        if (found.miss != 0) continue;
        const auto board = withEveryElementTakingPart(area, found.board, goOn);
        if (stopped) return std::nullopt;
        if (!board) continue;
        const Measured kept = measured(*board, band);
        if (kept.miss != 0) continue;
        // The move graph's answer, proven again by the solver the game's hints use.
        const SolveReport proof = solveStage(stateOf(*board));
        if (!proof.provenOptimal || !proof.best || !proof.bestSuccess || proof.best->score != *kept.q.best ||
            proof.bestSuccess->score != *kept.q.bestSuccess)
            continue;
        RandomStage stage;
        stage.board = *board;
        stage.bestScore = proof.best->score;
        stage.bestSuccess = proof.bestSuccess->score;
        stage.bestMoves = kept.q.bestMoves;
        stage.difficulty = kept.difficulty;
        stage.positions = kept.q.positions;
        stage.candidates = tried;
        if (progress) progress(tried);
        return stage;
    }
    return std::nullopt;
}

RandomStageRequest todaysStageRequest(int year, int month, int day) {
    RandomStageRequest r;
    r.seed = static_cast<std::uint64_t>(year) * 10000 + static_cast<std::uint64_t>(month) * 100 +
             static_cast<std::uint64_t>(day);
    r.difficulty = Difficulty::Medium;
    r.size = StageSize::Medium;
    return r;
}

std::uint64_t boardHash(const BoardArray& board) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const auto& row : board)
        for (std::int32_t v : row) {
            h ^= static_cast<std::uint8_t>(v);
            h *= 0x100000001b3u;
        }
    return h;
}

std::string randomStageFileContent(const BoardArray& board) {
    std::string content;
    content.reserve(kBoardSize * kBoardSize + 2);
    for (const auto& row : board)
        for (std::int32_t v : row) content += static_cast<char>('0' + v);
    content += "\r\n";
    return content;
}

std::string randomStageFileName(const RandomStageRequest& request) {
    return "random-" + std::string(difficultyWord(request.difficulty)) + "-" + std::string(sizeWord(request.size)) +
           "-" + std::to_string(request.seed) + ".ST2";
}

std::string todaysStageFileName(int year, int month, int day) {
    char name[32];
    std::snprintf(name, sizeof name, "today-%04d-%02d-%02d.ST2", year, month, day);
    return name;
}

}  // namespace slidora
