/*
 * Sends each question to the page as bytes and turns the numbers that come back into a Hint,
 * StoveOutlook or BestRoute. ask() files the callback under a fresh id before calling page_ask,
 * and answer() passes a reply on only if its id is still the one waiting for that kind. failed()
 * takes the same path with made-up numbers.
 */
#include "web/worker_searches.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

#include "solver/advice_answers.h"
#include "web/search_question.h"

namespace {

// The page's side: slidora-page.js keeps a worker for each kind.
EM_JS(void, page_ask, (int kind, int id, const std::uint8_t* bytes, int length),
      { Module.slidoraPage.ask(kind, id, HEAPU8.slice(bytes, bytes + length)); });
EM_JS(void, page_drop, (int kind), { Module.slidoraPage.drop(kind); });

}  // namespace

namespace slidora {

void WorkerSearches::ask(Kind kind, const GameState& position,
                         std::function<void(int, int, int, int, const std::string&)> take) {
    // Counted up before use and shared by the kinds, so the first id is 1 and 0 stays free to mean
    // none.
    waiting_[kind] = Waiting{++lastId_, std::move(take)};
    const std::vector<std::uint8_t> bytes = positionBytes(position);
    // The slice in page_ask copies the bytes out of the heap, so the vector may die on return.
    page_ask(kind, lastId_, bytes.data(), static_cast<int>(bytes.size()));
}

void WorkerSearches::askHint(const GameState& position, std::function<void(Hint)> answer) {
    ask(HintQuestion, position, [answer = std::move(answer)](int a, int b, int c, int d, const std::string& clear) {
        Hint hint;
        hint.kind = a == 0 ? Hint::Kind::Move : a == 1 ? Hint::Kind::NoEnd : Hint::Kind::Unsettled;
        hint.direction = b;
        hint.score = c;
        // d packs two flags: bit 0 is success, bit 1 means not proven. So d = 3 is a success
        // without proof.
        hint.success = (d & 1) != 0;
        hint.proven = (d & 2) == 0;
        if (!clear.empty()) hint.clearScore = std::atoi(clear.c_str());
        answer(hint);
    });
}

void WorkerSearches::askOutlook(const GameState& position, std::function<void(StoveOutlook)> answer) {
    ask(OutlookQuestion, position, [answer = std::move(answer)](int a, int, int, int, const std::string&) {
        answer(a == 0 ? StoveOutlook::Reachable : a == 1 ? StoveOutlook::Unreachable : StoveOutlook::Unknown);
    });
}

void WorkerSearches::askRoute(const GameState& position, std::function<void(BestRoute)> answer) {
    ask(SolutionQuestion, position, [answer = std::move(answer)](int a, int, int c, int d, const std::string& moves) {
        answer(BestRoute{a != 0, moves, c, d != 0});
    });
}

void WorkerSearches::drop(Kind kind) {
    if (waiting_[kind].id == 0) return;
    waiting_[kind] = Waiting{};
    page_drop(kind);
}

void WorkerSearches::answer(int kind, int id, int a, int b, int c, int d, const std::string& moves) {
    // The kind arrives as a plain int, so its range is tested before it indexes. An id of 0 would
    // match an empty slot and call an empty function.
    if (kind < 0 || kind >= kKinds || id == 0 || waiting_[kind].id != id) return;
    // Taken out first: the answer may ask a new question of the same kind.
    auto take = std::move(waiting_[kind].take);
    waiting_[kind] = Waiting{};
    ++answersHeard_;
    take(a, b, c, d, moves);
}

// A 2 falls past both tests to Unsettled or Unknown; for a route, 0 makes the first field false.
void WorkerSearches::failed(int kind, int id) {
    // The numbers of a search that could not settle, for each kind.
    if (kind == HintQuestion)
        answer(kind, id, 2, dirWaiting, 0, 0, "");
    else if (kind == OutlookQuestion)
        answer(kind, id, 2, 0, 0, 0, "");
    else
        answer(kind, id, 0, 0, 0, 0, "");
}

}  // namespace slidora
