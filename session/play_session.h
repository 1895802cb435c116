#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "solver/advice_answers.h"
#include "core/game.h"
#include "core/history.h"
#include "stage/stage_file.h"
#include "platform/clock.h"
#include "session/best_score_keeper.h"
#include "session/search_port.h"
#include "session/stage_order.h"
#include "view/frames.h"
#include "view/screen_memo.h"
#include "view/surface.h"
#include "view/timeline_player.h"

namespace slidora {

// What the game is doing, as far as the front ends are concerned.
enum class PlayPhase {
    Title,       // no game yet
    StartFrame,  // "GAME START!" shows for the start delay
    Waiting,     // the game waits for a direction
    Sliding,     // a move is being played back
    Ended,       // the result screen stands
};

// What the player can ask of the session; can() says which of them apply now.
enum class PlayCommand {
    StartStage,    // a new game on any stage: GameStart, the stage list, the editor's test play
    Retry,         // the same stage again
    Pause,
    Continue,
    Undo,
    Redo,
    Hint,
    ShowBestGame,  // the stage's best game, played on screen
    ShowSolution,  // the solver's best game, the same way
    StopShowing,   // back to the player's own game
    ShowFaster,    // a shown game at double speed, and back
    NextStage,     // at a game's end: the stage after this one in the stage list's order; after
                   // the last one cleared the ending, and from the ending the stage list
};

// What the player must be told; the front end words it in the player's language where no text
// comes with it.
struct PlayMessage {
    enum class Kind {
        WriteFailed,         // a better score or its replay could not be kept; text says why
        ReadFailed,          // a stage or replay file could not be read; text says why
        SolutionNeverEnds,   // no route on the stage ends the game
        SolutionUnsettled,   // the solver could not find the best game within its bound
    };
    Kind kind;
    std::string text;
};

// The player's screen set aside while a shown game takes its place, and given back after it.
class ScreenMemory {
public:
    virtual ~ScreenMemory() = default;
    virtual void keep() = 0;
    // Puts the kept screen back on the surface (unpresented) and forgets it.
    virtual void giveBack() = 0;
};

// One game as the player plays it, on any front end: the rules' game with its undo history, the
// phase and its timed states (the start delay, the slides played back, a shown game's gaps), and
// the questions to the solver. It draws through the Surface it is given and speaks through its
// callbacks; it never waits. The front end turns input into commands, calls advance() on each
// display refresh while animating(), and follows onChange.
class PlaySession {
public:
    // keeper: where a new best score of the player's own game goes to be written.
    PlaySession(Clock& clock, Surface& surface, SearchPort& searches, BestScoreKeeper& keeper,
                ScreenMemory* screens = nullptr);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // The ports a front end fills in. heldDirection: the direction the player holds now (dirWaiting
    // for none); it is asked whenever the game starts waiting, so a held key goes on at once.
    std::function<void(Cue)> onCue;
    std::function<void(const PlayMessage&)> onMessage;
    std::function<void()> onChange;  // the phase, the menus' answers or the notes may have changed
    std::function<std::int32_t()> heldDirection;
    // Next Stage found no stage after this one (or was asked on the ending): the set is played
    // through, and the stage list opens.
    std::function<void()> onSetEnded;

    // The stage list's order, which Next Stage follows; none: Next Stage ends the set at once.
    void followStageOrder(StageOrder* order) { order_ = order; }

    void drawThrough(Surface& surface) { canvas_ = &surface; }

    // Starts a stage file; false (and nothing changes) when it cannot be read, error saying why.
    // provenBest: the best score any game on it can end with, when known (the result screens' target).
    // startNotes: what the speech box says as each game on the stage starts (the rule it brings).
    bool startStage(const std::string& path, std::optional<std::int32_t> provenBest, std::string* error,
                    PlayNotes startNotes = {});
    // The editor's stage, played as it is: no file is read or written; Retry plays it again.
    // startNotes: what the speech box says as each game starts (a pasted stage's "their score", a
    // made stage's seed and target); provenBest: a made stage's target.
    void startUnsaved(const StageData& stage, std::optional<std::int32_t> provenBest = std::nullopt,
                      PlayNotes startNotes = {});
    // The same stage again; the game left keeps until the new one moves, and Undo gives it back.
    void retry();
    // The next stage of the stage list's order. After the last one, cleared, the ending stands;
    // after it, or after the last one not cleared, onSetEnded.
    void nextStage();
    // A game kept when the program ended, played on where it stood: the stage started and its route
    // played through the rules at once. False (nothing changes) when the stage cannot be read, its
    // board is no longer boardKey, or the route does not lead to a game still in play.
    bool resumeStage(const std::string& path, const std::string& boardKey, const std::string& route,
                     const StageIntro& intro, std::string* error);
    void pause();
    void resume();
    void undo();
    void redo();
    void hint();
    void showBestGame();
    void showSolution();
    // A route already known (the editor's best route), played on screen the same way but from the
    // board at rest, without the start frame.
    void showRoute(const std::string& moves);
    // A shown game stopped (or, at its end, left) gives the player's game back as it was.
    void stopShowing();
    void toggleShowingSpeed();
    // The pace of every slide from now on (the settings' slide speed); Space still doubles a shown game.
    void setSlidePace(TimelinePlayer::Pace pace);

