/*
 * Plays out a stage's moves on a Game and condenses them into counts, a move graph, a thinned
 * board or a line of JSON. Enumeration does the walk: a position is packed into a string key, gets
 * the next free id, and is later unpacked to try the four directions. measureStage joins that walk
 * with the solver's answer and the quality figures, and then replays the best game. Its moves must
 * be settled before the replay, which counts pushes and throws from them.
 */
#include "generate/measure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "core/cells.h"
#include "core/game.h"
#include "core/headless.h"
#include "generate/quality.h"

namespace slidora {

namespace {

constexpr int kCells = kBoardSize * kBoardSize;

// Where a move from a position leads.
enum : std::int32_t { kStays = -1, kClears = -2, kCrushes = -3 };

// Cells are numbered row by row: on a board 22 wide, cell 45 is row 2, column 1.
std::int32_t at(const BoardArray& board, int cell) { return board[cell / kBoardSize][cell % kBoardSize]; }
std::int32_t& at(BoardArray& board, int cell) { return board[cell / kBoardSize][cell % kBoardSize]; }

// Visits every resting position breadth first, keeping the move graph between them.
class Enumeration {
public:
    Enumeration(const GameState& start, std::uint64_t maxPositions)
        : start_(start), maxPositions_(maxPositions), work_(start) {
        game_.restore(start);
        // Board order fixes which bit of the key belongs to which item, so encode and decode must
        // both go through items_ in this order.
        for (int cell = 0; cell < kCells; ++cell) {
            const std::int32_t v = at(start.Board, cell);
            if (v == tcKerosene || v == tcBottle) items_.push_back(cell);
            if (v == tcSnowman) homes_.push_back(cell);
        }
    }

    void run(StageMeasures& m, MoveGraph* graph = nullptr) {
        // The start gets id 0. With a bound of 0 it is refused too, and the walk ends with no
        // positions and complete false.
        add(encode(start_), 0);
        // keys_ serves as the queue and grows inside the loop, so its size is read afresh every
        // turn. Ids are given in order of depth, which makes the depth stored at first discovery
        // the fewest moves to that position.
        for (std::size_t id = 0; id < keys_.size(); ++id) {
            for (int d = 0; d < 4; ++d) {
                // Unpacked again for every direction, since the move before has changed the game.
                decode(keys_[id]);
                game_.MoveHero(lastDirection_ = kMoveDirections[d]);
                const GameState& s = game_.state();
                noteStop(s);
                std::int32_t to;
                if (s.GoalReached == 1)
                    to = kClears;
                else if (s.Crushed == 1)
                    to = kCrushes;
                else {
                    const std::string key = encode(s);
                    // The move leads back to its own position or to a stored or new one. When the
                    // bound refuses a new position, add also answers kStays, and truncated_ is
                    // then the sign that the move did lead somewhere.
                    to = key == keys_[id] ? kStays : add(key, depth_[id] + 1);
                }
                // Stored after add has returned, because add may grow next_ and move its elements.
                next_[id][d] = to;
                if (graph) {
                    if (graph->moves.size() <= id) graph->moves.resize(id + 1);
                    MoveGraph::Move& move = graph->moves[id][d];
                    // decode sets the counters to zero, so this is the move's own tile count and
                    // not that of the whole game.
                    move.tiles = s.TotalTiles;
                    // Two bottles held before and the kerosene picked up on the way give 2 + 1 - 2
                    // = 1.
                    move.items = s.BottleCount + s.HasKerosene - taken_;
                    if (to == kClears || to == kCrushes) {
                        move.to = to == kClears ? MoveGraph::kClears : MoveGraph::kCrushes;
                        // The settlement knows the items taken earlier but only this move's tiles.
                        // Whoever uses the graph has to subtract the tiles of the moves before it.
                        move.score = game_.settlement().score;
                    } else {
                        // A move that goes nowhere points to its own position, so negative numbers
                        // are left for ends alone.
                        move.to = to == kStays ? static_cast<std::int32_t>(id) : to;
                    }
                }
            }
        }

        m.positions = keys_.size();
        m.complete = !truncated_;
        // The moves turned round: from[x] lists the positions with a move to x. Following them
        // back from the clearing positions marks all that can still clear. With 0 to 1, 1 to 2, 0
        // to 3 and a clear from 2, the marks reach 2, 1 and 0, and 3 is the one dead end.
        std::vector<std::vector<std::uint32_t>> from(keys_.size());
        std::deque<std::uint32_t> reaching;
        std::vector<bool> reaches(keys_.size(), false);
        for (std::size_t id = 0; id < keys_.size(); ++id) {
            bool clears = false, crushes = false;
            for (std::int32_t to : next_[id]) {
                if (to >= 0) from[to].push_back(static_cast<std::uint32_t>(id));
                clears |= to == kClears;
                crushes |= to == kCrushes;
            }
            if (crushes) ++m.crushPositions;
            if (clears) {
                reaches[id] = true;
                reaching.push_back(static_cast<std::uint32_t>(id));
                // The clearing move itself counts: a position at depth 4 clears in 5 moves.
                if (!m.fewestMoves || depth_[id] + 1 < *m.fewestMoves) m.fewestMoves = depth_[id] + 1;
            }
        }
        while (!reaching.empty()) {
            const std::uint32_t id = reaching.front();
            reaching.pop_front();
            for (std::uint32_t before : from[id])
                if (!reaches[before]) {
                    reaches[before] = true;
                    reaching.push_back(before);
                }
        }
        m.deadEnds = static_cast<std::uint64_t>(std::count(reaches.begin(), reaches.end(), false));
    }

