// The game loop: the menu commands that start and hold games, the start delay, moves from key
// events (or the chosen joystick), and the playback of each move on the display's refresh.
#include <QFileDialog>
#include <QMessageBox>

#include "app/advisor.h"
#include "app/direction_input.h"
#include "app/main_window.h"
#include "platform/back_surface.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/message_box.h"
#include "ui/stage_catalog.h"
#include "ui/stage_list_window.h"
#include "view/cues.h"
#include "view/frames.h"
#include "view/play_notes.h"

namespace slidora {

namespace {

QString chooseStageText() { return MainWindow::tr("プレイしたいＳＴＧファイルを選択してください"); }

constexpr std::chrono::milliseconds kStartDelay{500};

// How often a chosen joystick is read while a direction is awaited; and, while none is plugged in,
// how often to look for one.
constexpr int kStickReadMs = 10;
constexpr int kStickLookMs = 1000;

}  // namespace

void MainWindow::startGame() {
    const QString file = QFileDialog::getOpenFileName(this, QString(), dialogFile_, stageFileFilter(), nullptr,
                                                      QFileDialog::ReadOnly);
    if (file.isEmpty()) {
        showMessage(this, chooseStageText());
        return;
    }
    startStage(file);
}

// The stage list chooses the file instead of the dialog; the rest is GameStart.
void MainWindow::chooseFromStageList() {
    const QString file = StageListWindow::choose(this, stagesFolder());
    if (!file.isEmpty()) startStage(file);
}

void MainWindow::startStage(const QString& path) {
    dialogFile_ = path;
    std::string error;
    if (!game_.LoadStage(path.toStdString(), &error)) {
        // The one message of GameStart, with the reason underneath for the stage's author. The game
        // on screen stays as it was.
        QMessageBox box(QMessageBox::Information, kApplicationTitle, chooseStageText(), QMessageBox::Ok, this);
        box.setInformativeText(QString::fromStdString(error));
        box.exec();
        return;
    }
    currentStage_ = path;
    unsavedStage_.reset();
    game_.SetProvenBest(knownProvenBest(path, *playerProvenBestCache()));  // the result screens' target
    const auto entry = indexEntryOf(path);
    startNotes_ = entry ? teachingNotes(*entry, installedLanguage()) : PlayNotes{};
    beginGame();
}

void MainWindow::playUnsaved(const StageData& stage) {
    if (phase_ == Phase::StartFrame || phase_ == Phase::Sliding) {
        // A game moving on screen is not broken off; the editor's stage waits for a quiet moment.
        showMessage(this, tr("ゲームが動いている間はテストプレイを始められません"));
        return;
    }
    unsavedStage_ = stage;
    startNotes_ = {};
    currentStage_.clear();
    show();  // the game window may have been closed while the editor stayed
    raise();
    activateWindow();
    retry();
}

void MainWindow::retry() {
    if (unsavedStage_) {
        game_.LoadStageData(*unsavedStage_, {});
        beginGame();
        return;
    }
    std::string error;
    if (!game_.LoadStage(currentStage_.toStdString(), &error)) {
        showError(this, QString::fromStdString(error));
        return;
    }
    beginGame();
}

// The start of every game: a black surface with the best score, the game marked started (only
// when both could be drawn), then stage, hero and "GAME START!" shown for the start delay.
void MainWindow::beginGame() {
    if (!drawStartFill(*canvas_) || !drawBestScore(*canvas_, game_.state().BestScore)) return;
    game_.StartPlay();
    history_.clear();
    notes_ = {};
    forgetAdvice();
    if (!showing_) advisor_->drop(Advisor::SolutionQuestion);  // the player's own game comes first
    // A recorded game shown in the window writes nothing, nor does the editor's stage, which has no
    // file; a game of the player's own on a stage file does.
    game_.stageWrites = !showing_ && !unsavedStage_;
    drawStartBoard(*canvas_, game_.state());
    drawGameStartText(*canvas_);
    playCue(Cue::Start);
    canvas_->present();
    phase_ = Phase::StartFrame;
    startDelayEnds_ = clock_.now() + kStartDelay;
    frameTimer_->start();
    updateMenus();
    updateJoystickReading();
}

void MainWindow::onRefresh() {
    const Clock::Duration now = clock_.now();
    switch (phase_) {
    case Phase::StartFrame:
        if (now < startDelayEnds_) return;
        // "GAME START!" goes with the first play frame.
        if (composeRestFrame(*canvas_, game_.state())) canvas_->present();
        waitForDirection();
        if (phase_ == Phase::Waiting && !showing_ && !startNotes_.empty()) {
            notes_ = startNotes_;
            showNotes();
        }
        if (phase_ == Phase::Waiting) slideEnded();  // the advice on the start position
        return;
    case Phase::Sliding:
        if (player_.advance(now, *canvas_, listener_)) return;
        if (showing_ && showNextMove(now)) return;
        if (game_.ended()) {
            phase_ = Phase::Ended;
            frameTimer_->stop();
            updateMenus();
        } else {
            waitForDirection();
            if (phase_ == Phase::Waiting) slideEnded();  // not when a held key goes on at once
        }
        return;
    case Phase::Title:
    case Phase::Waiting:
    case Phase::Ended:
        break;
    }
    frameTimer_->stop();
}

void MainWindow::waitForDirection() {
    if (showing_) {
        // A recorded game takes no direction from the player: its own slides follow.
        phase_ = Phase::Sliding;
        frameTimer_->start();
        updateMenus();
        return;
    }
    phase_ = Phase::Waiting;
    frameTimer_->stop();
    updateMenus();
    updateJoystickReading();
    tryMove();  // a direction still held goes on at once
}

void MainWindow::tryMove() {
    if (phase_ != Phase::Waiting || game_.state().Paused != 0) return;
    const std::int32_t direction = pollDirection(game_.state(), *keyboard_, *joystick_);
    if (direction == dirWaiting) return;
    Timeline timeline;
    history_.play(game_, direction, &timeline);
    startSlide(std::move(timeline));
}

void MainWindow::pause() {
    game_.Pause();
    const Clock::Duration now = clock_.now();
    if (phase_ == Phase::Sliding) player_.hold(now);
    if (phase_ == Phase::StartFrame) startDelayLeft_ = startDelayEnds_ - now;
    frameTimer_->stop();
    updateMenus();
    updateJoystickReading();
}

void MainWindow::resume() {
    game_.Continue();
    const Clock::Duration now = clock_.now();
    if (phase_ == Phase::Sliding) player_.resume(now);
    if (phase_ == Phase::StartFrame) startDelayEnds_ = now + startDelayLeft_;
    if (phase_ == Phase::Sliding || phase_ == Phase::StartFrame) frameTimer_->start();
    updateMenus();
    updateJoystickReading();
    tryMove();  // a direction held at Continue counts
}

// The menu follows the game: a new game can be chosen whenever nothing moves on screen, so a stuck
// position is never a dead end; pause and continue take turns once a game has started.
void MainWindow::updateMenus() {
    const GameState& s = game_.state();
    const bool moving = phase_ == Phase::StartFrame || phase_ == Phase::Sliding;
    gameStartAction->setEnabled(!moving);
    stageListAction->setEnabled(!moving);
    retryAction->setEnabled(!moving && phase_ != Phase::Title);
    pauseAction->setEnabled(s.StageLoaded == 1 && s.Paused == 0);
    continueAction->setEnabled(s.StageLoaded == 1 && s.Paused == 1);
    updatePlayHelpMenus();
}

void MainWindow::updateJoystickReading() {
    const bool wanted = phase_ == Phase::Waiting && game_.state().Paused == 0 && game_.state().JoystickChoice == 1 &&
                        joystick_->joystickEnabled() && isActiveWindow();
    if (!wanted) {
        stickTimer_.stop();
        return;
    }
    const int interval = joystick_->attached() ? kStickReadMs : kStickLookMs;
    if (!stickTimer_.isActive() || stickTimer_.interval() != interval) stickTimer_.start(interval);
}

void MainWindow::playCue(Cue cue) { slidora::playCue(cue, game_.state(), *cueSounds_, *cueEffects_); }

}  // namespace slidora
