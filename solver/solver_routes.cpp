// The moves to a stored position and the ends found, and the look ahead for a good end.
#include "solver/solver_best_search.h"

#include <string>

namespace slidora::solver::best {

std::string BestSearch::movesTo(std::uint32_t index) const {
    std::string moves;
    for (std::uint32_t at = index; at != rootIndex_ && moves.size() <= stored_;) {
        const std::uint32_t link = shardOf(at).parent[localOf(at)];
        moves += kLetters[link >> kIndexBits];
        at = link & kIndexMask;
    }
    std::reverse(moves.begin(), moves.end());
    return moves;
}

void BestSearch::record(const MoveOutcome& end, std::uint32_t from, int d) {
    record(end, [&] { return movesTo(from) + kLetters[d]; });
}

template <typename Moves>
void BestSearch::record(const MoveOutcome& end, Moves moves) {
    const bool success = end.result == PlayResult::Success;
    const bool beatsBest = !best_ || end.score > best_->score ||
                           (end.score == best_->score && success && best_->result == PlayResult::Failure);
    const bool beatsSuccess = success && (!bestSuccess_ || end.score > bestSuccess_->score);
    if (!beatsBest && !beatsSuccess) {
        if (!success) failure_ = std::max(failure_, end.score);
        return;
    }
    EndFound found{end.result, end.score, end.shownTiles, end.shownBottles, moves()};
    if (success) {
        success_ = std::max(success_, end.score);
    } else {
        failure_ = std::max(failure_, end.score);
    }
    if (beatsSuccess) bestSuccess_ = found;
    if (beatsBest) best_ = std::move(found);
}

// A quick look ahead for a good end before the search proper: of each number of moves, the few
// positions that hold most (and could still beat the best end found), moved on together. What it finds only lets the
// search set aside sooner what cannot beat it; the proof is the search's.
void BestSearch::firstPass(const Position& start, std::size_t width, std::uint64_t most) {
    struct Line {
        std::int32_t key = 0, tiles = 0;
        Position at;
        std::uint32_t from = 0;  // the step it came by, once it is kept
        char letter = 0;         //   and the move it adds to that step's
    };
    // The moves of the lines kept, each a step on from an earlier one (step 0: none yet), so a
    // line's moves are spelled out only for an end worth recording.
    struct Step {
        std::uint32_t from = 0;
        char letter = 0;
    };
    std::vector<Step> steps = {{0, 0}};
    const auto spell = [&](std::uint32_t step, char last) {
        std::string out(1, last);
        for (; step != 0; step = steps[step].from) out += steps[step].letter;
        std::reverse(out.begin(), out.end());
        return out;
    };
    // One move from a line: played, weighed and packed by any thread, chosen from in order afterwards.
    struct Move {
        MoveOutcome outcome;
        Bound bound;
        std::int32_t tiles = 0, held = 0;
        std::uint64_t hash = 0;
        Position at;
        std::vector<std::uint64_t> key;
    };
    std::vector<Line> lines = {{0, 0, start, 0, 0}}, next;
    std::vector<Move> moves;
    std::vector<std::uint32_t> chosen;  // moves worth going on from, by their number
    std::uint64_t moved = 0;
    const int words = layout_.words();
    while (!lines.empty() && moved < most) {
        if (options_.stop.stop_requested()) return;
        moves.resize(4 * lines.size());
        std::atomic<std::size_t> nextLine{0};
        std::atomic<bool> refused{false};
        const auto work = [&](int worker) {
            Worker& w = *workers_[static_cast<std::size_t>(worker)];
            for (std::size_t k; (k = nextLine.fetch_add(1)) < lines.size();) try {
                const Line& line = lines[k];
                w.stepper.stand(line.at, line.tiles);
                for (int d = 0; d < 4; ++d) {
                    Move& m = moves[4 * k + static_cast<std::size_t>(d)];
                    std::int32_t paid = 0;
                    m.outcome = w.stepper.move(d, m.at, paid);
                    m.tiles = line.tiles + paid;
                    m.bound = m.outcome.result == PlayResult::Playing ? boundOf(m.at, m.tiles) : Bound{};
                    if (!useful(m.bound)) continue;
                    // Ranked by what it holds: bottles taken, less the tiles paid for them.
                    m.held = kBottleWorth * layout_.bottlesOf(m.at) - m.tiles;
                    m.key.resize(static_cast<std::size_t>(words));
                    layout_.pack(m.at, m.key.data());
                    m.hash = shards_[0]->positions.hashOf(m.key.data());
                }
            } catch (const std::bad_alloc&) {
                refused = true;
            }
        };
        runOnTeam(work, lines.size());
        if (refused) throw std::bad_alloc();
        chosen.clear();
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const Line& line = lines[k];
            for (int d = 0; d < 4; ++d) {
                ++moved;
                const Move& m = moves[4 * k + static_cast<std::size_t>(d)];
                if (m.outcome.result != PlayResult::Playing) {
                    record(m.outcome, [&] { return spell(line.from, kLetters[d]); });
                    continue;
                }
                // The best end may have risen since the move was weighed.
                if (useful(m.bound)) chosen.push_back(static_cast<std::uint32_t>(4 * k + static_cast<std::size_t>(d)));
            }
        }
        // One line to each position, the one with fewest tiles (the first among equals); then the
        // few that hold most, the first among equals. Hashes first: keys are compared only when
        // two hashes agree.
        const auto samePlace = [&](std::uint32_t a, std::uint32_t b) {
            return moves[a].hash == moves[b].hash && moves[a].key == moves[b].key;
        };
        std::sort(chosen.begin(), chosen.end(), [&](std::uint32_t a, std::uint32_t b) {
            const Move &x = moves[a], &y = moves[b];
            if (x.hash != y.hash) return x.hash < y.hash;
            if (x.key != y.key) return x.key < y.key;
            return x.tiles != y.tiles ? x.tiles < y.tiles : a < b;
        });
        chosen.erase(std::unique(chosen.begin(), chosen.end(), samePlace), chosen.end());
        const auto better = [&](std::uint32_t a, std::uint32_t b) { return moves[a].held != moves[b].held ? moves[a].held > moves[b].held : a < b; };
        if (chosen.size() > width) {
            std::nth_element(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(width), chosen.end(), better);
            chosen.resize(width);
        }
        std::sort(chosen.begin(), chosen.end(), better);
        next.clear();
        for (std::uint32_t c : chosen) {
            Move& m = moves[c];
            steps.push_back({lines[c / 4].from, kLetters[c % 4]});
            next.push_back({m.held, m.tiles, std::move(m.at), static_cast<std::uint32_t>(steps.size() - 1), 0});
        }
        lines.swap(next);
    }
}

}  // namespace slidora::solver::best