    // Pillars that never stop a slide and never hold a snowman in place.
    bool idle(int cell) const { return at(start_.Board, cell) == tcPillar && !touched_[cell]; }

private:
    // What stopped the move: the cell ahead of the hero, and behind a snowman the cell that kept it there.
    void noteStop(const GameState& s) {
        // A move that reached the goal was not ended by a cell ahead, so there is nothing to mark.
        if (s.GoalReached == 1) return;
        const int dRow = rowStep(lastDirection_), dColumn = columnStep(lastDirection_);
        const int row = heroRow(s) + dRow, column = heroColumn(s) + dColumn;
        // Beyond the board there is no cell to mark.
        if (row < 0 || row >= kBoardSize || column < 0 || column >= kBoardSize) return;
        // Marked whatever the cell holds; idle asks for a pillar itself. The marks are complete
        // only after run has visited every position.
        touched_[row * kBoardSize + column] = true;
        // The cell behind a snowman is marked as well: the snowman stopped the hero because that
        // cell held it, so clearing it could change the move.
        const int behindRow = row + dRow, behindColumn = column + dColumn;
        if (s.Board[row][column] == tcSnowman && behindRow >= 0 && behindRow < kBoardSize && behindColumn >= 0 &&
            behindColumn < kBoardSize)
            touched_[behindRow * kBoardSize + behindColumn] = true;
    }

    // A resting position: the hero's cell, which items are gone, the snowmen's cells in board order.
    std::string encode(const GameState& s) const {
        // The key is two bytes for the hero, one bit per item rounded up to bytes, and two bytes
        // per snowman. Three items and two snowmen take 2 + 1 + 4 = 7 bytes. Cell numbers go
        // beyond 255, hence two bytes: row 12, column 5 is cell 269, stored as 1 and 13.
        std::string key;
        const int hero = heroRow(s) * kBoardSize + heroColumn(s);
        key += static_cast<char>(hero >> 8);
        key += static_cast<char>(hero & 0xff);
        for (std::size_t i = 0; i < items_.size(); i += 8) {
            unsigned char bits = 0;
            // An item counts as gone when its cell no longer holds its starting code. The tenth
            // item is bit 1 of the second item byte.
            for (std::size_t j = i; j < items_.size() && j < i + 8; ++j)
                if (at(s.Board, items_[j]) != at(start_.Board, items_[j])) bits |= static_cast<unsigned char>(1u << (j - i));
            key += static_cast<char>(bits);
        }
        // Scanning the board makes snowmen interchangeable: two that swapped cells give the same
        // key, so the position is not counted twice.
        for (int cell = 0; cell < kCells; ++cell)
            if (at(s.Board, cell) == tcSnowman) {
                key += static_cast<char>(cell >> 8);
                key += static_cast<char>(cell & 0xff);
            }
        return key;
    }

