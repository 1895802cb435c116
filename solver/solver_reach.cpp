// Can the stove still be reached? A search of its own: it needs no best score, so positions that
// differ only in bottles no snowman can ever be pushed onto are one, and it goes deep first,
// since any way to the stove answers the question.
#include <algorithm>
#include <limits>
#include <new>

#include "solver/solver.h"
#include "solver/solver_layout.h"
#include "solver/solver_outlook.h"
#include "solver/solver_rules.h"
#include "solver/solver_step.h"
#include "solver/solver_store.h"

namespace slidora {

namespace {

using namespace solver;

bool goalAhead(const Layout& layout, const Outlook& o, const Position& p) {
    bool lit = false, unlit = false, kerosene = layout.keroseneOf(p);
    o.entered.forEach([&](int cell) {
        const std::int32_t v = at(layout.root().Board, cell);
        lit = lit || v == tcLitStove;
        unlit = unlit || v == tcStove;
    });
    for (int i = 0; i < layout.itemCount() && !kerosene; ++i)
        kerosene = at(layout.root().Board, layout.itemCell(i)) == tcKerosene && !((p.taken[i / 64] >> (i % 64)) & 1u) &&
                   o.entered.has(layout.itemCell(i));
    return lit || (unlit && kerosene);
}

}  // namespace

ReachReport canReachStove(const GameState& position, const SolveOptions& options) {
    ReachReport out;
    if (position.GoalReached == 1 || position.Crushed == 1) {
        out.stove = position.GoalReached == 1 ? Reach::Yes : Reach::No;
        return out;
    }
    const Layout layout(position);
    OutlookFinder finder(position);
    const Position start = layout.read(position);
    const auto snowmenOf = [](const Position& p) {
        CellMask m;
        for (int cell : p.snowmen) m.add(cell);
        return m;
    };
    const Outlook first = finder.find(start.hero, snowmenOf(start));
    if (!goalAhead(layout, first, start)) {
        out.stove = Reach::No;
        return out;
    }

    // Only items a snowman may be pushed onto, and the kerosene, change what a move does.
    std::vector<std::uint64_t> relevant(layout.itemWords(), 0);
    for (int i = 0; i < layout.itemCount(); ++i)
        if (first.snowmen.has(layout.itemCell(i)) || at(position.Board, layout.itemCell(i)) == tcKerosene)
            relevant[i / 64] |= std::uint64_t{1} << (i % 64);
    const auto keep = [&](Position& p) {
        for (int i = 0; i < layout.itemWords(); ++i) p.taken[i] &= relevant[i];
    };

    const std::uint64_t maxStates = options.maxStates ? options.maxStates : std::numeric_limits<std::uint32_t>::max();
    // Asking the system what memory is free costs more than a small search: only asked once it matters.
    std::uint64_t maxBytes = options.maxBytes;
    constexpr std::uint64_t kSmall = std::uint64_t{64} << 20;
    PackedSet positions(layout.words()), places(layout.placeWords());
    BlockArray<std::uint32_t> parent;
    BlockArray<std::uint8_t> how;
    BlockArray<std::uint8_t> placeGoal;  // per place, without and with the kerosene held: asked (1, 4), hopeful (2, 8)
    std::vector<std::uint32_t> stack;
    std::vector<std::uint64_t> key(layout.words()), placeKey(layout.placeWords());
    Stepper stepper(layout);
    Position next;
    bool truncated = false;

    const auto movesTo = [&](std::uint32_t index) {
        std::string moves;
        for (std::uint32_t at = index; at != 0 && moves.size() <= positions.size(); at = parent[at]) moves += kLetters[how[at]];
        std::reverse(moves.begin(), moves.end());
        return moves;
    };
    // Whether a position's relaxed play may still reach the goal. The play depends on the place
    // and on whether the kerosene is held (a kerosene can still on the board is one it may enter),
    // so the answer is kept per place for each, found when first asked.
    const auto hopeful = [&](const Position& p) {
        layout.packPlace(p, placeKey.data());
        const auto [index, fresh] = places.insert(placeKey.data());
        if (fresh) placeGoal.push_back(0);
        const bool held = layout.keroseneOf(p);
        const std::uint8_t asked = held ? 4 : 1, yes = held ? 8 : 2;
        std::uint8_t& known = placeGoal[index];
        if (!(known & asked)) known |= asked | (finder.reachesGoal(p.hero, snowmenOf(p), held) ? yes : 0);
        return (known & yes) != 0;
    };

    try {
        Position here = start;
        keep(here);
        layout.pack(here, key.data());
        positions.insert(key.data());
        parent.push_back(0);
        how.push_back(0);
        stack.push_back(0);
        std::uint64_t searched = 0;
        while (!stack.empty()) {
            if (++searched % 256 == 0 && options.stop.stop_requested()) {
                truncated = true;
                break;
            }
            const std::uint32_t index = stack.back();
            stack.pop_back();
            positions.copyKey(index, key.data());
            here = layout.unpack(key.data());
            stepper.stand(here, 0);
            for (int d = 0; d < 4; ++d) {
                std::int32_t paid = 0;
                const MoveOutcome outcome = stepper.move(d, next, paid);
                if (outcome.result == PlayResult::Success) {
                    out.stove = Reach::Yes;
                    out.moves = movesTo(index) + kLetters[d];
                    out.states = positions.size();
                    return out;
                }
                if (outcome.result != PlayResult::Playing) continue;
                keep(next);
                layout.pack(next, key.data());
                if (positions.find(key.data())) continue;
                const std::uint64_t held = positions.bytes() + positions.bytesToGrow() + places.bytes() +
                                           places.bytesToGrow() + placeGoal.bytes() + stack.capacity() * 8 * 3 +
                                           parent.bytes() + how.bytes() + (1u << 20);
                if (maxBytes == 0 && held > kSmall) maxBytes = defaultSolverBytes();
                if (positions.size() >= maxStates || (maxBytes != 0 && held > maxBytes)) {
                    truncated = true;
                    continue;
                }
                // The relaxed play is asked only after a push or the kerosene: it costs more than
                // the few moves that find a dead end the hero alone walked into.
                if ((next.snowmen != here.snowmen || layout.keroseneOf(next) != layout.keroseneOf(here)) && !hopeful(next)) continue;
                positions.insert(key.data());
                parent.push_back(index);
                how.push_back(static_cast<std::uint8_t>(d));
                stack.push_back(positions.size() - 1);
            }
        }
    } catch (const std::bad_alloc&) {
        truncated = true;
    }
    out.states = positions.size();
    out.stove = truncated ? Reach::Unknown : Reach::No;
    return out;
}

}  // namespace slidora
