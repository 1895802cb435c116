#include "game/solver.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <vector>

#include "game/cells.h"
#include "game/game.h"

namespace slidora {

namespace {

constexpr int kCells = kBoardSize * kBoardSize;
constexpr int kCellBits = 9;  // a cell index 0..483
constexpr char kLetters[] = {'U', 'D', 'L', 'R'};
constexpr std::int32_t kDirections[] = {dirUp, dirDown, dirLeft, dirRight};

std::int32_t at(const BoardArray& board, int cell) { return board[cell / kBoardSize][cell % kBoardSize]; }
std::int32_t& at(BoardArray& board, int cell) { return board[cell / kBoardSize][cell % kBoardSize]; }

// What the position after a move is made of, besides what never changes: the hero's cell, which
// items are gone (that fixes the kerosene flag and the bottle count) and where the snowmen stand.
// Speech flags, the best score and the counters only shape the screen or the score, and every
// move starts its own slide count afresh.
struct Layout {
    std::vector<int> items;      // kerosene and bottle cells of the stage as loaded
    std::vector<int> homes;      // snowman cells of the stage as loaded
    int words = 1;               // 64-bit words of one packed position

    explicit Layout(const BoardArray& board) {
        for (int cell = 0; cell < kCells; ++cell) {
            const std::int32_t v = at(board, cell);
            if (v == tcKerosene || v == tcBottle) items.push_back(cell);
            if (v == tcSnowman) homes.push_back(cell);
        }
        const std::size_t bits = kCellBits + items.size() + kCellBits * homes.size();
        words = static_cast<int>((bits + 63) / 64);
    }
};

class BitWriter {
public:
    explicit BitWriter(std::uint64_t* words) : words_(words) {}
    // value must fit in bits (at most 63).
    void put(std::uint64_t value, int bits) {
        const std::size_t word = at_ / 64, shift = at_ % 64;
        words_[word] |= value << shift;
        if (shift + bits > 64) words_[word + 1] |= value >> (64 - shift);
        at_ += bits;
    }

private:
    std::uint64_t* words_;
    std::size_t at_ = 0;
};

class BitReader {
public:
    explicit BitReader(const std::uint64_t* words) : words_(words) {}
    std::uint64_t get(int bits) {
        const std::size_t word = at_ / 64, shift = at_ % 64;
        std::uint64_t value = words_[word] >> shift;
        if (shift + bits > 64) value |= words_[word + 1] << (64 - shift);
        at_ += bits;
        return value & ((std::uint64_t{1} << bits) - 1);
    }

private:
    const std::uint64_t* words_;
    std::size_t at_ = 0;
};

struct EndFound {
    PlayResult result = PlayResult::Playing;
    std::int32_t score = 0, tiles = 0, bottles = 0;
    std::uint32_t from = 0;  // the position the final move starts from
    int direction = 0;       // index into kLetters
};

class Search {
public:
    Search(const GameState& start, std::uint64_t maxStates)
        : start_(start), layout_(start.Board), maxStates_(maxStates), work_(start) {
        game_.stageWrites = false;
        table_.assign(1024, 0);
    }