    // Rebuilds a position on top of the starting board. What the key does not hold, such as the
    // landing marker, comes from the start.
    void decode(const std::string& key) {
        GameState& s = work_;
        s.Board = start_.Board;
        // The bytes are read as unsigned, or a cell's low byte above 127 could turn negative and
        // spoil the cell number.
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(key[i]); };
        const int hero = byte(0) << 8 | byte(1);
        s.HeroX = kCellPixels * (hero % kBoardSize);
        s.HeroY = kCellPixels * (hero / kBoardSize);
        s.HasKerosene = s.BottleCount = 0;
        for (std::size_t j = 0; j < items_.size(); ++j) {
            if (!(byte(2 + j / 8) >> (j % 8) & 1u)) continue;
            std::int32_t& v = at(s.Board, items_[j]);
            // The tile is read before it becomes floor, since it tells whether the kerosene or a
            // bottle was taken.
            if (v == tcKerosene) s.HasKerosene = 1;
            if (v == tcBottle) ++s.BottleCount;
            v = tcFloor;
        }
        taken_ = s.BottleCount + s.HasKerosene;
        // All snowmen leave their starting cells before any is placed, because one may now stand
        // where another began. Items are cleared earlier for the same reason.
        for (int cell : homes_) at(s.Board, cell) = tcFloor;
        // The item bytes are rounded up: nine items fill two, so the snowmen begin at byte 4.
        for (std::size_t i = 2 + (items_.size() + 7) / 8; i + 1 < key.size(); i += 2)
            at(s.Board, byte(i) << 8 | byte(i + 1)) = tcSnowman;
        // Every move starts with clean counters and flags, or an end reached by the previous
        // direction would be read as this one's.
        s.TotalTiles = s.SlideTiles = s.Crushed = s.GoalReached = s.Blocked = s.SpringFlight = s.EndPhase = 0;
        game_.restore(s);
    }

    // The id of a position, adding it when it is new; kStays when the bound is reached.
    std::int32_t add(const std::string& key, int depth) {
        const auto found = ids_.find(key);
        if (found != ids_.end()) return found->second;
        // Checked after the lookup, so positions already stored are still found once the bound is
        // reached.
        if (keys_.size() >= maxPositions_) {
            truncated_ = true;
            return kStays;
        }
        const auto id = static_cast<std::int32_t>(keys_.size());
        ids_.emplace(key, id);
        // keys_, depth_ and next_ grow together; the id is the index into all three.
        keys_.push_back(key);
        depth_.push_back(depth);
        next_.push_back({kStays, kStays, kStays, kStays});
        return id;
    }

    // A reference, not a copy: the starting state must outlive this object.
    const GameState& start_;
    std::uint64_t maxPositions_;
    GameState work_;  // the position being decoded
    Game game_;
    std::vector<int> items_, homes_;
    std::unordered_map<std::string, std::int32_t> ids_;
    std::vector<std::string> keys_;
    std::vector<int> depth_;
    std::vector<std::array<std::int32_t, 4>> next_;
    bool truncated_ = false;
    std::int32_t taken_ = 0;  // items the decoded position has taken
    std::int32_t lastDirection_ = dirWaiting;
    std::vector<bool> touched_ = std::vector<bool>(kCells, false);
};

// Replays the best game for what it does on the way: pushes and throws.
void traceBest(const GameState& start, StageMeasures& m) {
    // Without a best game the counts stay 0.
    const auto& best = m.solved.best;
    if (!best) return;
    Game game;
    game.restore(start);
    m.bestMoves = static_cast<int>(best->moves.size());
    for (char letter : best->moves) {
        const BoardArray before = game.state().Board;
        Timeline timeline;
        // Every letter must name a direction, as the result is used unchecked.
        game.MoveHero(*directionOfLetter(letter), &timeline);
        for (const Timeline::Entry& e : timeline.entries)
            m.throws += e.kind == Timeline::Entry::Kind::Cue && e.cue == Cue::SpringThrow;
        bool pushed = false;
        // A snowman missing from its former cell means a push. A move counts once, however many
        // snowmen it shifted.
        for (int cell = 0; cell < kCells; ++cell)
            pushed |= at(before, cell) == tcSnowman && at(game.state().Board, cell) != tcSnowman;
        m.pushes += pushed;
    }
    // The moves may have been exchanged for another game of equal score, which can differ in tiles
    // and bottles, so both are taken from the replay.
    if (game.settlement().done) {
        m.solved.best->totalTiles = game.settlement().tiles;
        m.solved.best->bottles = game.settlement().bottles;
    }
}

// A rougher number for a stage too big to walk whole: the moves of the best game and of the quickest
// clear, the work of the pushes and throws, how much there is to get lost in, and the shares of the
// positions that are dead ends or one move from a crush.
int difficultyOf(const StageMeasures& m) {
    // A stage with no known clear gets 0.
    if (!m.fewestMoves || m.positions == 0) return 0;
    const double positions = static_cast<double>(m.positions);
    // The logarithm keeps large stages from drowning the rest: 1023 positions add 10. With 12 best
    // moves, 8 fewest, 2 pushes, 1 throw, no dead ends and no crushes, the result is 12 + 8 + 6 +
    // 2 + 10 = 38.
    const double room = std::log2(positions + 1.0);
    const double traps = 20.0 * static_cast<double>(m.deadEnds) / positions;
    const double hazards = 10.0 * static_cast<double>(m.crushPositions) / positions;
    return static_cast<int>(
        std::lround(m.bestMoves + *m.fewestMoves + 3.0 * m.pushes + 2.0 * m.throws + room + traps + hazards));
}

void optionalInt(std::ostream& out, const std::optional<int>& v) {
    if (v)
        out << *v;
    else
        out << "null";
}

}  // namespace

