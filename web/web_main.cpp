// The browser's front end: turns the page's input into session commands and drives the session on
// each animation frame. The page (slidora-page.js) calls the web_* functions.
#include <emscripten.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "generate/random_stage.h"

#include "session/best_score_keeper.h"
#include "session/play_session.h"
#include "platform/setting_choices.h"
#include "session/stage_order.h"
#include "stage/safe_file.h"
#include "stage/play_moves.h"
#include "stage/stage_code.h"
#include "stage/stage_file.h"
#include "stage/stage_index.h"
#include "view/cues.h"
#include "view/frames.h"
#include "web/canvas_surface.h"
#include "web/web_searches.h"

namespace slidora {
namespace {

class PageClock final : public Clock {
public:
    Duration now() override {
        return std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(emscripten_get_now()));
    }
};

// The shipped set in the index's order, as the page copies it into its stored folder: Next Stage
// follows it, and the ending counts it.
class ShippedOrder final : public StageOrder {
public:
    std::vector<std::string> stagesBeside(const std::string&) override {
        read();
        std::vector<std::string> stages;
        for (const StageIndexEntry& entry : entries_) stages.push_back(kStoredStages + entry.file);
        return stages;
    }
    StageIntro introOf(const std::string& path) override {
        read();
        StageIntro intro;
        for (const StageIndexEntry& entry : entries_)
            if (kStoredStages + entry.file == path) intro.provenBest = entry.bestScore;
        return intro;
    }

private:
    static constexpr const char* kStoredStages = "/saved/stages/";
    void read() {
        if (read_) return;
        read_ = true;
        std::string reason;
        if (const auto text = readRegularFile("/shipped/index.tsv", 1 << 20, &reason))
            if (auto entries = parseStageIndex(*text, &reason)) entries_ = std::move(*entries);
    }
    bool read_ = false;
    std::vector<StageIndexEntry> entries_;
};

// The direction keys held, as the page reports them.
struct HeldKeys {
    bool up = false, down = false, left = false, right = false;
};

struct WebGame {
    PageClock clock;
    CanvasSurface surface;
    FrameSearches searches;
    KeeperNow keeper;
    WebSounds sounds;
    NoEffects effects;
    HeldKeys held;
    SettingChoices choices = kChoicesBeforeSettingsRead;  // the page has no settings: sound on
    ShippedOrder order;
    PlaySession session{clock, surface, searches, keeper};
};

WebGame& game() {
    static WebGame web;
    return web;
}

EM_JS(void, page_changed, (), {
    if (Module.slidoraPage) Module.slidoraPage.changed();
});
EM_JS(void, page_message, (const char* text), {
    if (Module.slidoraPage) Module.slidoraPage.message(UTF8ToString(text));
});
EM_JS(void, page_kept, (), {
    if (Module.slidoraPage) Module.slidoraPage.kept();
});
EM_JS(void, page_set_ended, (), {
    if (Module.slidoraPage) Module.slidoraPage.setEnded();
});

// Later keys win, as on the desktop: left over right over down over up.
std::int32_t heldDirection(const HeldKeys& keys) {
    std::int32_t direction = dirWaiting;
    if (keys.up) direction = dirUp;
    if (keys.down) direction = dirDown;
    if (keys.right) direction = dirRight;
    if (keys.left) direction = dirLeft;
    return direction;
}

void setUp() {
    WebGame& web = game();
    web.session.heldDirection = [&web] { return heldDirection(web.held); };
    web.session.onCue = [&web](Cue cue) { playCue(cue, web.choices, web.sounds, web.effects); };
    web.session.onChange = [] { page_changed(); };
    web.session.followStageOrder(&web.order);
    web.session.onSetEnded = [] { page_set_ended(); };
    web.session.onMessage = [](const PlayMessage& message) {
        std::string text = message.text;
        if (text.empty()) {
            switch (message.kind) {
            case PlayMessage::Kind::SolutionNeverEnds: text = "No route on this stage ends the game."; break;
            case PlayMessage::Kind::SolutionUnsettled:
                text = "The best game could not be found within the bound.";
                break;
            default: text = "Something went wrong."; break;
            }
        }
        page_message(text.c_str());
    };
}

PlayCommand commandNamed(const std::string& name, bool* known) {
    *known = true;
    if (name == "retry") return PlayCommand::Retry;
    if (name == "pause") return PlayCommand::Pause;
    if (name == "continue") return PlayCommand::Continue;
    if (name == "undo") return PlayCommand::Undo;
    if (name == "redo") return PlayCommand::Redo;
    if (name == "hint") return PlayCommand::Hint;
    if (name == "best") return PlayCommand::ShowBestGame;
    if (name == "solution") return PlayCommand::ShowSolution;
    if (name == "stop") return PlayCommand::StopShowing;
    if (name == "faster") return PlayCommand::ShowFaster;
    if (name == "next") return PlayCommand::NextStage;
    *known = false;
    return PlayCommand::StartStage;
}

}  // namespace
}  // namespace slidora