    SolveReport run() {
        std::vector<std::uint64_t> key(layout_.words);
        encode(start_, key.data());
        insert(find(key.data()), key.data(), 0, 0, 0);

        std::vector<std::uint64_t> here(layout_.words), next(layout_.words);
        while (!queue_.empty()) {
            const std::uint64_t top = queue_.top();
            queue_.pop();
            const auto index = static_cast<std::uint32_t>(top & 0xffffffffu);
            const auto tiles = static_cast<std::int32_t>(top >> 32);
            if (tiles != tiles_[index]) continue;  // a better way here was found after this entry
            std::copy_n(&keys_[std::size_t{index} * layout_.words], layout_.words, here.begin());
            for (int d = 0; d < 4; ++d) expand(index, here.data(), tiles, d, next.data());
        }

        SolveReport report;
        report.states = tiles_.size();
        report.provenOptimal = !truncated_;
        if (best_) report.best = finish(*best_);
        if (bestSuccess_) report.bestSuccess = finish(*bestSuccess_);
        return report;
    }

private:
    void expand(std::uint32_t index, const std::uint64_t* here, std::int32_t tiles, int d, std::uint64_t* next) {
        decode(here, tiles);
        game_.MoveHero(kDirections[d]);

        const GameState& s = game_.state();
        const Game::Settlement& end = game_.settlement();
        if (s.GoalReached == 1) {
            record({PlayResult::Success, end.score, end.tiles, end.bottles, index, d});
            return;
        }
        if (s.Crushed == 1) {
            record({PlayResult::Failure, end.score, end.tiles, end.bottles, index, d});
            return;
        }
        std::fill_n(next, layout_.words, 0);
        encode(s, next);
        if (std::equal(next, next + layout_.words, here)) return;  // nothing changed
        relax(next, s.TotalTiles, index, d);
    }

    void record(const EndFound& end) {
        const auto beats = [](const EndFound& a, const std::optional<EndFound>& b) {
            if (!b) return true;
            // On an equal score a success is the better answer for a stage author.
            return a.score > b->score || (a.score == b->score && a.result == PlayResult::Success &&
                                          b->result == PlayResult::Failure);
        };
        if (beats(end, best_)) best_ = end;
        if (end.result == PlayResult::Success && beats(end, bestSuccess_)) bestSuccess_ = end;
    }

    SolvedEnd finish(const EndFound& end) const {
        SolvedEnd out{end.result, end.score, end.tiles, end.bottles, std::string(1, kLetters[end.direction])};
        for (std::uint32_t at = end.from; at != 0; at = parent_[at]) out.moves += kLetters[how_[at]];
        std::reverse(out.moves.begin(), out.moves.end());
        return out;
    }

    void encode(const GameState& s, std::uint64_t* key) const {
        std::fill_n(key, layout_.words, 0);
        BitWriter w(key);
        w.put(static_cast<std::uint64_t>(heroRow(s) * kBoardSize + heroColumn(s)), kCellBits);
        // An item's cell never shows its item again once taken: snowmen are only pushed onto floor.
        for (int cell : layout_.items) w.put(at(s.Board, cell) != at(start_.Board, cell), 1);
        // Snowmen in board order, so the same places always pack the same way.
        for (int row = 0; row < kBoardSize; ++row)
            for (int column = 0; column < kBoardSize; ++column)
                if (s.Board[row][column] == tcSnowman) w.put(static_cast<std::uint64_t>(row * kBoardSize + column), kCellBits);
    }

    // Rebuilds the live game from a packed position, ready for the next move.
    void decode(const std::uint64_t* key, std::int32_t tiles) {
        GameState& s = work_;
        s.Board = start_.Board;
        BitReader r(key);
        const auto hero = static_cast<int>(r.get(kCellBits));
        s.HeroX = kCellPixels * (hero % kBoardSize);
        s.HeroY = kCellPixels * (hero / kBoardSize);
        s.HasKerosene = s.BottleCount = 0;
        for (int cell : layout_.items) {
            if (!r.get(1)) continue;
            std::int32_t& v = at(s.Board, cell);
            if (v == tcKerosene) s.HasKerosene = 1;
            if (v == tcBottle) ++s.BottleCount;
            v = tcFloor;
        }
        for (int cell : layout_.homes) at(s.Board, cell) = tcFloor;
        for (std::size_t i = 0; i < layout_.homes.size(); ++i) {
            const auto cell = static_cast<int>(r.get(kCellBits));
            at(s.Board, cell) = tcSnowman;
        }
        s.TotalTiles = tiles;
        s.SlideTiles = s.Crushed = s.GoalReached = s.Blocked = s.SpringFlight = s.EndPhase = 0;
        game_.restore(s);
    }

