/*
 * Works out the best score a stage allows for each number of moves and grades the stage by how its
 * best game misleads a player. routeValuesOf builds layers of lowest tile counts over the move
 * graph, and routeTo reads them backwards to recover a game. qualityOf then walks that game, using
 * futureValues to tell which moves give something away, and on request repeats the analysis with
 * single elements replaced. Scores in the graph leave out earlier tiles, so a route's tiles are
 * subtracted at one point each. If the graph or the values are incomplete, qualityOf fills in
 * little more than the position count.
 */
#include "generate/quality.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "core/cells.h"

namespace slidora {

namespace {

// Has to be tested before tiles are added to it, or the sum would overflow.
constexpr std::int32_t kUnreached = std::numeric_limits<std::int32_t>::max();
// Far below any score, yet with room to subtract from it without overflow.
constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::min() / 4;
// No shipped stage comes near it; it only keeps a broken graph from looping for ever.
constexpr int kLongestGame = 2000;
// The layers of tile counts kept for finding the games again: 64 MB at most.
constexpr std::size_t kMostLayerCells = std::size_t{16} << 20;

bool isEnd(const MoveGraph::Move& m) { return m.to < 0; }

// The game (move letters) that reaches position p in at most j moves with exactly v tiles.
std::string routeTo(const MoveGraph& graph, const std::vector<std::vector<std::int32_t>>& layers, std::int32_t p,
                    int j, std::int32_t v) {
    std::string moves;
    // Built from the last move to the first and reversed at the end. The start with no tiles ends
    // the search, however many moves are left over.
    while (!(p == 0 && v == 0)) {
        // The same count was already there one layer earlier, so the move was not needed. Once
        // this fails, the count arose in layer j and some move from layer j - 1 explains it.
        if (j > 0 && layers[j - 1][p] == v) {
            --j;
            continue;
        }
        bool found = false;
        for (std::size_t q = 0; q < graph.moves.size() && !found; ++q) {
            const std::int32_t before = layers[j - 1][q];
            if (before == kUnreached) continue;
            for (int d = 0; d < 4 && !found; ++d) {
                const MoveGraph::Move& m = graph.moves[q][d];
                // For 7 tiles at p, a position with 4 in the layer before and a move of 3 to p
                // fits. Moves that stay in place are passed over.
                if (m.to == p && static_cast<std::size_t>(p) != q && before + m.tiles == v) {
                    moves += kGraphLetters[d];
                    p = static_cast<std::int32_t>(q);
                    v = before;
                    --j;
                    found = true;
                }
            }
        }
        if (!found) return "?";  // cannot happen on a graph the layers came from
    }
    std::reverse(moves.begin(), moves.end());
    return moves;
}

// The best any game can still make from each position, tiles already moved not counted.
std::vector<std::int64_t> futureValues(const MoveGraph& graph, bool successOnly) {
    std::vector<std::int64_t> future(graph.moves.size(), kNoEnd);
    // Passes repeat until one changes nothing. Moves add no negative tiles, so going round a loop
    // cannot raise a value for ever.
    for (bool changed = true; changed;) {
        changed = false;
        // Backwards, because later ids tend to lie further from the start and values flow from the
        // ends towards it. The order affects the number of passes, not the result.
        for (std::size_t i = graph.moves.size(); i-- > 0;) {
            std::int64_t value = future[i];
            for (const MoveGraph::Move& m : graph.moves[i]) {
                if (isEnd(m)) {
                    if (!successOnly || m.to == MoveGraph::kClears) value = std::max<std::int64_t>(value, m.score);
                } else if (static_cast<std::size_t>(m.to) != i && future[m.to] != kNoEnd) {
                    // A next position worth 90, reached with 12 tiles, is worth 78 from here.
                    value = std::max(value, future[m.to] - m.tiles);
                }
            }
            if (value != future[i]) {
                future[i] = value;
                changed = true;
            }
        }
    }
    return future;
}

void addElementParts(const GameState& start, const StageQuality& q, std::uint64_t maxPositions,
                     std::vector<ElementPart>& parts) {
    // The outermost rows and columns are left out.
    for (int row = 1; row + 1 < kBoardSize; ++row)
        for (int column = 1; column + 1 < kBoardSize; ++column) {
            const std::int32_t tile = start.Board[row][column];
            const bool element = tile == tcSnowman || tile == tcSpring || tile == tcKerosene || tile == tcBottle ||
                                 isLonePillar(start.Board, row, column);
            if (!element) continue;
            ElementPart part;
            part.row = row;
            part.column = column;
            part.tile = tile;
            for (std::int32_t into : {tcFloor, tcPillar}) {
                // A lone pillar is tried as floor only, so its values as pillar keep their
                // defaults.
                if (into == tile) continue;
                GameState changed = start;
                // Both boards get the new tile, so they do not disagree about the cell.
                changed.Board[row][column] = changed.StageBoard[row][column] = into;
                const MoveGraph graph = moveGraphOf(changed, maxPositions);
                const RouteValues values = routeValuesOf(graph);
                (into == tcFloor ? part.bestAsFloor : part.bestAsPillar) = values.overall();
                (into == tcFloor ? part.bestSuccessAsFloor : part.bestSuccessAsPillar) = values.overall(true);
                // One replacement that changes either best score is enough. A replacement whose
                // analysis hit a bound is not taken as a difference.
                part.takesPart |= graph.complete && values.complete && (values.overall() != q.best || values.overall(true) != q.bestSuccess);
            }
            parts.push_back(part);
        }
}

}  // namespace

std::optional<std::int32_t> RouteValues::within(int moves, bool success) const {
    const auto& list = success ? bestSuccess : best;
    if (list.empty() || moves < 0) return std::nullopt;
    // The index is the number of moves. The last entry also holds for longer games, as the values
    // had settled there: with entries 0 to 8, 20 moves read entry 8.
    return list[std::min<std::size_t>(static_cast<std::size_t>(moves), list.size() - 1)];
}

RouteValues routeValuesOf(const MoveGraph& graph) {
    RouteValues r;
    const std::size_t n = graph.moves.size();
    if (n == 0) return r;
    // Layer k holds the fewest tiles with which each position can be reached in at most k moves.
    // At layer 0 that is the start alone, with none.
    std::vector<std::vector<std::int32_t>> layers(1, std::vector<std::int32_t>(n, kUnreached));
    layers[0][0] = 0;
    // Entry 0 stands for no moves, which cannot end a game.
    r.best.push_back(std::nullopt);
    r.bestSuccess.push_back(std::nullopt);
    bool settled = false;
    for (int k = 1; k <= kLongestGame && !settled; ++k) {
        // A reference into layers, valid until the push_back that closes this turn.
        const std::vector<std::int32_t>& now = layers.back();
        // Starting from a copy is what makes it "at most" k moves: a count reached earlier is kept
        // unless a longer way uses fewer tiles.
        std::vector<std::int32_t> next = now;
        std::optional<std::int32_t> best = r.best.back(), bestSuccess = r.bestSuccess.back();
        for (std::size_t p = 0; p < n; ++p) {
            if (now[p] == kUnreached) continue;
            for (const MoveGraph::Move& m : graph.moves[p]) {
                if (isEnd(m)) {
                    // An end worth 120 after 15 tiles gives 105.
                    const std::int32_t score = m.score - now[p];
                    if (!best || score > *best) best = score;
                    if (m.to == MoveGraph::kClears && (!bestSuccess || score > *bestSuccess)) bestSuccess = score;
                } else if (static_cast<std::size_t>(m.to) != p) {
                    // Reads now and writes next, so a turn adds exactly one move to a route.
                    next[m.to] = std::min(next[m.to], now[p] + m.tiles);
                }
            }
        }
        r.best.push_back(best);
        r.bestSuccess.push_back(bestSuccess);
        // With no count improved, another turn would find the same ends again, so the values hold
        // for any longer game.
        settled = next == now;
        if (settled) break;
        // Checked before the layer is kept. With 100,000 positions there is room for 167 layers;
        // beyond that the result is empty and incomplete.
        if ((layers.size() + 1) * n > kMostLayerCells) return RouteValues{};
        layers.push_back(std::move(next));
    }
    if (!settled) return RouteValues{};
    r.complete = true;

    // The fewest moves that make each best, and the game that makes it.
    for (bool success : {false, true}) {
        const auto& list = success ? r.bestSuccess : r.best;
        const auto target = list.back();
        if (!target) continue;
        // The search stops at the last entry at the latest, since the target was taken from there.
        int k = 1;
        while (list[k] != target) ++k;
        // The ending move is the k-th, so the tiles before it stand in layer k - 1.
        const auto& before = layers[std::min<std::size_t>(k - 1, layers.size() - 1)];
        std::string game;
        for (std::size_t p = 0; p < n && game.empty(); ++p) {
            if (before[p] == kUnreached) continue;
            for (int d = 0; d < 4; ++d) {
                const MoveGraph::Move& m = graph.moves[p][d];
                // Looks for the ending move that gives exactly the target. Among equal ones the
                // lowest position id wins, and then the order of the letters.
                if (isEnd(m) && (!success || m.to == MoveGraph::kClears) && m.score - before[p] == *target) {
                    game = routeTo(graph, layers, static_cast<std::int32_t>(p), std::min<int>(k - 1, static_cast<int>(layers.size()) - 1),
                                   before[p]) +
                           kGraphLetters[d];
                    break;
                }
            }
        }
        (success ? r.bestSuccessMoves : r.bestMoves) = k;
        (success ? r.bestSuccessGame : r.bestGame) = game;
    }
    return r;
}

// Is 0 as well when the elements were not asked for.
int StageQuality::idleElements() const {
    return static_cast<int>(std::count_if(elements.begin(), elements.end(), [](const ElementPart& e) { return !e.takesPart; }));
}

bool isLonePillar(const BoardArray& board, int row, int column) {
    // This also keeps the four neighbours read below on the board. Diagonal neighbours do not
    // count.
    if (row <= 0 || column <= 0 || row >= kBoardSize - 1 || column >= kBoardSize - 1) return false;
    if (board[row][column] != tcPillar) return false;
    return board[row - 1][column] != tcPillar && board[row + 1][column] != tcPillar &&
           board[row][column - 1] != tcPillar && board[row][column + 1] != tcPillar;
}

StageQuality qualityOf(const GameState& start, bool withElements, std::uint64_t maxPositions) {
    StageQuality q;
    const MoveGraph graph = moveGraphOf(start, maxPositions);
    q.positions = graph.moves.size();
    const RouteValues values = routeValuesOf(graph);
    q.complete = graph.complete && values.complete;
    if (!q.complete) return q;
    q.best = values.overall();
    q.bestSuccess = values.overall(true);
    q.bestMoves = values.bestMoves;
    q.bestGame = values.bestGame;
    q.bestSuccessGame = values.bestSuccessGame;
    if (q.best) {
        // Rounded down: a best game of 9 moves is compared with the best possible in 4.
        q.halfBest = values.within(q.bestMoves / 2);
        const double half = q.halfBest ? *q.halfBest : 0.0;
        // A best of 80 against 60 at half the moves gives 0.25. With no end by then the half
        // counts as 0, and a best of 0 or less gives no margin, which avoids dividing by zero.
        q.margin = *q.best > 0 ? (*q.best - half) / *q.best : 0.0;
    }

    // Walk the best game and look at every decision on the way.
    const std::vector<std::int64_t> future = futureValues(graph, false), clears = futureValues(graph, true);
    std::int32_t p = 0;
    for (char letter : q.bestGame) {
        if (p < 0) break;
        const auto& moves = graph.moves[p];
        bool anyObvious = false, obviousPays = false;
        for (const MoveGraph::Move& m : moves) {
            // A move that goes nowhere is no decision.
            if (m.to == p) continue;
            const std::int64_t value = isEnd(m) ? m.score : future[m.to] == kNoEnd ? kNoEnd : future[m.to] - m.tiles;
            // The tiles moved so far are the same for every choice here, so they can be left out
            // of the comparison.
            const bool loses = value < future[p];
            const bool obvious = m.items > 0 || m.to == MoveGraph::kClears;
            anyObvious |= obvious;
            obviousPays |= obvious && !loses;
            // A trap gives away score and also crushes the hero or leads where the stage can no
            // longer be cleared. Losing score alone is not enough.
            if (loses && (m.to == MoveGraph::kCrushes || (m.to >= 0 && clears[m.to] == kNoEnd))) ++q.trapMoves;
        }
        // Counts when something tempting is on offer and none of it keeps the best score; one
        // tempting move that does is enough to clear the decision.
        q.misleadingDecisions += anyObvious && !obviousPays;
        // The letters stand in the order of the four moves, so the index picks the move. An end is
        // negative and stops the walk.
        p = moves[std::string_view(kGraphLetters).find(letter)].to;
    }
    // Two misleading decisions, three traps and 255 positions give 20 + 9 + 32 = 61.
    q.difficulty = static_cast<int>(std::lround(10.0 * q.misleadingDecisions + 3.0 * q.trapMoves +
                                                4.0 * std::log2(static_cast<double>(q.positions) + 1.0)));
    // Left to the end because it compares with q.best and q.bestSuccess, and optional because an
    // element costs up to two further enumerations.
    if (withElements && q.complete) addElementParts(start, q, maxPositions, q.elements);
    return q;
}

std::string qualityJson(const StageQuality& q) {
    std::ostringstream out;
    const auto number = [&](const std::optional<std::int32_t>& v) {
        if (v)
            out << *v;
        else
            out << "null";
    };
    out << "{\"complete\": " << (q.complete ? "true" : "false") << ", \"best\": ";
    number(q.best);
    out << ", \"best_success\": ";
    number(q.bestSuccess);
    out << ", \"best_moves\": " << q.bestMoves << ", \"best_game\": \"" << q.bestGame << "\", \"best_success_game\": \""
        << q.bestSuccessGame << "\", \"half_best\": ";
    number(q.halfBest);
    // Rounded to tenths of a percent: 0.2534 becomes 25.3.
    out << ", \"margin_percent\": " << std::lround(q.margin * 1000.0) / 10.0
        << ", \"misleading_decisions\": " << q.misleadingDecisions << ", \"trap_moves\": " << q.trapMoves
        << ", \"positions\": " << q.positions << ", \"difficulty\": " << q.difficulty
        << ", \"idle_elements\": [";
    // The commas follow what was written, not the index, since elements that take part are
    // skipped. The total after the list counts them all.
    bool first = true;
    for (const ElementPart& e : q.elements) {
        if (e.takesPart) continue;
        out << (first ? "" : ", ") << "[" << e.row << ", " << e.column << ", " << e.tile << "]";
        first = false;
    }
    out << "], \"elements\": " << q.elements.size() << "}";
    return out.str();
}

}  // namespace slidora
