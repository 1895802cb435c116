#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "core/game.h"
#include "generate/seeded_random.h"
#include "generate/random_stage.h"
#include "stage/safe_file.h"
#include "stage/stage_file.h"
#include "tools/slidora_stage/commands.h"
#include "generate/measure.h"
#include "tools/slidora_stage/options.h"

namespace slidora::tool {

namespace {

namespace fs = std::filesystem;

using Cell = std::pair<int, int>;  // row, column

using Random = SeededRandom;

struct Range {
    std::uint64_t low = 0, high = UINT64_MAX;
    bool holds(std::uint64_t v) const { return v >= low && v <= high; }
    // How far v lies outside, 0 inside.
    std::uint64_t miss(std::uint64_t v) const { return v < low ? low - v : v > high ? v - high : 0; }
};

std::optional<Range> parseRange(const std::string& text) {
    const auto number = [](const std::string& t, std::uint64_t* v) {
        if (t == "0") return *v = 0, true;
        return parseCount(t, v);
    };
    const std::size_t dash = text.find('-');
    std::uint64_t low = 0, high = 0;
    if (dash == std::string::npos) {
        if (!number(text, &low)) return std::nullopt;
        return Range{low, low};
    }
    if (!number(text.substr(0, dash), &low) || !number(text.substr(dash + 1), &high) || low > high) return std::nullopt;
    return Range{low, high};
}

constexpr std::uint64_t kMostOfOneTile = 40;

struct Recipe {
    Range bottles{1, 4}, snowmen{0, 0}, springs{0, 0};
    bool kerosene = false;        // an unlit stove and a kerosene can, else a burning stove
    int pillarPercent = 12;       // of the open area
    int width = 20, height = 20;  // the open area, centred; the rest is pillars
    int climb = 0;                // improvement steps per candidate
    bool prune = false;           // drop the pillars no game meets
    bool verbose = false;         // say how far each candidate stayed from the band
    // A sketch to start every candidate from: its tiles stay, and only its cells that are not digits
    // are left to chance, each becoming floor or pillar.
    std::optional<BoardArray> from;
    std::vector<Cell> free;  // the sketch's cells left to chance

    int top() const { return 1 + (kBoardSize - 2 - height) / 2; }
    int left() const { return 1 + (kBoardSize - 2 - width) / 2; }
    bool inside(int row, int column) const {
        return row >= top() && row < top() + height && column >= left() && column < left() + width;
    }
};

struct Band {
    Range moves, fewest, deadEnds, positions, pushes, throws, difficulty, crushes;
    bool allBottles = false;  // the best game takes every bottle
    PlayResult bestEnd = PlayResult::Success;  // how the best game ends; Playing: either way

