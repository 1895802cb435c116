// The browser's front end: turns the page's input into session commands and drives the session on
// each animation frame. The page (slidora-page.js) calls the web_* functions.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "generate/random_stage.h"

#include "core/game.h"
#include "platform/setting_choices.h"
#include "session/best_score_keeper.h"
#include "session/held_direction.h"
#include "session/play_session.h"
#include "session/stage_order.h"
#include "stage/play_moves.h"
#include "stage/safe_file.h"
#include "stage/stage_code.h"
#include "stage/stage_file.h"
#include "stage/stage_index.h"
#include "stage/text_catalogue.h"
#include "stage/texts.h"
#include "view/about_texts.h"
#include "view/cues.h"
#include "view/frames.h"
#include "view/play_notes.h"
#include "web/canvas_surface.h"
#include "web/search_question.h"
#include "web/worker_searches.h"

namespace slidora {
namespace {

class PageClock final : public Clock {
public:
    Duration now() override {
        return std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(emscripten_get_now()));
    }
};

// The stage list's order, as the desktop's: the shipped set in its index's order, then the folder's
// other stages by name. Next Stage follows it, and each stage brings its index's proven best and note.
class PageStageOrder final : public StageOrder {
public:
    void setIndex(std::vector<StageIndexEntry> index) { index_ = std::move(index); }

    // The stage files of the folder, in the list's order, and remembered for Next Stage.
    const std::vector<std::string>& scan(const std::string& folder) {
        std::vector<std::string> others;
        std::vector<bool> present(index_.size(), false);
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (!entry.is_regular_file(error)) continue;
            const std::string name = entry.path().filename().string();
            const auto shipped =
                std::find_if(index_.begin(), index_.end(), [&](const auto& e) { return e.file == name; });
            if (shipped != index_.end())
                present[static_cast<std::size_t>(shipped - index_.begin())] = true;
            else if (hasStageSuffix(name))
                others.push_back(name);
        }
        std::sort(others.begin(), others.end());
        stages_.clear();
        for (std::size_t i = 0; i < index_.size(); ++i)
            if (present[i]) stages_.push_back(folder + "/" + index_[i].file);
        for (const std::string& name : others) stages_.push_back(folder + "/" + name);
        return stages_;
    }

    std::vector<std::string> stagesBeside(const std::string&) override { return stages_; }

    StageIntro introOf(const std::string& path) override {
        StageIntro intro;
        std::string error;
        const auto stage = readStageFile(path, &error);
        const std::string key = stage ? boardKey(stage->cells) : std::string();
        if (const StageIndexEntry* entry = entryOf(path, key)) {
            intro.provenBest = entry->bestScore;
            intro.startNotes = teachingNotes(*entry, englishTitles ? Language::English : Language::Japanese);
            // The list's titles follow the page's language, as the drawn screens do.
            intro.title = englishTitles && !entry->titleEn.empty() ? entry->titleEn : entry->titleJa;
        } else if (const auto proven = provenByBoard_.find(key);
                   !key.empty() && proven != provenByBoard_.end() && proven->second >= 0) {
            intro.provenBest = proven->second;
        }
        return intro;
    }

    // The shipped entry of a stage file, by its name and board (a copy kept from an older set whose
    // board has changed since is the player's stage); none for the player's own stages.
    const StageIndexEntry* entryOf(const std::string& path, const std::string& key) const {
        const std::string name = std::filesystem::path(path).filename().string();
        for (const StageIndexEntry& entry : index_)
            if (entry.file == name && entry.board == key) return &entry;
        return nullptr;
    }

    // The proven best of a board of the player's, as the page's search found it.
    void noteProvenBest(const std::string& key, std::int32_t score) { provenByBoard_[key] = score; }
    bool knowsBoard(const std::string& key) const { return provenByBoard_.contains(key); }

