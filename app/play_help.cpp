// Help in play: taking slides back and playing them again, hints, the dead-end notice, and recorded
// games (the stage's best, the solver's best) played in the window. The solver's questions run on
// threads of their own (Advisor); their answers come back through the event loop.
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>

#include "app/advisor.h"
#include "app/main_window.h"
#include "game/advice.h"
#include "game/headless.h"
#include "game/replay.h"
#include "platform/message_box.h"
#include "view/play_notes.h"

namespace slidora {

namespace {

// A recorded game waits this long between two slides, as a player would; half as long when fast.
constexpr std::chrono::milliseconds kShowGap{400};

}  // namespace

void MainWindow::buildPlayHelpMenu(QMenu* menu) {
    auto item = [this, menu](const QString& caption, void (MainWindow::*command)(), QList<QKeySequence> keys) {
        QAction* action = menu->addAction(caption);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, [this, command] {
            stopShowing();
            (this->*command)();
        });
        return action;
    };
    menu->addSeparator();
    undoAction = item(tr("一手戻す(&U)"), &MainWindow::undo,
                      {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::Key_Backspace)});
    redoAction = item(tr("一手進める(&Y)"), &MainWindow::redo,
                      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    hintAction = item(tr("ヒント(&H)"), &MainWindow::hint, {QKeySequence(Qt::Key_H)});
    menu->addSeparator();
    replayAction = item(tr("ベストスコアの再生(&B)"), &MainWindow::showReplay, {});
    solutionAction = item(tr("模範解答を見る(&M)"), &MainWindow::showSolution, {});

    // While a recorded game is shown (and only then, so the keys stay free for full screen and the
    // editor): Esc ends it, the space bar doubles its speed (and halves it again).
    stopShowingKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(stopShowingKey_, &QShortcut::activated, this, [this] { stopShowing(); });
    showFasterKey_ = new QShortcut(QKeySequence(Qt::Key_Space), this);
    connect(showFasterKey_, &QShortcut::activated, this, [this] { toggleShowingSpeed(); });
}

void MainWindow::updatePlayHelpMenus() {
    const GameState& s = game_.state();
    const bool playing = !showing_ && s.Paused == 0;
    const bool waiting = playing && phase_ == Phase::Waiting;
    const bool crushed = playing && phase_ == Phase::Ended && s.Crushed == 1;
    undoAction->setEnabled((waiting || crushed) && history_.canUndo(game_));
    redoAction->setEnabled(waiting && history_.canRedo(game_));
    hintAction->setEnabled(waiting && game_.inPlay());
    // The recorded games start the current stage anew: offered whenever ReTry is, and while one is shown.
    const bool still = showing_ || (phase_ != Phase::StartFrame && phase_ != Phase::Sliding);
    const bool stage = !currentStage_.isEmpty() && still;
    replayAction->setEnabled(stage && QFileInfo(QString::fromStdString(replayPathOf(currentStage_.toStdString()))).isFile());
    solutionAction->setEnabled(stage && !advisor_->busy(Advisor::SolutionQuestion));
    // Esc ends a recorded game first; full screen is left by the next one.
    stopShowingKey_->setEnabled(showing_.has_value());
    showFasterKey_->setEnabled(showing_.has_value());
    if (leaveFullScreenAction_) leaveFullScreenAction_->setEnabled(fullScreen_ && !showing_);
}

// A slide worked out by the rules goes to the screen; the advice on the old position is void.
void MainWindow::startSlide(Timeline timeline) {
    forgetAdvice();
    player_.start(std::move(timeline));
    phase_ = Phase::Sliding;
    updateMenus();
    updateJoystickReading();
    frameTimer_->start();
}

void MainWindow::forgetAdvice() {
    advisor_->drop(Advisor::HintQuestion);
    advisor_->drop(Advisor::OutlookQuestion);
    notes_ = {};
    readyHint_.reset();
    hintWanted_ = false;
}

// The hero rests and the game goes on: is the stove still in reach? Silent unless it is not. And
// the hint for this position is worked out at once, so it is there when the player asks.
void MainWindow::slideEnded() {
    if (showing_ || !game_.inPlay()) return;
    askHint();
    advisor_->ask<StoveOutlook>(
        Advisor::OutlookQuestion, [position = game_.state()](std::stop_token stop) { return stoveOutlook(position, stop); },
        [this, atStart = !history_.canUndo(game_)](StoveOutlook outlook) {
            // A hint asked for meanwhile says more.
            if (outlook != StoveOutlook::Unreachable || hintWanted_) return;
            notes_ = stoveOutOfReachNotes(atStart);
            showNotes();
        });
}

// The play frame with the notes, when the game waits for a direction and shows play.
void MainWindow::showNotes(bool rebuild) {
    if (phase_ != Phase::Waiting || game_.state().Paused != 0) return;
    const bool drawn = rebuild ? composeRebuiltFrame(*canvas_, game_.state(), notes_)
                               : composeNotedRestFrame(*canvas_, game_.state(), notes_);
    if (drawn) canvas_->present();
}

void MainWindow::undo() {
    updateMenus();
    if (!undoAction->isEnabled() || !history_.undo(game_)) return;
    forgetAdvice();
    player_.start(Timeline{});
    phase_ = Phase::Waiting;
    frameTimer_->stop();
    // Built anew: the icons of items given back, the remark and the result screen must go.
    showNotes(/*rebuild=*/true);
    updateMenus();
    updateJoystickReading();
    slideEnded();
}