    // 0 when the stage is a proven, clearable one whose best game is a clear and whose measures lie
    // in the band; otherwise how far off it is, for the climb to shrink.
    std::uint64_t miss(const StageMeasures& m) const {
        if (!m.complete || !m.solved.provenOptimal || !m.solved.bestSuccess || !m.fewestMoves) return UINT64_MAX;
        std::uint64_t off = bestEnd == PlayResult::Playing || m.solved.best->result == bestEnd ? 0 : 10;
        if (allBottles) off += 10 * static_cast<std::uint64_t>(m.bottlesOnBoard - m.solved.best->bottles);
        off += moves.miss(static_cast<std::uint64_t>(m.bestMoves)) +
               fewest.miss(static_cast<std::uint64_t>(*m.fewestMoves)) + 10 * deadEnds.miss(m.deadEnds) +
               positions.miss(m.positions) / 10 + 10 * pushes.miss(static_cast<std::uint64_t>(m.pushes)) +
               10 * throws.miss(static_cast<std::uint64_t>(m.throws)) + crushes.miss(m.crushPositions);
        // Only a difficulty above the band counts against it: below it the climb is still on its way.
        if (static_cast<std::uint64_t>(m.difficulty) > difficulty.high) off += m.difficulty - difficulty.high;
        return off;
    }
    bool holds(const StageMeasures& m) const {
        return miss(m) == 0 && difficulty.holds(static_cast<std::uint64_t>(m.difficulty));
    }
};

GameState stateOf(const BoardArray& board) {
    GameState s;
    s.Board = s.StageBoard = board;
    for (int column = 0; column < kBoardSize; ++column)
        for (int row = 0; row < kBoardSize; ++row) {
            if (board[row][column] == tcStart) s.HeroX = kCellPixels * column, s.HeroY = kCellPixels * row;
            if (board[row][column] == tcLanding) s.LandingX = kCellPixels * column, s.LandingY = kCellPixels * row;
        }
    return s;
}

std::vector<Cell> cellsHolding(const Recipe& r, const BoardArray& board, std::int32_t code) {
    std::vector<Cell> cells;
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column)
            if (r.inside(row, column) && board[row][column] == code) cells.emplace_back(row, column);
    return cells;
}

// A floor cell of the open area, for a tile to go to; a landing marker never goes to the top row,
// so a thrown hero always has a fall to make.
std::optional<Cell> freeCell(const Recipe& r, const BoardArray& board, std::int32_t code, Random& random) {
    std::vector<Cell> open = cellsHolding(r, board, tcFloor);
    if (code == tcLanding) std::erase_if(open, [&](const Cell& c) { return c.first <= r.top(); });
    if (open.empty()) return std::nullopt;
    return open[random.below(static_cast<int>(open.size()))];
}

BoardArray candidate(const Recipe& r, Random& random) {
    if (r.from) {
        BoardArray board = *r.from;
        for (const auto& [row, column] : r.free)
            board[row][column] = random.below(100) < r.pillarPercent ? tcPillar : tcFloor;
        return board;
    }
    BoardArray board;
    for (auto& row : board) row.fill(tcPillar);
    for (int row = r.top(); row < r.top() + r.height; ++row)
        for (int column = r.left(); column < r.left() + r.width; ++column)
            board[row][column] = random.below(100) < r.pillarPercent ? tcPillar : tcFloor;
    const auto place = [&](std::int32_t code) {
        if (const auto cell = freeCell(r, board, code, random)) board[cell->first][cell->second] = code;
    };
    const auto count = [&](Range range) {
        return random.between(static_cast<int>(range.low), static_cast<int>(range.high));
    };
    place(tcStart);
    place(r.kerosene ? tcStove : tcLitStove);
    if (r.kerosene) place(tcKerosene);
    for (int i = count(r.bottles); i > 0; --i) place(tcBottle);
    for (int i = count(r.snowmen); i > 0; --i) place(tcSnowman);
    const int springs = count(r.springs);
    for (int i = springs; i > 0; --i) place(tcSpring);
    if (springs > 0) place(tcLanding);
    return board;
}

// One small change: a pillar appears or goes, or a tile moves to another floor cell.
BoardArray mutate(const Recipe& r, BoardArray board, Random& random) {
    if (r.from) {
        if (r.free.empty()) return board;
        const auto [row, column] = r.free[random.below(static_cast<int>(r.free.size()))];
        board[row][column] = board[row][column] == tcFloor ? tcPillar : tcFloor;
        return board;
    }
    if (random.below(3) > 0) {
        const int row = r.top() + random.below(r.height), column = r.left() + random.below(r.width);
        std::int32_t& v = board[row][column];
        if (v == tcFloor || v == tcPillar) v = v == tcFloor ? tcPillar : tcFloor;
        return board;
    }
    std::vector<Cell> movable;
    for (std::int32_t code : {tcStart, tcStove, tcLitStove, tcKerosene, tcBottle, tcSnowman, tcSpring, tcLanding})
        for (const Cell& c : cellsHolding(r, board, code)) movable.push_back(c);
    if (movable.empty()) return board;
    const Cell from = movable[random.below(static_cast<int>(movable.size()))];
    const std::int32_t code = board[from.first][from.second];
    if (const auto to = freeCell(r, board, code, random)) {
        board[to->first][to->second] = code;
        board[from.first][from.second] = tcFloor;
    }
    return board;
}

// A new stage has no best score yet: the board and the line break alone.
bool writeCandidate(const fs::path& file, const BoardArray& board, std::string* error) {
    std::string content;
    for (const auto& row : board)
        for (std::int32_t v : row) content += static_cast<char>('0' + v);
    content += "\r\n";
    std::string reason;
    if (replaceFileContent(file.string(), content, &reason)) return true;
    if (error) *error = "cannot write " + file.string() + ": " + reason;
    return false;
}

const char* kUsage =
    "usage: slidora-stage generate --difficulty easy|medium|hard|expert --size small|medium|large --seed N [--out DIR]\n"
    "   or: slidora-stage generate --seed N --out DIR [--count K] [--tries T] [--climb STEPS] [--from STAGE]\n"
    "         [--bottles A-B] [--snowmen A-B] [--springs A-B] [--kerosene] [--pillars PERCENT] [--size WxH]\n"
    "         [--prune] [--all-bottles] [--verbose]\n"
    "         [--moves A-B] [--fewest A-B] [--dead-ends A-B] [--positions A-B] [--pushes A-B] [--throws A-B]\n"
    "         [--crushes A-B] [--difficulty A-B] [--best-end success|failure|any]\n";

struct Measured {
    BoardArray board{};
    StageMeasures m;
    std::uint64_t miss = UINT64_MAX;
};

// Random boards are mostly small worlds; a smaller bound keeps each measure quick.
constexpr std::uint64_t kCandidatePositions = 300000;

Measured measured(const BoardArray& board, const Band& band) {
    Measured out{board, measureStage(stateOf(board), kCandidatePositions, kCandidatePositions * 4), 0};
    out.miss = band.miss(out.m);
    return out;
}

// Climbs from a candidate: a change is kept when it brings the stage no farther from the band and
// makes it no easier, so the stage drifts toward the hard end of the band.
Measured climb(const Recipe& r, const Band& band, Measured here, Random& random) {
    for (int step = 0; step < r.climb; ++step) {
        Measured next = measured(mutate(r, here.board, random), band);
        if (next.miss == UINT64_MAX) continue;
        const bool closer = next.miss < here.miss;
        const bool asClose = next.miss == here.miss && next.m.difficulty >= here.m.difficulty &&
                             static_cast<std::uint64_t>(next.m.difficulty) <= band.difficulty.high;
        if (closer || asClose) here = std::move(next);
    }
    return here;
}

// generate --difficulty D --size S --seed N [--out DIR]: the stage the game makes for these, as the
// game's own "New Random Stage" makes it; its measures as a JSON line, the stage line itself unless
// it is written to DIR under the name the game keeps it by.
int runNamedBand(const std::vector<std::string>& args) {
    const auto fail = [](const std::string& why) {
        std::cerr << "slidora-stage generate: " << why << " (see slidora-stage generate --help)\n";
        return 2;
    };
    RandomStageRequest request;
    bool seeded = false;
    fs::path out;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string& a = args[i];
        if (i + 1 == args.size()) return fail(a + " needs a value");
        const std::string& v = args[i + 1];
        if (a == "--difficulty") {
            const auto d = difficultyOfWord(v);
            if (!d) return fail("--difficulty needs easy, medium, hard or expert");
            request.difficulty = *d;
        } else if (a == "--size") {
            const auto s = sizeOfWord(v);
            if (!s) return fail("--size needs small, medium or large");
            request.size = *s;
        } else if (a == "--seed") {
            if (isTooLargeCount(v)) return fail("--seed is too large (at most 18446744073709551615)");
            if (v != "0" && !parseCount(v, &request.seed)) return fail("--seed needs a whole number");
            seeded = true;
        } else if (a == "--out") {
            out = v;
        } else {
            return fail("unexpected \"" + a + "\" with --difficulty " + std::string(difficultyWord(request.difficulty)));
        }
    }
    if (!seeded) return fail("--seed is needed");
    const auto stage = generateRandomStage(request);
    if (!stage) {
        std::cerr << "slidora-stage generate: no stage held the band for this seed\n";
        return 1;
    }
    std::string file;
    if (!out.empty()) {
        std::error_code ec;
        fs::create_directories(out, ec);
        file = (out / randomStageFileName(request)).string();
        std::string reason;
        if (!replaceFileContent(file, randomStageFileContent(stage->board), &reason)) {
            std::cerr << "slidora-stage generate: cannot write " << file << ": " << reason << '\n';
            return 1;
        }
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(boardHash(stage->board)));
    std::cout << "{\"difficulty\": \"" << difficultyWord(request.difficulty) << "\", \"size\": \"" << sizeWord(request.size)
              << "\", \"seed\": " << request.seed << ", \"board_hash\": \"" << hash << "\", \"best_score\": " << stage->bestScore
              << ", \"best_success\": " << stage->bestSuccess << ", \"best_moves\": " << stage->bestMoves
              << ", \"difficulty_figure\": " << stage->difficulty << ", \"positions\": " << stage->positions
              << ", \"candidates\": " << stage->candidates;
    if (!file.empty()) std::cout << ", \"file\": \"" << jsonEscape(file) << "\"";
    std::cout << "}\n";
    if (file.empty()) std::cout << randomStageFileContent(stage->board).substr(0, kBoardSize * kBoardSize) << '\n';
    return 0;
}