    static bool hasStageSuffix(const std::string& name) {
        if (name.size() < 5) return false;
        std::string suffix = name.substr(name.size() - 4);
        std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return std::toupper(c); });
        return suffix == ".ST2";
    }

    bool englishTitles = false;

private:
    std::vector<StageIndexEntry> index_;
    std::vector<std::string> stages_;
    std::map<std::string, std::int32_t> provenByBoard_;
};

EM_JS(void, page_vibrate, (const char* name), {
    if (Module.slidoraPage) Module.slidoraPage.vibrate(UTF8ToString(name));
});

// The pad's force-feedback effects as the phone's vibration, where the browser has one.
class PageVibration final : public EffectPlayer {
public:
    void start(std::string_view name) override { page_vibrate(std::string(name).c_str()); }
};

struct WebGame {
    PageClock clock;
    CanvasSurface surface;
    WorkerSearches searches;
    KeeperNow keeper;
    WebSounds sounds;
    PageVibration effects;
    SettingChoices choices = kChoicesBeforeSettingsRead;  // sound and vibration as the page's settings say
    DirectionKeys held;
    PageStageOrder order;
    // The stage-best question out: its id and the board it is about.
    int stageBestId = 0;
    std::string stageBestBoard;
    PlaySession session{clock, surface, searches, keeper};
};

WebGame& game() {
    static WebGame web;
    return web;
}

// The desktop's English catalogue as the build wrote it (web/catalogue_table.py), read when English
// is first chosen.
constexpr const char* kEnglishCatalogue = "/i18n/slidora_en.tsv";
std::optional<TextCatalogue> englishCatalogue;