using namespace slidora;

extern "C" {

// The title screen, drawn once the pictures are there.
EMSCRIPTEN_KEEPALIVE void web_title(const char* version) {
    if (drawTitle(game().surface, version)) game().surface.present();
}

// Starts a stage file; 0 and a message when it cannot be read. provenBest: the best score any game
// on it can end with (the shipped index knows it), -1 when unknown.
EMSCRIPTEN_KEEPALIVE int web_start_stage(const char* path, int provenBest) {
    std::string error;
    const std::optional<std::int32_t> best = provenBest >= 0 ? std::optional<std::int32_t>(provenBest) : std::nullopt;
    if (!game().session.startStage(path, best, &error)) {
        page_message(error.c_str());
        return 0;
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE int web_can(const char* name) {
    bool known = false;
    const PlayCommand command = commandNamed(name, &known);
    return known && game().session.can(command) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void web_command(const char* name) {
    PlaySession& session = game().session;
    bool known = false;
    const PlayCommand command = commandNamed(name, &known);
    if (!known || !session.can(command)) return;
    // Any command but the shown game's own ends a recorded game that is being shown.
    if (command != PlayCommand::StopShowing && command != PlayCommand::ShowFaster) session.stopShowing();
    switch (command) {
    case PlayCommand::Retry: session.retry(); break;
    case PlayCommand::Pause: session.pause(); break;
    case PlayCommand::Continue: session.resume(); break;
    case PlayCommand::Undo: session.undo(); break;
    case PlayCommand::Redo: session.redo(); break;
    case PlayCommand::Hint: session.hint(); break;
    case PlayCommand::ShowBestGame: session.showBestGame(); break;
    case PlayCommand::ShowSolution: session.showSolution(); break;
    case PlayCommand::StopShowing: session.stopShowing(); break;
    case PlayCommand::ShowFaster: session.toggleShowingSpeed(); break;
    // The shipped set's next stage; after the last one cleared the ending, then the list.
    case PlayCommand::NextStage: session.nextStage(); break;
    case PlayCommand::StartStage: break;
    }
}

// A direction key went down or up: 0 up, 1 down, 2 right, 3 left.
EMSCRIPTEN_KEEPALIVE void web_key(int direction, int down) {
    HeldKeys& held = game().held;
    const bool isDown = down != 0;
    switch (direction) {
    case dirUp: held.up = isDown; break;
    case dirDown: held.down = isDown; break;
    case dirRight: held.right = isDown; break;
    case dirLeft: held.left = isDown; break;
    default: return;
    }
    if (isDown) game().session.directionPressed();
}

// One animation frame: the searches due, then the session's time; 1 while something moves or a
// question (one the session asked at a slide's end, say) waits for the next frame.
EMSCRIPTEN_KEEPALIVE int web_frame() {
    WebGame& web = game();
    web.searches.runWaiting();
    const bool wasEnded = web.session.phase() == PlayPhase::Ended;
    if (web.session.animating()) web.session.advance(web.clock.now());
    // A best score is written with the move that made it; the page then stores the files.
    if (!wasEnded && web.session.phase() == PlayPhase::Ended) page_kept();
    return web.session.animating() || web.searches.anyWaiting() ? 1 : 0;
}

// 0 title, 1 start frame, 2 waiting, 3 sliding, 4 ended.
EMSCRIPTEN_KEEPALIVE int web_phase() { return static_cast<int>(game().session.phase()); }

// For the page's test hooks: the moves of the game under way, whether its hint is there, and
// whether the ending stands.
EMSCRIPTEN_KEEPALIVE int web_ending() { return game().session.endingShown() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int web_moves() { return static_cast<int>(game().session.route().size()); }
EMSCRIPTEN_KEEPALIVE int web_hint_ready() { return game().session.hintReady() ? 1 : 0; }

// A stage from a code (a link's #stage=...), played at once as a test play: nothing is written, and
// the route it brings is played by the rules for "their score" in the speech box. 0 and a message
// when the code is refused.
EMSCRIPTEN_KEEPALIVE int web_start_code(const char* code) {
    std::string error;
    const std::optional<SharedStage> shared = decodeStageCode(code, &error);
    if (!shared) {
        page_message(error.c_str());
        return 0;
    }
    PlayNotes notes;
    if (!shared->route.empty()) {
        const PlayReport played = playMovesOn(shared->stage, shared->route);
        notes.lines.push_back(played.score ? "相手のスコア: " + std::to_string(*played.score)
                                           : std::string("相手のルートではゲームが終わりません"));
    }
    game().session.startUnsaved(shared->stage, std::nullopt, notes);
    return 1;
}

// The code of the stage on screen, with the player's route once a game has ended; empty on the title.
EMSCRIPTEN_KEEPALIVE const char* web_stage_code() {
    static std::string code;
    const PlaySession& session = game().session;
    code.clear();
    if (session.phase() == PlayPhase::Title) return code.c_str();
    const bool withRoute = session.phase() == PlayPhase::Ended && !session.showingGame();
    code = encodeStageCode(session.game().stage(), withRoute ? session.route() : std::string());
    return code.c_str();
}

// A cell of the board under way, for the page's tests.
EMSCRIPTEN_KEEPALIVE int web_cell(int row, int column) {
    if (row < 0 || column < 0 || row >= kBoardSize || column >= kBoardSize) return -1;
    return game().session.state().Board[row][column];
}

// The best score kept in a stage file, -1 when it cannot be read.
EMSCRIPTEN_KEEPALIVE int web_score_of(const char* path) {
    std::string error;
    const auto stage = readStageFile(path, &error);
    return stage ? static_cast<int>(stage->bestScore) : -1;
}

// A made stage from a seed, a difficulty and a size ("easy", "small", ...). The seed comes as text:
// a page's numbers do not hold every 64-bit seed. play: started at once, as it is (nothing is
// stored), with its proven best as the target. Answers "HASH BEST" (the board's hash in hex, for the
// golden table), or "" for a seed or choice that is no good.
EMSCRIPTEN_KEEPALIVE const char* web_random_stage(const char* seedText, const char* difficulty, const char* size, int play) {
    static std::string answer;
    answer.clear();
    const std::string text = seedText;
    RandomStageRequest request;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), request.seed);
    const auto d = difficultyOfWord(difficulty);
    const auto s = sizeOfWord(size);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !d || !s) return answer.c_str();
    request.difficulty = *d;
    request.size = *s;
    const auto stage = generateRandomStage(request);
    if (!stage) return answer.c_str();
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(boardHash(stage->board)));
    answer = std::string(hash) + " " + std::to_string(stage->bestScore);
    if (play && game().session.can(PlayCommand::StartStage)) {
        if (const auto data = parseStage(randomStageFileContent(stage->board))) {
            PlayNotes notes;
            notes.lines = {std::string(difficulty) + " " + std::string(size) + " #" + text,
                           "目標 / Target: " + std::to_string(stage->bestScore)};
            game().session.startUnsaved(*data, stage->bestScore, notes);
        }
    }
    return answer.c_str();
}

}  // extern "C"

int main() {
    setUp();
    return 0;
}
