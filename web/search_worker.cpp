// The search worker's module: one question at a time, from the page through search-worker.js,
// answered with postMessage. The page ends the worker to cancel a search.
#include <emscripten.h>

#include <algorithm>
#include <new>
#include <string>

#include "solver/advice.h"
#include "solver/solver.h"
#include "web/search_question.h"

namespace {

// kind: the SearchPort kind; a .. d: the answer's numbers (see worker_searches.cpp); moves: a route.
EM_JS(void, post_answer, (int kind, int id, int a, int b, int c, int d, const char* moves),
      { postMessage({kind : kind, id : id, a : a, b : b, c : c, d : d, moves : UTF8ToString(moves)}); });

}  // namespace

using namespace slidora;

extern "C" {

EMSCRIPTEN_KEEPALIVE void search_run(int kind, int id, const std::uint8_t* bytes, int length) {
    GameState position;
    // A question this build cannot read gets the answer of a search that could not settle.
    const bool readable = length > 0 && positionFromBytes(bytes, static_cast<std::size_t>(length), &position);
    try {
        switch (kind) {
        case 0: {
            // Within the desktop's time: on a stage too big to prove, the best slide found by then.
            const Hint hint = readable ? bestNextSlide(position, {}, kWorkerSearchStates, kHintWithin) : Hint{};
            // d: 1 a clear, 2 not proven; the text: the best clear left, beside a crush that scores more.
            const std::string clear = hint.clearScore ? std::to_string(*hint.clearScore) : std::string();
            post_answer(kind, id, static_cast<int>(hint.kind), hint.direction, hint.score,
                        (hint.success ? 1 : 0) | (hint.proven ? 0 : 2), clear.c_str());
            return;
        }
        case 1: {
            const StoveOutlook outlook = readable ? stoveOutlook(position, {}) : StoveOutlook::Unknown;
            post_answer(kind, id, static_cast<int>(outlook), 0, 0, 0, "");
            return;
        }
        case 2: {
            const BestRoute route = readable ? bestRoute(position, {}, kWorkerSearchStates) : BestRoute{};
            post_answer(kind, id, route.settled ? 1 : 0, 0, route.score, route.success ? 1 : 0, route.moves.c_str());
            return;
        }
        case kStageBestQuestion: {
            // Only a proven best is a target; a search stopped at its bound leaves it unknown.
            SolveOptions options;
            options.maxStates = kWorkerSearchStates;
            options.maxBytes = std::min(kWorkerSearchBytes, defaultSolverBytes());
            const SolveReport report = readable ? solvePosition(position, options) : SolveReport{};
            const bool proven = report.provenOptimal && report.stop == SolveStop::None && report.best;
            post_answer(kind, id, proven ? 1 : 0, 0, proven ? report.best->score : -1, 0, "");
            return;
        }
        default: break;
        }
    } catch (const std::bad_alloc&) {
        // Out of the worker's memory: the search did not settle.
    }
    if (kind == 0)
        post_answer(kind, id, static_cast<int>(Hint::Kind::Unsettled), dirWaiting, 0, 0, "");
    else if (kind == 1)
        post_answer(kind, id, static_cast<int>(StoveOutlook::Unknown), 0, 0, 0, "");
    else
        post_answer(kind, id, 0, 0, 0, 0, "");
}

}  // extern "C"

int main() { return 0; }