StageMeasures measureStage(const GameState& start, std::uint64_t maxPositions, std::uint64_t maxStates) {
    StageMeasures m;
    Enumeration(start, maxPositions).run(m);
    for (int cell = 0; cell < kCells; ++cell) m.bottlesOnBoard += at(start.Board, cell) == tcBottle;
    m.solved = solveStage(start, maxStates);
    // Of the equally good games, the one of fewest moves; the difficulty counts thinking, not length.
    const StageQuality q = qualityOf(start, /*withElements=*/false, maxPositions);
    // Only the moves are exchanged, and only when both searches agree on the score; otherwise the
    // solver's game stays.
    if (q.complete && m.solved.best && q.best == m.solved.best->score) m.solved.best->moves = q.bestGame;
    if (q.complete && m.solved.bestSuccess && q.bestSuccess == m.solved.bestSuccess->score)
        m.solved.bestSuccess->moves = q.bestSuccessGame;
    traceBest(start, m);
    // The rougher formula uses the push and throw counts, so it has to follow the replay.
    m.difficulty = q.complete ? q.difficulty : difficultyOf(m);
    return m;
}

MoveGraph moveGraphOf(const GameState& start, std::uint64_t maxPositions) {
    MoveGraph graph;
    StageMeasures m;
    Enumeration(start, maxPositions).run(m, &graph);
    graph.moves.resize(m.positions);
    graph.complete = m.complete;
    return graph;
}

std::optional<BoardArray> withoutIdlePillars(const GameState& start, const std::function<bool(int, int)>& mayChange,
                                             std::uint64_t maxPositions) {
    Enumeration e(start, maxPositions);
    StageMeasures m;
    e.run(m);
    // A position left unvisited might still need a pillar that looks idle, so a walk cut short
    // gives no board.
    if (!m.complete) return std::nullopt;
    BoardArray board = start.Board;
    for (int cell = 0; cell < kCells; ++cell)
        if (e.idle(cell) && mayChange(cell / kBoardSize, cell % kBoardSize)) at(board, cell) = tcFloor;
    return board;
}

std::optional<StageMeasures> measureStageFile(const std::string& path, std::string* error, std::uint64_t maxPositions,
                                              std::uint64_t maxStates) {
    Game game;
    if (!game.LoadStage(path, error)) return std::nullopt;
    return measureStage(game.state(), maxPositions, maxStates);
}

std::string measuresJson(const StageMeasures& m) {
    const auto& best = m.solved.best;
    const auto& success = m.solved.bestSuccess;
    std::ostringstream out;
    // Solvable rests on the solver's success, while fewest_moves below comes from the walk; if one
    // of them hit its bound, the two can differ.
    out << "{\"solvable\": " << (success ? "true" : "false") << ", \"proven_optimal\": "
        << (m.solved.provenOptimal ? "true" : "false") << ", \"best_score\": ";
    optionalInt(out, best ? std::optional<int>(best->score) : std::nullopt);
    out << ", \"best_success_score\": ";
    optionalInt(out, success ? std::optional<int>(success->score) : std::nullopt);
    // The moves are plain letters, so the strings need no escaping.
    out << ", \"result\": " << (!best ? "null" : best->result == PlayResult::Success ? "\"success\"" : "\"failure\"")
        << ", \"moves\": \"" << (best ? best->moves : "") << "\", \"success_moves\": \""
        << (success ? success->moves : "") << "\", \"move_count\": " << m.bestMoves
        << ", \"tiles\": ";
    optionalInt(out, best ? std::optional<int>(best->totalTiles) : std::nullopt);
    out << ", \"bottles\": ";
    optionalInt(out, best ? std::optional<int>(best->bottles) : std::nullopt);
    out << ", \"bottles_on_board\": " << m.bottlesOnBoard << ", \"pushes\": " << m.pushes
        << ", \"throws\": " << m.throws << ", \"fewest_moves\": ";
    optionalInt(out, m.fewestMoves);
    out << ", \"positions\": " << m.positions << ", \"dead_ends\": " << m.deadEnds
        << ", \"crush_positions\": " << m.crushPositions << ", \"complete\": " << (m.complete ? "true" : "false")
        << ", \"difficulty\": " << m.difficulty << "}";
    return out.str();
}

}  // namespace slidora