std::string englishText(const char* context, const char* text) {
    const std::string* english = englishCatalogue ? englishCatalogue->find(context, text) : nullptr;
    return english ? *english : std::string(text);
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

EM_JS(void, page_ask_question, (int kind, int id, const std::uint8_t* bytes, int length),
      { Module.slidoraPage.ask(kind, id, HEAPU8.slice(bytes, bytes + length)); });

void askPage(int kind, int id, const std::vector<std::uint8_t>& bytes) {
    page_ask_question(kind, id, bytes.data(), static_cast<int>(bytes.size()));
}

EM_JS(void, page_set_ended, (), {
    if (Module.slidoraPage) Module.slidoraPage.setEnded();
});

void setUp() {
    WebGame& web = game();
    web.session.followStageOrder(&web.order);
    web.session.onSetEnded = [] { page_set_ended(); };
    web.session.heldDirection = [&web] { return heldKeysDirection(dirWaiting, web.held); };
    web.session.onCue = [&web](Cue cue) { playCue(cue, web.choices, web.sounds, web.effects); };
    web.session.onChange = [] { page_changed(); };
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

// Where a brought file is read before it is kept: memory only, never stored.
constexpr const char* kTrialFolder = "/import";

// The name of the player's file as it may stand in a path: its last part, no control characters.
std::string shownName(const char* fileName) {
    std::string name = fileName ? fileName : "";
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    std::erase_if(name, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (name == "." || name == "..") name.clear();
    return name.empty() ? "stage" : name;
}

// The desktop's words for a file too large to be a stage, before any of it is read.
void tellTooLarge(const char* fileName) {
    const std::string reason =
        withArguments(gameText("Files", "ステージではありません: ファイルが %1 バイトを超えています"),
                      {std::to_string(kMaxStageFileBytes)});
    page_message((shownName(fileName) + ": " + reason).c_str());
}

// The name it is kept under: the same, ending in .ST2 so the stage list takes it.
std::string importedName(const char* fileName) {
    std::string name = shownName(fileName);
    if (!PageStageOrder::hasStageSuffix(name)) name += ".ST2";
    return name;
}

bool writeWhole(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    return static_cast<bool>(out);
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where a brought stage is kept: its own name, or that name with " (2)", " (3)", ... when another
// stage has it. Over the same board it goes only when it holds a better best score (one exported
// before the browser's storage was cleared, say): the better score is never lost.
struct KeptPlace {
    std::string path;  // empty: no free name
    bool write = true;
};
KeptPlace placeFor(const std::string& folder, const std::string& name, const StageData& brought) {
    const std::string stem = name.substr(0, name.size() - 4), suffix = name.substr(name.size() - 4);
    for (int n = 1; n < 1000; ++n) {
        const std::string path = folder + "/" + (n == 1 ? name : stem + " (" + std::to_string(n) + ")" + suffix);
        std::error_code error;
        if (!std::filesystem::exists(path, error)) return {path, true};
        std::string ignored;
        const auto there = readStageFile(path, &ignored);
        if (there && there->cells == brought.cells) return {path, brought.bestScore > there->bestScore};
    }
    return {{}, false};
}

// The desktop's names of a made stage's choices, from its menu's catalogue.
std::string difficultyName(Difficulty difficulty) {
    switch (difficulty) {
    case Difficulty::Easy: return gameText("slidora::RandomStageMenu", "やさしい");
    case Difficulty::Medium: return gameText("slidora::RandomStageMenu", "ふつう");
    case Difficulty::Hard: return gameText("slidora::RandomStageMenu", "むずかしい");
    case Difficulty::Expert: return gameText("slidora::RandomStageMenu", "達人");
    }
    return {};
}

std::string sizeName(StageSize size) {
    switch (size) {
    case StageSize::Small: return gameText("slidora::RandomStageMenu", "小");
    case StageSize::Medium: return gameText("slidora::RandomStageMenu", "中");
    case StageSize::Large: return gameText("slidora::RandomStageMenu", "大");
    }
    return {};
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
    const StageIntro intro = game().order.introOf(path);
    const std::optional<std::int32_t> best =
        provenBest >= 0 ? std::optional<std::int32_t>(provenBest) : intro.provenBest;
    if (!game().session.startStage(path, best, &error, intro.startNotes)) {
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
    DirectionKeys& held = game().held;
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

// One animation frame: the session's time; 1 while something moves.
EMSCRIPTEN_KEEPALIVE int web_frame() {
    WebGame& web = game();
    const bool wasEnded = web.session.phase() == PlayPhase::Ended;
    if (web.session.animating()) web.session.advance(web.clock.now());
    // A best score is written with the move that made it; the page then stores the files.
    if (!wasEnded && web.session.phase() == PlayPhase::Ended) page_kept();
    return web.session.animating() ? 1 : 0;
}

// A search worker's answer (worker_searches.h), or its failure.
EMSCRIPTEN_KEEPALIVE void web_search_answer(int kind, int id, int a, int b, int c, int d, const char* moves) {
    WebGame& web = game();
    if (kind != kStageBestQuestion) {
        web.searches.answer(kind, id, a, b, c, d, moves);
        return;
    }
    if (id != web.stageBestId || id == 0) return;
    web.stageBestId = 0;
    // An unproven best stays unknown, and is not asked again on this visit.
    web.order.noteProvenBest(web.stageBestBoard, a != 0 ? c : -1);
}

// Asks the page's worker for the proven best of a stage of the player's whose best is unknown; 0
// when there is nothing to ask (a shipped stage, one already answered, one that does not read).
EMSCRIPTEN_KEEPALIVE int web_ask_stage_best(const char* path) {
    WebGame& web = game();
    std::string error;
    const auto stage = readStageFile(path, &error);
    if (!stage) return 0;
    const std::string key = boardKey(stage->cells);
    if (web.order.introOf(path).provenBest || web.order.knowsBoard(key)) return 0;
    Game start;
    if (!start.LoadStage(path, &error)) return 0;
    static int lastId = 0;
    web.stageBestId = ++lastId;
    web.stageBestBoard = key;
    const std::vector<std::uint8_t> bytes = positionBytes(start.state());
    askPage(kStageBestQuestion, web.stageBestId, bytes);
    return web.stageBestId;
}
EMSCRIPTEN_KEEPALIVE void web_search_failed(int kind, int id) { game().searches.failed(kind, id); }
EMSCRIPTEN_KEEPALIVE int web_search_answers() { return game().searches.answersHeard(); }

// 0 title, 1 start frame, 2 waiting, 3 sliding, 4 ended.
EMSCRIPTEN_KEEPALIVE int web_phase() { return static_cast<int>(game().session.phase()); }

// For the page's test hooks: the moves of the game under way, whether its hint is there, and
// whether the ending stands.
EMSCRIPTEN_KEEPALIVE int web_ending() { return game().session.endingShown() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int web_moves() { return static_cast<int>(game().session.route().size()); }
EMSCRIPTEN_KEEPALIVE int web_hint_ready() { return game().session.hintReady() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int web_total_tiles() { return game().session.state().TotalTiles; }
EMSCRIPTEN_KEEPALIVE int web_showing() { return game().session.showingGame() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const char* web_stage_path() { return game().session.stagePath().c_str(); }

// The page's settings: sound effects and vibration, 1 on, 0 off; english 1 for English titles,
// notes and drawn texts (from the next frame drawn). A catalogue that does not read leaves Japanese.
EMSCRIPTEN_KEEPALIVE void web_settings(int sound, int vibration, int english) {
    if (english && !englishCatalogue) {
        std::string error;
        englishCatalogue = TextCatalogue::parse(readWhole(kEnglishCatalogue), &error);
        if (englishCatalogue && englishCatalogue->size() == 0) {
            englishCatalogue.reset();
            error = "it holds no texts";
        }
        if (!englishCatalogue) page_message((std::string(kEnglishCatalogue) + ": " + error).c_str());
    }
    const bool inEnglish = english != 0 && englishCatalogue;
    setTextLookup(inEnglish ? englishText : nullptr);
    game().order.englishTitles = inEnglish;
    game().choices.SeChoice = sound == 0 ? 1 : 0;
    game().choices.VibrationChoice = vibration == 0 ? 1 : 0;
}

// The hero's left edge on the screen, so a narrow page keeps it in sight.
EMSCRIPTEN_KEEPALIVE int web_hero_x() { return game().session.state().HeroX; }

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
        // The desktop's words for their score, from its main window's catalogue.
        notes.lines.push_back(played.score ? withArguments(gameText("slidora::MainWindow", "相手のスコア: %1"),
                                                           {std::to_string(*played.score)})
                                           : gameText("slidora::MainWindow", "相手のルートではゲームが終わりません"));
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

// Whether the stage on screen has no file yet (a linked or a made stage), so it can be kept.
EMSCRIPTEN_KEEPALIVE int web_can_keep() {
    const PlaySession& session = game().session;
    return session.phase() != PlayPhase::Title && session.stagePath().empty() && !session.showingGame() ? 1 : 0;
}

// The stage on screen kept in the folder as the desktop keeps a pasted one (never over another
// file), from then on a stage as any other. The kept path, or empty with the reason told.
EMSCRIPTEN_KEEPALIVE const char* web_keep_stage(const char* folder) {
    static std::string kept;
    kept.clear();
    if (!web_can_keep()) return kept.c_str();
    const KeptStage result = keepCodedStage(folder, game().session.game().stage());
    if (!result.ok) {
        page_message(result.message.c_str());
        return kept.c_str();
    }
    kept = result.path;
    return kept.c_str();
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

// A made stage, as the page's stage maker (generate_worker.cpp) gave it: the stage file's text and
// its proven best, started at once as it is (nothing is stored), with that best as the target and the
// desktop's note of its seed and choices. 0 when it is not started (a game under way, bad text).
EMSCRIPTEN_KEEPALIVE int web_play_made(const char* content, int best, const char* difficulty, const char* size,
                                       const char* seedText) {
    const auto d = difficultyOfWord(difficulty);
    const auto s = sizeOfWord(size);
    if (!d || !s || !game().session.can(PlayCommand::StartStage)) return 0;
    const auto data = parseStage(content);
    if (!data) return 0;
    PlayNotes notes;
    notes.lines = {
        withArguments(gameText("slidora::RandomStageMenu", "%1・%2 #%3"), {difficultyName(*d), sizeName(*s), seedText}),
        "目標 / Target: " + std::to_string(best)};
    game().session.startUnsaved(*data, best, notes);
    return 1;
}

// The shipped index, read once: the list's order, titles, proven bests and notes. 0 when it does not read.
EMSCRIPTEN_KEEPALIVE int web_read_index(const char* path) {
    std::string error;
    auto index = parseStageIndex(readWhole(path), &error);
    if (!index) {
        page_message(error.c_str());
        return 0;
    }
    game().order.setIndex(std::move(*index));
    return 1;
}

// The stage list of a folder in its order, one stage a line: path, title, proven best (-1 when
// unknown), the player's best (-1 when none, -2 when the file does not read).
EMSCRIPTEN_KEEPALIVE const char* web_stage_list(const char* folder) {
    static std::string listing;
    listing.clear();
    PageStageOrder& order = game().order;
    for (const std::string& path : order.scan(folder)) {
        std::string error;
        const auto stage = readStageFile(path, &error);
        const StageIntro intro = order.introOf(path);
        const std::string name = std::filesystem::path(path).filename().string();
        listing += path + "\t" + (intro.title.empty() ? name.substr(0, name.size() - 4) : intro.title) + "\t" +
                   std::to_string(intro.provenBest.value_or(-1)) + "\t" +
                   std::to_string(stage ? stage->bestScore : -2) + "\n";
    }
    return listing.c_str();
}

// A stage file the player brought (file picker or a drop), checked as the desktop checks a stage it
// opens, then kept in the folder under its own name (a free one beside a different file of that
// name). The kept path, or empty with the reason told on the page.
EMSCRIPTEN_KEEPALIVE const char* web_import_stage(const char* fileName, const std::uint8_t* bytes, int length,
                                                  const char* folder) {
    static std::string kept;
    kept.clear();
    const std::string name = importedName(fileName);
    if (static_cast<std::size_t>(length) > kMaxStageFileBytes) {
        tellTooLarge(fileName);
        return kept.c_str();
    }
    const std::string content(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    // Read through the same reader as any stage file, under the player's own name, so its message
    // names the file the player chose and nothing of this page's folders.
    std::error_code ignored;
    std::filesystem::create_directories(kTrialFolder, ignored);
    const std::string trial = std::string(kTrialFolder) + "/" + shownName(fileName);
    std::string error;
    const bool written = writeWhole(trial, content);
    const auto brought = written ? readStageFile(trial, &error) : std::nullopt;
    std::filesystem::remove(trial, ignored);
    if (!brought) {
        if (error.rfind(trial, 0) == 0) error = shownName(fileName) + error.substr(trial.size());
        page_message(error.empty() ? "The stage could not be read." : error.c_str());
        return kept.c_str();
    }
    const KeptPlace place = placeFor(folder, name, *brought);
    if (place.path.empty() || (place.write && !writeWhole(place.path, content))) {
        page_message(("\"" + name + "\" could not be kept in this browser.").c_str());
        return kept.c_str();
    }
    kept = place.path;
    return kept.c_str();
}

// The about box's lines, the desktop's: name, version, copyright, one a line.
EMSCRIPTEN_KEEPALIVE const char* web_about() {
    static const std::string lines =
        std::string(kProductName) + "\n" + kVersionCaption + SLIDORA_VERSION + "\n" + kCopyrightLine;
    return lines.c_str();
}

EMSCRIPTEN_KEEPALIVE int web_max_stage_bytes() { return static_cast<int>(kMaxStageFileBytes); }
EMSCRIPTEN_KEEPALIVE void web_too_large(const char* fileName) { tellTooLarge(fileName); }

}  // extern "C"

int main() {
    setUp();
    return 0;
}