void MainWindow::redo() {
    updateMenus();
    if (!redoAction->isEnabled()) return;
    Timeline timeline;
    if (!history_.redo(game_, &timeline)) return;
    startSlide(std::move(timeline));
}

void MainWindow::hint() {
    updateMenus();
    if (!hintAction->isEnabled()) return;
    game_.NoteHintUsed();
    hintWanted_ = true;
    if (readyHint_) {
        showHint();
        return;
    }
    notes_ = thinkingNotes();
    showNotes();
    if (!advisor_->busy(Advisor::HintQuestion)) askHint();
}

void MainWindow::askHint() {
    readyHint_.reset();
    advisor_->ask<Hint>(
        Advisor::HintQuestion, [position = game_.state()](std::stop_token stop) { return bestNextSlide(position, stop); },
        [this](Hint answer) {
            readyHint_ = answer;
            if (hintWanted_) showHint();
        });
}

void MainWindow::showHint() {
    const Hint& answer = *readyHint_;
    notes_ = hintNotes(answer);
    showNotes();
}

void MainWindow::showReplay() {
    if (currentStage_.isEmpty()) return;
    std::string error;
    const auto replay = readReplayFile(replayPathOf(currentStage_.toStdString()), &error);
    if (!replay) {
        showError(this, QString::fromStdString(error));
        return;
    }
    startShowing(replay->moves);
}

void MainWindow::showSolution() {
    if (currentStage_.isEmpty()) return;
    Game start;
    start.stageWrites = false;
    std::string error;
    if (!start.LoadStage(currentStage_.toStdString(), &error)) {
        showError(this, QString::fromStdString(error));
        return;
    }
    advisor_->ask<BestRoute>(
        Advisor::SolutionQuestion, [position = start.state()](std::stop_token stop) { return bestRoute(position, stop); },
        [this](BestRoute route) {
            updateMenus();
            if (!route.settled || route.moves.empty()) {
                showErrorWithoutWaiting(this, route.settled ? tr("このステージはどう滑っても終わりません。")
                                                            : tr("模範解答を求めきれませんでした。"));
                return;
            }
            // Only while nothing moves: a game started meanwhile is the player's.
            if (phase_ == Phase::StartFrame || phase_ == Phase::Sliding) return;
            startShowing(route.moves);
        });
    updateMenus();
}

void MainWindow::startShowing(const std::string& moves) {
    stopShowing();  // what is held is the player's own game
    HeldGame held{game_, history_, phase_, notes_, hintWanted_, surface_->snapshot()};
    std::string error;
    if (!game_.LoadStage(currentStage_.toStdString(), &error)) {
        showError(this, QString::fromStdString(error));
        return;
    }
    forgetAdvice();
    showing_.emplace();
    showing_->moves = moves;
    showing_->held = std::move(held);
    beginGame();
    if (game_.state().StageLoaded == 0) stopShowing();  // it could not be drawn
}

// Between and after the slides of a recorded game: the gap, then the next slide; at its end the
// game stands as after any game, and ReTry plays it anew.
bool MainWindow::showNextMove(Clock::Duration now) {
    Showing& show = *showing_;
    if (!show.gapEnds) show.gapEnds = now + (show.fast ? kShowGap / 2 : kShowGap);
    if (now < *show.gapEnds) return true;
    show.gapEnds.reset();
    if (show.next >= show.moves.size() || !game_.inPlay()) {
        // A route that stops short of an end is no game to leave standing.
        if (game_.ended())
            finishShowing();
        else
            stopShowing();
        return true;
    }
    Timeline timeline;
    game_.MoveHero(*directionOfLetter(show.moves[show.next++]), &timeline);
    player_.start(std::move(timeline));
    player_.setSpeed(show.fast ? 2 : 1, now);
    return true;
}

// Stopped before its end (Esc, or any command), a recorded game gives the player's game back as it
// was: position, route, screen and notes; the advice on it is worked out anew.
void MainWindow::stopShowing() {
    if (!showing_) return;
    std::optional<HeldGame> held = std::move(showing_->held);
    if (!held) {
        finishShowing();
        return;
    }
    showing_.reset();
    player_.start(Timeline{});
    frameTimer_->stop();
    forgetAdvice();
    game_ = std::move(held->game);
    history_ = std::move(held->history);
    phase_ = held->phase;
    surface_->restore(held->screen);
    canvas_->present();
    notes_ = std::move(held->notes);
    hintWanted_ = held->hintWanted;
    updateMenus();
    updateJoystickReading();
    if (phase_ == Phase::Waiting) slideEnded();
}

// At its end a recorded game stands as any game does at its end.
void MainWindow::finishShowing() {
    showing_.reset();
    player_.start(Timeline{});
    frameTimer_->stop();
    phase_ = Phase::Ended;
    updateMenus();
    updateJoystickReading();
}

void MainWindow::toggleShowingSpeed() {
    if (!showing_) return;
    showing_->fast = !showing_->fast;
    player_.setSpeed(showing_->fast ? 2 : 1, clock_.now());
}

}  // namespace slidora
