// The stage maker's module: one made stage at a time, asked by the page through generate-worker.js
// and answered with postMessage, so the page keeps drawing while a hard stage takes seconds. The
// page ends the worker to cancel.
#include <emscripten.h>

#include <charconv>
#include <cstdio>
#include <new>
#include <string>

#include "generate/random_stage.h"

namespace {

// hash: the board's fingerprint in hex (the golden table's); content: the stage file's text; both
// empty when no stage comes of the seed and choice.
EM_JS(void, post_made, (int id, const char* hash, int best, const char* content),
      { postMessage({id : id, hash : UTF8ToString(hash), best : best, content : UTF8ToString(content)}); });

}  // namespace

using namespace slidora;

extern "C" {

// The seed comes as text: a page's numbers do not hold every 64-bit seed.
EMSCRIPTEN_KEEPALIVE void generate_run(int id, const char* seedText, const char* difficulty, const char* size) {
    const std::string text = seedText;
    RandomStageRequest request;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), request.seed);
    const auto d = difficultyOfWord(difficulty);
    const auto s = sizeOfWord(size);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !d || !s) {
        post_made(id, "", 0, "");
        return;
    }
    request.difficulty = *d;
    request.size = *s;
    std::optional<RandomStage> stage;
    try {
        stage = generateRandomStage(request);
    } catch (const std::bad_alloc&) {
        // Out of the worker's memory: no stage, as for a seed that makes none.
    }
    if (!stage) {
        post_made(id, "", 0, "");
        return;
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(boardHash(stage->board)));
    post_made(id, hash, static_cast<int>(stage->bestScore), randomStageFileContent(stage->board).c_str());
}

}  // extern "C"

int main() { return 0; }