// The named bands take a word where the measured band takes a range.
bool asksNamedBand(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if ((args[i] == "--difficulty" && difficultyOfWord(args[i + 1])) || (args[i] == "--size" && sizeOfWord(args[i + 1])))
            return true;
    return false;
}

}  // namespace

// slidora-stage generate: random boards from a seed, measured, optionally improved step by step;
// keeps those whose measures fall in the band as never-finished stage files and prints each one's
// measures as a JSON line.
int runGenerate(const std::vector<std::string>& args) {
    Recipe recipe;
    Band band;
    std::uint64_t seed = 0, count = 5, tries = 2000;
    bool seeded = false;
    fs::path out;
    // One line for a mistake; "generate --help" shows every option.
    const auto fail = [](const std::string& why) {
        std::cerr << "slidora-stage generate: " << why << " (see slidora-stage generate --help)\n";
        return 2;
    };
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (asksNamedBand(args)) return runNamedBand(args);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--kerosene" || a == "--prune" || a == "--verbose" || a == "--all-bottles") {
            (a == "--kerosene"      ? recipe.kerosene
             : a == "--prune"       ? recipe.prune
             : a == "--all-bottles" ? band.allBottles
                                    : recipe.verbose) = true;
            continue;
        }
        if (!a.starts_with("--")) return fail("unexpected \"" + a + "\"");
        if (i + 1 == args.size()) return fail(a + " needs a value");
        const std::string& v = args[++i];
        std::uint64_t n = 0;
        Range* range = a == "--bottles"      ? &recipe.bottles
                       : a == "--snowmen"    ? &recipe.snowmen
                       : a == "--springs"    ? &recipe.springs
                       : a == "--moves"      ? &band.moves
                       : a == "--fewest"     ? &band.fewest
                       : a == "--dead-ends"  ? &band.deadEnds
                       : a == "--positions"  ? &band.positions
                       : a == "--pushes"     ? &band.pushes
                       : a == "--throws"     ? &band.throws
                       : a == "--difficulty" ? &band.difficulty
                       : a == "--crushes"    ? &band.crushes
                                             : nullptr;
        const bool tiles = range == &recipe.bottles || range == &recipe.snowmen || range == &recipe.springs;
        if (range) {
            const auto parsed = parseRange(v);
            if (!parsed) return fail(a + " needs A-B or one whole number");
            // More than this many of one tile would not leave the open area room for the rest.
            if (tiles && parsed->high > kMostOfOneTile)
                return fail(a + " needs A-B or one whole number, each from 0 to " + std::to_string(kMostOfOneTile));
            *range = *parsed;
        } else if (a == "--best-end") {
            if (v != "success" && v != "failure" && v != "any") return fail("--best-end needs success, failure or any");
            band.bestEnd = v == "success" ? PlayResult::Success : v == "failure" ? PlayResult::Failure : PlayResult::Playing;
        } else if (a == "--seed") {
            if (isTooLargeCount(v)) return fail("--seed is too large (at most 18446744073709551615)");
            if (v != "0" && !parseCount(v, &seed)) return fail("--seed needs a whole number");
            seeded = true;
        } else if (a == "--count" || a == "--tries" || a == "--climb") {
            if (!parseCount(v, &n) || n > 1'000'000) return fail(a + " needs a whole number from 1 to 1000000");
            if (a == "--climb")
                recipe.climb = static_cast<int>(n);
            else
                (a == "--count" ? count : tries) = n;
        } else if (a == "--pillars") {
            if ((v != "0" && !parseCount(v, &n)) || n > 60) return fail("--pillars needs a percentage from 0 to 60");
            recipe.pillarPercent = static_cast<int>(n);
        } else if (a == "--size") {
            const std::size_t x = v.find('x');
            std::uint64_t w = 0, h = 0;
            if (x == std::string::npos || !parseCount(v.substr(0, x), &w) || !parseCount(v.substr(x + 1), &h) ||
                w < 3 || h < 3 || w > kBoardSize - 2 || h > kBoardSize - 2)
                return fail("--size needs WxH, each from 3 to 20");
            recipe.width = static_cast<int>(w);
            recipe.height = static_cast<int>(h);
        } else if (a == "--from") {
            std::string error;
            const auto stage = readStageFile(v, &error);
            if (!stage) {
                std::cerr << "slidora-stage generate: " << error << '\n';
                return 1;
            }
            recipe.from = stage->cells;
            for (int row = 0; row < kBoardSize; ++row)
                for (int column = 0; column < kBoardSize; ++column)
                    if (!isTileCode(stage->cells[row][column])) recipe.free.emplace_back(row, column);
        } else if (a == "--out") {
            out = v;
        } else {
            return fail("unexpected \"" + a + "\"");
        }
    }
    if (!seeded || out.empty()) return fail("--seed and --out are needed");
    std::error_code ec;
    fs::create_directories(out, ec);
    if (!fs::is_directory(out)) {
        std::cerr << "slidora-stage generate: cannot make the folder " << out.string() << '\n';
        return 1;
    }

    Random random(seed);
    std::uint64_t kept = 0;
    for (std::uint64_t attempt = 0; attempt < tries && kept < count; ++attempt) {
        Measured stage = climb(recipe, band, measured(candidate(recipe, random), band), random);
        if (recipe.prune && stage.miss == 0) {
            const auto mayGo = [&](int row, int column) {
                if (recipe.from) return std::find(recipe.free.begin(), recipe.free.end(), Cell{row, column}) != recipe.free.end();
                return recipe.inside(row, column);
            };
            if (const auto pruned = withoutIdlePillars(stateOf(stage.board), mayGo, kCandidatePositions))
                stage = measured(*pruned, band);
        }
        if (recipe.verbose)
            std::cerr << "candidate " << attempt << ": " << (stage.miss == UINT64_MAX ? "cannot be cleared or not proven" : "off the band by " + std::to_string(stage.miss))
                      << ", difficulty " << stage.m.difficulty << ", dead ends " << stage.m.deadEnds << '\n';
        if (!band.holds(stage.m)) continue;
        char name[64];
        std::snprintf(name, sizeof name, "gen-%llu-%04llu.ST2", static_cast<unsigned long long>(seed),
                      static_cast<unsigned long long>(attempt));
        std::string error;
        if (!writeCandidate(out / name, stage.board, &error)) {
            std::cerr << "slidora-stage generate: " << error << '\n';
            return 1;
        }
        ++kept;
        std::string json = measuresJson(stage.m);
        json.insert(1, "\"file\": \"" + jsonEscape((out / name).string()) + "\", ");
        std::cout << json << std::endl;
    }
    if (kept < count) std::cerr << "slidora-stage generate: kept " << kept << " of " << count << " wanted\n";
    return 0;
}

}  // namespace slidora::tool