    void relax(const std::uint64_t* key, std::int32_t tiles, std::uint32_t from, int d) {
        const std::size_t slot = find(key);
        if (table_[slot] != 0) {
            const std::uint32_t index = table_[slot] - 1;
            if (tiles >= tiles_[index]) return;
            tiles_[index] = tiles;
            parent_[index] = from;
            how_[index] = static_cast<std::uint8_t>(d);
            queue_.push(std::uint64_t(tiles) << 32 | index);
            return;
        }
        if (tiles_.size() >= maxStates_) {
            truncated_ = true;
            return;
        }
        insert(slot, key, tiles, from, d);
    }

    // Stores a new position in its empty slot and queues it.
    void insert(std::size_t slot, const std::uint64_t* key, std::int32_t tiles, std::uint32_t from, int d) {
        const auto index = static_cast<std::uint32_t>(tiles_.size());
        keys_.insert(keys_.end(), key, key + layout_.words);
        tiles_.push_back(tiles);
        parent_.push_back(from);
        how_.push_back(static_cast<std::uint8_t>(d));
        table_[slot] = index + 1;
        queue_.push(std::uint64_t(tiles) << 32 | index);
        if (tiles_.size() * 2 > table_.size()) grow();
    }

    std::uint64_t hash(const std::uint64_t* key) const {
        std::uint64_t h = 0x9e3779b97f4a7c15u;
        for (int i = 0; i < layout_.words; ++i) {
            h ^= key[i];
            h *= 0xbf58476d1ce4e5b9u;
            h ^= h >> 31;
        }
        return h;
    }

    // The slot holding this key, or the empty slot where it belongs.
    std::size_t find(const std::uint64_t* key) const {
        const std::size_t mask = table_.size() - 1;
        for (std::size_t slot = hash(key) & mask;; slot = (slot + 1) & mask) {
            const std::uint32_t entry = table_[slot];
            if (entry == 0) return slot;
            const std::uint64_t* stored = &keys_[std::size_t{entry - 1} * layout_.words];
            if (std::equal(key, key + layout_.words, stored)) return slot;
        }
    }

    void grow() {
        std::vector<std::uint32_t> old(table_.size() * 2, 0);
        old.swap(table_);
        for (std::uint32_t entry : old)
            if (entry != 0) table_[find(&keys_[std::size_t{entry - 1} * layout_.words])] = entry;
    }

    const GameState& start_;
    Layout layout_;
    std::uint64_t maxStates_;
    GameState work_;  // the position being decoded
    Game game_;

    std::vector<std::uint64_t> keys_;  // packed positions, layout_.words each
    std::vector<std::int32_t> tiles_;  // fewest tiles to each position found so far
    std::vector<std::uint32_t> parent_;
    std::vector<std::uint8_t> how_;     // the move from the parent
    std::vector<std::uint32_t> table_;  // open addressing over keys_: index + 1, 0 empty
    // Fewest tiles first; (tiles << 32 | index).
    std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<>> queue_;
    bool truncated_ = false;
    std::optional<EndFound> best_, bestSuccess_;
};

}  // namespace

std::uint64_t defaultMaxStates(const GameState& start) {
    // Per position: its key, tiles, parent and move, the hash table at no more than half full
    // (up to 16 bytes), and up to four queue entries; vectors may double when they grow.
    constexpr std::uint64_t kBudget = std::uint64_t{1} << 30;  // measured peaks stay near two thirds of it
    const std::uint64_t perState = 8u * Layout(start.Board).words + 4 + 4 + 1 + 16 + 32;
    return kBudget / perState;
}

SolveReport solveStage(const GameState& start, std::uint64_t maxStates) {
    if (maxStates == 0) maxStates = defaultMaxStates(start);
    maxStates = std::min<std::uint64_t>(maxStates, 0xfffffff0u);  // indices are 32-bit
    return Search(start, maxStates).run();
}

std::optional<SolveReport> solveStageFile(const std::string& path, std::uint64_t maxStates, std::string* error) {
    Game game;
    game.stageWrites = false;
    if (!game.LoadStage(path, error)) return std::nullopt;
    return solveStage(game.state(), maxStates);
}

}  // namespace slidora