    // A direction key went down (or the stick moved): a slide when the game waits for one.
    void directionPressed();

    bool can(PlayCommand command) const;
    // Something moves on screen: advance() is due on every display refresh.
    bool animating() const;
    // Moves time on to now: the frames and cues that have come due are presented and played.
    void advance(Clock::Duration now);
    // The play screen drawn anew (the program became the active one while a direction is awaited).
    void redrawWaiting();

    PlayPhase phase() const { return play_.phase; }
    const GameState& state() const { return play_.game.state(); }
    const Game& game() const { return play_.game; }
    // What the screens remember of the game on screen (the item icons as drawn at rest).
    ScreenMemo screenMemo() const;
    const PlayNotes& notes() const { return play_.notes; }
    bool hintReady() const { return readyHint_.has_value(); }
    // A recorded or solved game is being played on screen (not yet at its end), and at double speed.
    bool showingGame() const { return showing_ && !showing_->finished; }
    bool showingFast() const { return showing_ && showing_->fast; }
    // The player's game waits behind a shown game (playing, or standing at its end).
    bool holdsPlayersGame() const { return showing_.has_value(); }
    const std::string& route() const { return play_.history.route(); }
    // The stage file of the game under way; empty for the editor's stage.
    const std::string& stagePath() const { return stagePath_; }
    // The stage's number in the stage list's order (1 for the first); 0 when it is not in it.
    int stageNumber() const { return stageNumber_; }
    // The stage is the last of the stage list's order.
    bool lastOfSet() const { return lastOfSet_; }
    // The ending stands in place of the result screen of the set's last stage.
    bool endingShown() const { return play_.endingShown; }
    // A game worth keeping when the program ends: under way, at least one slide made, not yet over.
    bool gameToKeep() const;

private:
    // Everything of one game that a shown game sets aside.
    struct Play {
        Game game;
        PlayHistory history;
        PlayPhase phase = PlayPhase::Title;
        PlayNotes notes;
        ScreenMemo memo;  // its item icons stay unset: at rest they follow the items held
        bool hintWanted = false;  // the player asked for a hint: it shows as soon as it is there
        bool deadEndNoted = false;  // the notes say the stove is out of reach
        bool deadEndAtStart = false;
        bool endingShown = false;  // the screen shows the ending over this game's result
    };
    // A recorded game played on screen: its moves, the next one, and the gap before it.
    struct Showing {
        std::string moves;
        std::size_t next = 0;
        bool fast = false;
        bool finished = false;  // played to its end: its result stands until the player moves on
        std::optional<Clock::Duration> gapEnds;
        std::optional<Play> held;
    };

    bool canOn(PlayCommand command, const Play& play, bool showing) const;
    bool moving() const { return play_.phase == PlayPhase::StartFrame || play_.phase == PlayPhase::Sliding; }
    void changed();
    void tell(PlayMessage::Kind kind, std::string text = {});
    void beginGame(bool atRest = false);  // atRest: without the start frame
    void waitForDirection();
    void tryMove();
    // before: the position the move starts from, whose item icons are in the box.
    void startSlide(Timeline timeline, const GameState& before);
    DrawnState drawn() const;  // the state on screen, as the screens draw it at rest
    void slideEnded();
    void forgetAdvice();
    void askHint();
    void showHint();
    PlayNotes deadEndNotes(bool atStart) const;
    void showNotes(bool rebuild = false);
    void startShowing(const std::string& moves, bool atRest = false);
    bool showNextMove(Clock::Duration now);
    void finishShowing();
    void handBestScoreOver();
    void takeKeeperReports(Clock::Duration now);
    void claimBestKept(bool kept);
    void findPlaceInOrder();
    bool clearedForEnding() const;
    void showEnding();
    void restart(bool keepLeft);
    bool backToAbandoned() const;

    Clock& clock_;
    Surface* canvas_;
    SearchPort& searches_;
    BestScoreKeeper& keeper_;
    ScreenMemory* screens_;
    int keepsAwaited_ = 0;  // best scores handed to the keeper, not yet reported on

    Play play_;
    Clock::Duration startDelayEnds_{};
    Clock::Duration startDelayLeft_{};  // while paused on the start frame
    TimelinePlayer player_;
    TimelinePlayer::Listener listener_;
    std::string stagePath_;  // ReTry reads it, the settlements write it
    std::optional<StageData> unsavedStage_;  // the editor's stage under test, instead of a file
    std::optional<std::int32_t> unsavedBest_;  // its proven best, for a made stage
    PlayNotes startNotes_;  // said as each game on the stage starts
    std::optional<Hint> readyHint_;  // the hint for the position on screen, once worked out
    std::optional<Showing> showing_;
    std::optional<Play> abandoned_;  // the game a retry left, until the new one moves
    StageOrder* order_ = nullptr;
    int stageNumber_ = 0;
    bool lastOfSet_ = false;
};

}  // namespace slidora
