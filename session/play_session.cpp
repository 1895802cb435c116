#include "session/play_session.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "core/headless.h"
#include "core/score.h"
#include "stage/replay.h"
#include "stage/stage_index.h"
#include "view/play_notes.h"

namespace slidora {

namespace {

constexpr std::chrono::milliseconds kStartDelay{500};
// A shown game waits this long between two slides, as a player would; half as long when fast.
constexpr std::chrono::milliseconds kShowGap{400};

bool isFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

PlaySession::PlaySession(Clock& clock, Surface& surface, SearchPort& searches, BestScoreKeeper& keeper,
                         ScreenMemory* screens)
    : clock_(clock), canvas_(&surface), searches_(searches), keeper_(keeper), screens_(screens) {
    listener_.cue = [this](Cue cue) {
        if (onCue) onCue(cue);
    };
    // A result screen says "Good!BestScore更新！" only of a score the stage file holds: it waits
    // for the keeper's report, which is nearly always in long before it is due.
    listener_.mayShow = [this](Shot shot, const GameState& s) {
        return keepsAwaited_ == 0 || (shot != Shot::FailureScreen && s.EndPhase == 0);
    };
}

PlaySession::~PlaySession() {
    // No answer may come back to a session that is gone.
    for (int kind = 0; kind < SearchPort::kKinds; ++kind) searches_.drop(static_cast<SearchPort::Kind>(kind));
}

void PlaySession::changed() {
    if (onChange) onChange();
}

void PlaySession::tell(PlayMessage::Kind kind, std::string text) {
    if (onMessage) onMessage(PlayMessage{kind, std::move(text)});
}

// ---- Commands that start games

bool PlaySession::startStage(const std::string& path, std::optional<std::int32_t> provenBest, std::string* error,
                             PlayNotes startNotes) {
    stopShowing();
    // A stage that cannot be read changes nothing: the game on screen stays as it was.
    if (!play_.game.LoadStage(path, error)) return false;
    stagePath_ = path;
    unsavedStage_.reset();
    abandoned_.reset();
    startNotes_ = std::move(startNotes);
    play_.memo.newGame();
    play_.memo.ProvenBest = provenBest;
    findPlaceInOrder();
    beginGame();
    return true;
}

void PlaySession::findPlaceInOrder() {
    stageNumber_ = 0;
    lastOfSet_ = false;
    if (!order_ || stagePath_.empty()) return;
    const std::vector<std::string> stages = order_->stagesBeside(stagePath_);
    if (const auto place = placeOf(stages, stagePath_)) {
        stageNumber_ = static_cast<int>(*place) + 1;
        lastOfSet_ = *place + 1 == stages.size();
    }
}

void PlaySession::nextStage() {
    stopShowing();
    if (!can(PlayCommand::NextStage)) return;
    if (play_.endingShown) {
        if (onSetEnded) onSetEnded();
        return;
    }
    std::vector<std::string> stages;
    std::optional<std::size_t> place;
    if (order_) {
        stages = order_->stagesBeside(stagePath_);
        place = placeOf(stages, stagePath_);
    }
    // A stage that does not read is passed over, as the player would pass it in the list.
    if (place)
        for (std::size_t next = *place + 1; next < stages.size(); ++next) {
            const StageIntro intro = order_->introOf(stages[next]);
            std::string error;
            if (startStage(stages[next], intro.provenBest, &error, intro.startNotes)) return;
        }
    // The set's last stage cleared is celebrated first; Next Stage again opens the list.
    if (place && clearedForEnding()) {
        showEnding();
        return;
    }
    if (onSetEnded) onSetEnded();
}

// The player's own game on a stage of the order ended as the stage list counts a clear: at the
// stove, or crushed at the best any game on the stage makes, without a hint.
bool PlaySession::clearedForEnding() const {
    const DrawnState s = drawn();
    if (showing_ || unsavedStage_ || stagePath_.empty() || play_.phase != PlayPhase::Ended) return false;
    if (s.GoalReached == 1) return true;
    return s.Crushed == 1 && s.HintUsed == 0 && s.ProvenBest && failureScore(s) == *s.ProvenBest;
}

void PlaySession::showEnding() {
    const SetTotals totals = order_->totalsBeside(stagePath_);
    if (!composeEndingScreen(*canvas_, totals)) return;
    canvas_->present();
    play_.endingShown = true;
    changed();
}

bool PlaySession::resumeStage(const std::string& path, const std::string& key, const std::string& route,
                              const StageIntro& intro, std::string* error) {
    stopShowing();
    Game game;
    if (!game.LoadStage(path, error)) return false;
    if (boardKey(game.state().StageBoard) != key) {
        *error = "the stage has changed since the game was kept";
        return false;
    }
    // The route is played through the rules before anything changes: one that does not fit the
    // stage leaves the game on screen as it was.
    game.StartPlay();
    PlayHistory history;
    for (const char letter : route) {
        const auto direction = directionOfLetter(letter);
        if (!direction || !game.inPlay()) break;
        history.play(game, *direction);
    }
    if (route.empty() || history.route() != route || !game.inPlay()) {
        *error = "the kept route does not lead to a game in play on this stage";
        return false;
    }
    if (!startStage(path, intro.provenBest, error, intro.startNotes)) return false;
    for (const char letter : route) play_.history.play(play_.game, *directionOfLetter(letter));
    play_.phase = PlayPhase::Waiting;
    if (composeRebuiltFrame(*canvas_, drawn(), play_.notes)) canvas_->present();
    changed();
    slideEnded();
    return true;
}

bool PlaySession::gameToKeep() const {
    const Play& play = showing_ && showing_->held ? *showing_->held : play_;
    return !stagePath_.empty() && play.phase != PlayPhase::Title && play.game.inPlay() &&
           !play.history.route().empty();
}

void PlaySession::startUnsaved(const StageData& stage, std::optional<std::int32_t> provenBest, PlayNotes startNotes) {
    stopShowing();
    unsavedStage_ = stage;
    unsavedBest_ = provenBest;
    stagePath_.clear();
    startNotes_ = std::move(startNotes);
    abandoned_.reset();
    findPlaceInOrder();
    restart(/*keepLeft=*/false);  // the game left was of another stage
}

void PlaySession::retry() { restart(/*keepLeft=*/true); }

void PlaySession::restart(bool keepLeft) {
    stopShowing();
    // A game with slides in it is kept for Undo; retrying a game not yet moved keeps the older one.
    const bool keep = keepLeft && play_.phase != PlayPhase::Title && !play_.history.route().empty() && can(PlayCommand::Retry);
    std::optional<Play> left = keep ? std::optional<Play>(play_) : std::nullopt;
    if (keep && screens_) screens_->keep();
    if (unsavedStage_) {
        play_.game.LoadStageData(*unsavedStage_, {});
    } else {
        std::string error;
        if (!play_.game.LoadStage(stagePath_, &error)) {
            tell(PlayMessage::Kind::ReadFailed, error);
            return;
        }
    }
    // The same stage again: its target is still what the stage can do at best. A made stage
    // brings its own.
    const std::optional<std::int32_t> target = unsavedStage_ ? unsavedBest_ : keepLeft ? play_.memo.ProvenBest : std::nullopt;
    play_.memo.newGame();
    play_.memo.ProvenBest = target;
    if (left) abandoned_ = std::move(left);
    beginGame();
}

// Right after a retry, before the new game moves, Undo gives the game it left back as it stood.
bool PlaySession::backToAbandoned() const {
    return abandoned_ && !showing_ && state().Paused == 0 && play_.history.route().empty() &&
           (play_.phase == PlayPhase::StartFrame || play_.phase == PlayPhase::Waiting);
}

// The start of every game: a black surface with the best score, the game marked started (only
// when both could be drawn), then stage, hero and "GAME START!" shown for the start delay.
void PlaySession::beginGame(bool atRest) {
    Game& game = play_.game;
    if (!drawStartFill(*canvas_) || !drawBestScore(*canvas_, game.state().BestScore)) return;
    play_.endingShown = false;
    game.StartPlay();
    play_.history.clear();
    forgetAdvice();
    if (!showing_) searches_.drop(SearchPort::SolutionQuestion);  // the player's own game comes first
    if (atRest) {
        if (composeRestFrame(*canvas_, drawn())) canvas_->present();
        waitForDirection();
        return;
    }
    drawStartBoard(*canvas_, drawn());
    drawGameStartText(*canvas_);
    if (onCue) onCue(Cue::Start);
    canvas_->present();
    play_.phase = PlayPhase::StartFrame;
    startDelayEnds_ = clock_.now() + kStartDelay;
    changed();
}

// ---- Time

bool PlaySession::animating() const { return moving() && state().Paused == 0; }

void PlaySession::advance(Clock::Duration now) {
    takeKeeperReports(now);
    switch (play_.phase) {
    case PlayPhase::StartFrame:
        if (state().Paused != 0 || now < startDelayEnds_) return;
        // "GAME START!" goes with the first play frame.
        if (composeRestFrame(*canvas_, drawn())) canvas_->present();
        waitForDirection();
        if (play_.phase == PlayPhase::Waiting && !showing_ && !startNotes_.empty()) {
            play_.notes = startNotes_;
            showNotes();
        }
        if (play_.phase == PlayPhase::Waiting) slideEnded();  // the advice on the start position
        return;
    case PlayPhase::Sliding:
        if (player_.advance(now, *canvas_, listener_)) return;
        if (showing_ && showNextMove(now)) return;
        if (play_.game.ended()) {
            play_.phase = PlayPhase::Ended;
            changed();
        } else {
            waitForDirection();
            if (play_.phase == PlayPhase::Waiting) slideEnded();  // not when a held key goes on at once
        }
        return;
    case PlayPhase::Title:
    case PlayPhase::Waiting:
    case PlayPhase::Ended:
        return;
    }
}

void PlaySession::waitForDirection() {
    if (showing_) {
        // A shown game takes no direction from the player: its own slides follow.
        play_.phase = PlayPhase::Sliding;
        changed();
        return;
    }
    play_.phase = PlayPhase::Waiting;
    changed();
    tryMove();  // a direction still held goes on at once
}

void PlaySession::directionPressed() {
    if (showing_ && showing_->finished) {
        // The shown game's result has been seen: the player's game comes back for the next key.
        stopShowing();
        return;
    }
    tryMove();
}

void PlaySession::tryMove() {
    if (play_.phase != PlayPhase::Waiting || state().Paused != 0 || !heldDirection) return;
    const std::int32_t direction = heldDirection();
    if (direction == dirWaiting) return;
    const GameState before = state();
    Timeline timeline;
    play_.history.play(play_.game, direction, &timeline);
    handBestScoreOver();
    startSlide(std::move(timeline), before);
}

// A slide worked out by the rules goes to the screen; the advice on the old position is void.
void PlaySession::startSlide(Timeline timeline, const GameState& before) {
    forgetAdvice();
    abandoned_.reset();
    ScreenMemo memo = play_.memo;
    memo.shown(before);
    player_.start(std::move(timeline), memo);
    play_.phase = PlayPhase::Sliding;
    changed();
}

void PlaySession::pause() {
    stopShowing();
    if (!can(PlayCommand::Pause)) return;
    play_.game.Pause();
    const Clock::Duration now = clock_.now();
    if (play_.phase == PlayPhase::Sliding) player_.hold(now);
    if (play_.phase == PlayPhase::StartFrame) startDelayLeft_ = startDelayEnds_ - now;
    changed();
}

void PlaySession::resume() {
    stopShowing();
    if (!can(PlayCommand::Continue)) return;
    play_.game.Continue();
    const Clock::Duration now = clock_.now();
    if (play_.phase == PlayPhase::Sliding) player_.resume(now);
    if (play_.phase == PlayPhase::StartFrame) startDelayEnds_ = now + startDelayLeft_;
    changed();
    tryMove();  // a direction held at Continue counts
}

// ---- Best scores

// A slide of the player's that settled a better score: the keeper writes it (with its route) while
// the move plays on. Until it reports, no screen claims the score kept. A shown game keeps nothing,
// nor does the editor's stage, which has no file.
void PlaySession::handBestScoreOver() {
    claimBestKept(false);
    if (showing_ || unsavedStage_) return;
    std::optional<BestScoreWrite> write = bestScoreWriteOf(play_.game, play_.history.route(), play_.memo.HintUsed == 1);
    if (!write) return;
    keeper_.keep(std::move(*write));
    ++keepsAwaited_;
}

void PlaySession::takeKeeperReports(Clock::Duration now) {
    while (keepsAwaited_ > 0) {
        const std::optional<BestScoreKept> kept = keeper_.report();
        if (!kept) return;
        if (!kept->message.empty()) tell(PlayMessage::Kind::WriteFailed, kept->message);
        if (--keepsAwaited_ > 0) continue;  // a later score is on its way: its report counts
        if (kept->written) {
            player_.editMemo([](ScreenMemo& memo) { memo.KeepsBest = 1; });
            claimBestKept(true);
        }
        if (player_.held() && state().Paused == 0) player_.resume(now);
    }
}

void PlaySession::claimBestKept(bool kept) { play_.memo.KeepsBest = kept ? 1 : 0; }

// At rest the item box holds the icon of every item held: each was drawn by the frame that took it,
// or by the rebuilt screen after a slide was taken back.
ScreenMemo PlaySession::screenMemo() const {
    ScreenMemo memo = play_.memo;
    memo.shown(state());
    return memo;
}

DrawnState PlaySession::drawn() const { return {state(), screenMemo()}; }

// ---- What applies when

bool PlaySession::can(PlayCommand command) const {
    if (command == PlayCommand::StopShowing) return showing_.has_value();
    if (command == PlayCommand::ShowFaster) return showingGame();
    if (command == PlayCommand::Undo && backToAbandoned()) return true;
    // At a shown game's end the player's game is what the commands act on: it comes back first.
    if (showing_ && showing_->finished && showing_->held) return canOn(command, *showing_->held, false);
    return canOn(command, play_, showing_.has_value());
}

// A new game can be chosen whenever nothing moves on screen, so a stuck position is never a dead
// end; pause and continue take turns once a game has started.
bool PlaySession::canOn(PlayCommand command, const Play& play, bool showing) const {
    const GameState& s = play.game.state();
    const bool moving = play.phase == PlayPhase::StartFrame || play.phase == PlayPhase::Sliding;
    const bool playing = !showing && s.Paused == 0;
    const bool waiting = playing && play.phase == PlayPhase::Waiting;
    const bool crushed = playing && play.phase == PlayPhase::Ended && s.Crushed == 1;
    // The shown games start the current stage anew: offered whenever ReTry is, and while one is shown.
    const bool stage = !stagePath_.empty() && (showing || !moving);
    switch (command) {
    case PlayCommand::StartStage: return !moving;
    case PlayCommand::Retry: return !moving && play.phase != PlayPhase::Title;
    // The ending is a screen of its own, past the game: nothing there to pause or take back.
    case PlayCommand::Pause: return s.StageLoaded == 1 && s.Paused == 0 && !play.endingShown;
    case PlayCommand::Continue: return s.StageLoaded == 1 && s.Paused == 1;
    case PlayCommand::Undo: return (waiting || (crushed && !play.endingShown)) && play.history.canUndo(play.game);
    case PlayCommand::Redo: return waiting && play.history.canRedo(play.game);
    case PlayCommand::Hint: return waiting && play.game.inPlay();
    case PlayCommand::ShowBestGame: return stage && isFile(replayPathOf(stagePath_));
    case PlayCommand::ShowSolution: return stage && !searches_.busy(SearchPort::SolutionQuestion);
    case PlayCommand::NextStage: return !showing && s.Paused == 0 && play.phase == PlayPhase::Ended && !stagePath_.empty();
    case PlayCommand::StopShowing:
    case PlayCommand::ShowFaster: return false;
    }
    return false;
}

// ---- Help in play

void PlaySession::forgetAdvice() {
    searches_.drop(SearchPort::HintQuestion);
    searches_.drop(SearchPort::OutlookQuestion);
    play_.notes = {};
    readyHint_.reset();
    play_.hintWanted = false;
    play_.deadEndNoted = false;
}

// The hero rests and the game goes on: is the stove still in reach? Silent unless it is not. And
// the hint for this position is worked out at once, so it is there when the player asks.
void PlaySession::slideEnded() {
    if (showing_ || !play_.game.inPlay()) return;
    askHint();
    const bool atStart = !play_.history.canUndo(play_.game);
    searches_.askOutlook(state(), [this, atStart](StoveOutlook outlook) {
        // A hint asked for meanwhile says more.
        if (outlook != StoveOutlook::Unreachable || play_.hintWanted) return;
        play_.notes = deadEndNotes(atStart);
        play_.deadEndNoted = true;
        play_.deadEndAtStart = atStart;
        showNotes();
        changed();
    });
}

// Where a crush from here is the best game the stage has, the dead end is no mistake to take back:
// the note says so, as the hint and the result screen do.
PlayNotes PlaySession::deadEndNotes(bool atStart) const {
    const std::optional<std::int32_t>& best = play_.memo.ProvenBest;
    if (readyHint_ && readyHint_->kind == Hint::Kind::Move && readyHint_->proven && !readyHint_->success && best &&
        readyHint_->score == *best)
        return sacrificeNotes(readyHint_->score);
    return stoveOutOfReachNotes(atStart);
}

void PlaySession::askHint() {
    readyHint_.reset();
    searches_.askHint(state(), [this](Hint answer) {
        readyHint_ = answer;
        if (play_.hintWanted) {
            showHint();
        } else if (play_.deadEndNoted) {
            play_.notes = deadEndNotes(play_.deadEndAtStart);  // the dead-end note, told better
            showNotes();
        }
        changed();
    });
}

void PlaySession::showHint() {
    play_.notes = hintNotes(*readyHint_);
    showNotes();
}

// The play frame with the notes, when the game waits for a direction and shows play.
void PlaySession::showNotes(bool rebuild) {
    if (play_.phase != PlayPhase::Waiting || state().Paused != 0) return;
    const bool shown = rebuild ? composeRebuiltFrame(*canvas_, drawn(), play_.notes)
                               : composeNotedRestFrame(*canvas_, drawn(), play_.notes);
    if (shown) canvas_->present();
}

void PlaySession::redrawWaiting() {
    if (state().StageLoaded == 1 && play_.phase == PlayPhase::Waiting && state().Paused == 0 &&
        composeNotedRestFrame(*canvas_, drawn(), play_.notes))
        canvas_->present();
}

void PlaySession::undo() {
    stopShowing();
    if (backToAbandoned()) {
        play_ = std::move(*abandoned_);
        abandoned_.reset();
        forgetAdvice();
        player_.start(Timeline{});
        // The screen it stood on, when kept; else the play screen built anew from its position.
        if (screens_) {
            screens_->giveBack();
        } else {
            composeRebuiltFrame(*canvas_, drawn(), play_.notes);
            play_.endingShown = false;  // the result is drawn anew: Next Stage shows the ending again
        }
        canvas_->present();
        changed();
        if (play_.phase == PlayPhase::Waiting) slideEnded();
        return;
    }
    if (!can(PlayCommand::Undo) || !play_.history.undo(play_.game)) return;
    forgetAdvice();
    player_.start(Timeline{});
    play_.phase = PlayPhase::Waiting;
    // Built anew: the icons of items given back, the remark and the result screen must go.
    showNotes(/*rebuild=*/true);
    changed();
    slideEnded();
}

void PlaySession::redo() {
    stopShowing();
    if (!can(PlayCommand::Redo)) return;
    const GameState before = state();
    Timeline timeline;
    if (!play_.history.redo(play_.game, &timeline)) return;
    handBestScoreOver();
    startSlide(std::move(timeline), before);
}

void PlaySession::hint() {
    stopShowing();
    if (!can(PlayCommand::Hint)) return;
    play_.memo.HintUsed = 1;
    play_.hintWanted = true;
    if (readyHint_) {
        showHint();
        changed();
        return;
    }
    play_.notes = thinkingNotes();
    showNotes();
    if (!searches_.busy(SearchPort::HintQuestion)) askHint();
    changed();
}

// ---- Shown games

void PlaySession::showBestGame() {
    stopShowing();
    if (stagePath_.empty()) return;
    std::string error;
    const auto replay = readReplayFile(replayPathOf(stagePath_), &error);
    if (!replay) {
        tell(PlayMessage::Kind::ReadFailed, error);
        return;
    }
    startShowing(replay->moves);
}

void PlaySession::showSolution() {
    stopShowing();
    if (stagePath_.empty()) return;
    Game start;
    std::string error;
    if (!start.LoadStage(stagePath_, &error)) {
        tell(PlayMessage::Kind::ReadFailed, error);
        return;
    }
    searches_.askRoute(start.state(), [this](BestRoute route) {
        changed();
        if (!route.settled || route.moves.empty()) {
            tell(route.settled ? PlayMessage::Kind::SolutionNeverEnds : PlayMessage::Kind::SolutionUnsettled);
            return;
        }
        // Only while nothing moves: a game started meanwhile is the player's.
        if (moving()) return;
        startShowing(route.moves);
    });
    changed();
}

// Straight from the board at rest: a board shown without the side panel would cut "GAME START!" off.
void PlaySession::showRoute(const std::string& moves) { startShowing(moves, true); }

void PlaySession::startShowing(const std::string& moves, bool atRest) {
    stopShowing();  // what is held is the player's own game
    abandoned_.reset();
    Play held = play_;
    std::string error;
    if (unsavedStage_) {
        play_.game.LoadStageData(*unsavedStage_, {});
    } else if (!play_.game.LoadStage(stagePath_, &error)) {
        tell(PlayMessage::Kind::ReadFailed, error);
        return;
    }
    play_.memo.newGame();
    if (screens_) screens_->keep();
    forgetAdvice();
    showing_.emplace();
    showing_->moves = moves;
    showing_->held = std::move(held);
    beginGame(atRest);
    if (state().StageLoaded == 0) stopShowing();  // it could not be drawn
}

// Between and after the slides of a shown game: the gap, then the next slide; at its end its
// result stands until the player moves on.
bool PlaySession::showNextMove(Clock::Duration now) {
    Showing& show = *showing_;
    if (!show.gapEnds) show.gapEnds = now + (show.fast ? kShowGap / 2 : kShowGap);
    if (now < *show.gapEnds) return true;
    show.gapEnds.reset();
    if (show.next >= show.moves.size() || !play_.game.inPlay()) {
        // A route that stops short of an end is no game to leave standing.
        if (play_.game.ended())
            finishShowing();
        else
            stopShowing();
        return true;
    }
    ScreenMemo memo = play_.memo;
    memo.shown(state());
    Timeline timeline;
    play_.game.MoveHero(*directionOfLetter(show.moves[show.next++]), &timeline);
    handBestScoreOver();  // keeps nothing, and claims nothing kept
    memo.KeepsBest = play_.memo.KeepsBest;
    player_.start(std::move(timeline), memo);
    player_.setSpeed(show.fast ? 2 : 1, now);
    return true;
}

// Stopped, or left at its end, a shown game gives the player's game back as it was: position,
// route, screen and notes; the advice on it is worked out anew.
void PlaySession::stopShowing() {
    if (!showing_) return;
    std::optional<Play> held = std::move(showing_->held);
    showing_.reset();
    player_.start(Timeline{});
    player_.setSpeed(1, clock_.now());  // the player's own slides go at the game's pace
    forgetAdvice();
    if (held) {
        play_ = std::move(*held);
        if (screens_) screens_->giveBack();
        canvas_->present();
    }
    changed();
    if (play_.phase == PlayPhase::Waiting) slideEnded();
}

// At its end a shown game stands as any game does at its end, with the player's game behind it.
void PlaySession::finishShowing() {
    showing_->finished = true;
    player_.start(Timeline{});
    play_.phase = PlayPhase::Ended;
    changed();
}

void PlaySession::toggleShowingSpeed() {
    if (!showingGame()) return;
    showing_->fast = !showing_->fast;
    player_.setSpeed(showing_->fast ? 2 : 1, clock_.now());
}

void PlaySession::setSlidePace(TimelinePlayer::Pace pace) { player_.setPace(pace, clock_.now()); }

}  // namespace slidora
