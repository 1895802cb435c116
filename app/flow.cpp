// The window's side of the game flow: choosing stages, the messages the session asks for, the menus
// and the devices following the session, and the cues played through the window's players.
#include <QFileDialog>
#include <QMessageBox>
#include <QShortcut>

#include "app/main_window.h"
#include "platform/back_surface.h"
#include "platform/joystick.h"
#include "platform/message_box.h"
#include "platform/user_paths.h"
#include "ui/stage_catalog.h"
#include "ui/stage_list_window.h"
#include "view/cues.h"
#include "view/play_notes.h"

namespace slidora {

namespace {

QString chooseStageText() { return MainWindow::tr("プレイしたいＳＴＧファイルを選択してください"); }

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
    // A shipped stage found by browsing is played as the player's copy, as from the command line:
    // its best score never goes into the installed set.
    const QString shipped = shippedFiles().stages;
    startStage(stageToPlay(file, shipped, playerStagesFolder(shipped)));
}

// The stage list chooses the file instead of the dialog; the rest is GameStart.
void MainWindow::chooseFromStageList() {
    const QString file = StageListWindow::choose(this, stagesFolder());
    if (!file.isEmpty()) startStage(file);
}

void MainWindow::startStage(const QString& path) {
    dialogFile_ = path;
    std::string error;
    const auto entry = indexEntryOf(path);  // the rule the stage brings, said as each game on it starts
    const PlayNotes startNotes = entry ? teachingNotes(*entry, installedLanguage()) : PlayNotes{};
    if (!session_->startStage(path.toStdString(), knownProvenBest(path, *playerProvenBestCache()), &error,
                              startNotes)) {
        // The one message of GameStart, with the reason underneath for the stage's author. The game
        // on screen stays as it was.
        QMessageBox box(QMessageBox::Information, kApplicationTitle, chooseStageText(), QMessageBox::Ok, this);
        box.setInformativeText(QString::fromStdString(error));
        box.exec();
    }
}

void MainWindow::playUnsaved(const StageData& stage) {
    if (!session_->can(PlayCommand::StartStage)) {
        // A game moving on screen is not broken off; the editor's stage waits for a quiet moment.
        showMessage(this, tr("ゲームが動いている間はテストプレイを始められません"));
        return;
    }
    show();  // the game window may have been closed while the editor stayed
    raise();
    activateWindow();
    session_->startUnsaved(stage);
}

void MainWindow::tell(const PlayMessage& message) {
    switch (message.kind) {
    case PlayMessage::Kind::ReadFailed: showError(this, QString::fromStdString(message.text)); return;
    case PlayMessage::Kind::WriteFailed: showErrorWithoutWaiting(this, QString::fromStdString(message.text)); return;
    case PlayMessage::Kind::SolutionNeverEnds:
        showErrorWithoutWaiting(this, tr("このステージはどう滑っても終わりません。"));
        return;
    case PlayMessage::Kind::SolutionUnsettled: showErrorWithoutWaiting(this, tr("模範解答を求めきれませんでした。")); return;
    }
}

// The one place the window follows the session: menus, keys, the frame timer and the joystick.
void MainWindow::sessionChanged() {
    const PlaySession& play = *session_;
    gameStartAction->setEnabled(play.can(PlayCommand::StartStage));
    stageListAction->setEnabled(play.can(PlayCommand::StartStage));
    retryAction->setEnabled(play.can(PlayCommand::Retry));
    pauseAction->setEnabled(play.can(PlayCommand::Pause));
    continueAction->setEnabled(play.can(PlayCommand::Continue));
    undoAction->setEnabled(play.can(PlayCommand::Undo));
    redoAction->setEnabled(play.can(PlayCommand::Redo));
    hintAction->setEnabled(play.can(PlayCommand::Hint));
    replayAction->setEnabled(play.can(PlayCommand::ShowBestGame));
    solutionAction->setEnabled(play.can(PlayCommand::ShowSolution));
    // Esc ends a recorded game first; full screen is left by the next one.
    stopShowingKey_->setEnabled(play.can(PlayCommand::StopShowing));
    showFasterKey_->setEnabled(play.can(PlayCommand::StopShowing));
    if (leaveFullScreenAction_) leaveFullScreenAction_->setEnabled(fullScreen_ && !play.can(PlayCommand::StopShowing));
    if (play.animating())
        frameTimer_->start();
    else
        frameTimer_->stop();
    updateJoystickReading();
}

void MainWindow::updateJoystickReading() {
    const GameState& s = session_->state();
    // Read on every screen, paused too: the pad's buttons start, continue and undo.
    const bool wanted = s.JoystickChoice == 1 && joystick_->joystickEnabled() && isActiveWindow();
    if (!wanted) {
        stickTimer_.stop();
        return;
    }
    if (!stickTimer_.isActive()) joystick_->update();  // a pad there already is read at its pace at once
    const int interval = joystick_->attached() ? kStickReadMs : kStickLookMs;
    if (!stickTimer_.isActive() || stickTimer_.interval() != interval) stickTimer_.start(interval);
}

void MainWindow::playCue(Cue cue) { slidora::playCue(cue, session_->state(), *cueSounds_, *cueEffects_); }

}  // namespace slidora
