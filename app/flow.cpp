// The game flow: the menu commands that start and stop games, the two timers' ticks and the
// hand-off between them, and the start delay.
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "app/direction_input.h"
#include "app/main_window.h"
#include "platform/back_surface.h"
#include "platform/message_box.h"
#include "platform/surface_widget.h"
#include "ui/stage_catalog.h"
#include "ui/stage_list_window.h"
#include "view/cues.h"
#include "view/draw_stage.h"
#include "view/frames.h"
#include "view/screen_host.h"

namespace slidora {

namespace {

const QString kChooseStage = QStringLiteral("プレイしたいＳＴＧファイルを選択してください");

// Matches .ST2 in any letter case.
const QString kStageFilter = QStringLiteral("Slidoraステージ定義ファイル2 (*.[Ss][Tt]2)");

}  // namespace

void TForm1::DXTimer1Timer() {
    GameState& s = game_.s;
    if (s.Paused != 0) return;
    if (s.StageLoaded == 1 && s.EndPhase == 0) {
        s.Direction = dirWaiting;
        DXTimer1.setEnabled(false);
        DXTimer2.setEnabled(true);
    }
    if (s.EndPhase >= 2) return;
    composeTickFrame(*surface_, game_);
    if (s.EndPhase < 2) surface_->present();
}

void TForm1::DXTimer2Timer() {
    GameState& s = game_.s;
    if (s.Paused == 1) return;
    s.Direction = pollDirection(s, *keyboard_, *joystick_);
    if (s.Direction == dirWaiting) return;
    DXTimer2.setEnabled(false);
    DXTimer1.setEnabled(true);
    composeHandOver(*surface_, game_);
    game_.MoveHero();
    // A success leaves the menu open for the next stage, as a failure does.
    if (s.GoalReached == 1) {
        N6->setEnabled(true);
        ReTryR1->setEnabled(true);
    }
}

void TForm1::N6Click() {
    QString file;
    {
        // The dialog runs its own event loop: no frame or input ticks while it is open.
        FrameTimer::TickBlocker noTicks;
        file = QFileDialog::getOpenFileName(this, QString(), OpenDialog1FileName.isEmpty() ? openFolder_ : OpenDialog1FileName,
                                            kStageFilter, nullptr, QFileDialog::ReadOnly);
    }
    if (file.isEmpty()) {
        showMessage(this, kChooseStage);
        return;
    }
    StartStage(file);
}

// The stage list chooses the file instead of the dialog; the rest is GameStart.
void TForm1::StageList1Click() {
    QString file;
    {
        FrameTimer::TickBlocker noTicks;
        file = StageListWindow::choose(this, stagesFolder());
    }
    if (!file.isEmpty()) StartStage(file);
}

// The start of GameStart and ReTry once the stage is loaded: a black surface with the best score,
// and the game marked started, only when both could be drawn.
bool TForm1::beginGame() {
    GameState& s = game_.s;
    if (!drawStartFill(*surface_)) return false;
    if (!drawBestScore(*surface_, s.BestScore)) return false;
    s.StageLoaded = 1;
    s.Direction = dirWaiting;
    s.Paused = 0;
    return true;
}

void TForm1::StartStage(const QString& path) {
    OpenDialog1FileName = path;  // the dialog keeps the chosen file: ReTry and the settlements use it
    std::string error;
    if (!game_.LoadStage(path.toStdString(), &error)) {
        // The one message of GameStart, with the reason underneath for the stage's author.
        QMessageBox box(QMessageBox::Information, kApplicationTitle, kChooseStage, QMessageBox::Ok, this);
        box.setInformativeText(QString::fromStdString(error));
        box.exec();
        return;
    }
    game_.provenBest = knownProvenBest(path, *playerProvenBestCache());  // the result screens' target
    if (!beginGame()) return;
    N4->setEnabled(true);
    N6->setEnabled(false);
    ReTryR1->setEnabled(false);
    if (!drawStartBoard(*surface_, game_)) return;
    DXTimer1.setEnabled(true);
    if (!drawGameStartText(*surface_)) return;
    host_->cue(Cue::Start);
    // The start frame is never presented; the window's repaint during the delay shows it,
    // also when no dialog covered the window (a stage given on the command line).
    DXDraw1->update();
    Delay(500);
}

void TForm1::ReTryR1Click() {
    std::string error;
    if (!game_.LoadStage(OpenDialog1FileName.toStdString(), &error)) {
        showError(this, QString::fromStdString(error));
        return;
    }
    if (!beginGame()) return;
    if (!drawStartBoard(*surface_, game_)) return;
    if (!drawGameStartText(*surface_)) return;
    host_->cue(Cue::Start);
    DXDraw1->update();
    Delay(500);
    ReTryR1->setEnabled(false);
    DXTimer1.setEnabled(true);
    DXTimer2.setEnabled(false);
    N6->setEnabled(false);
}

void TForm1::N4Click() {
    game_.s.Paused = 1;
    N4->setEnabled(false);
    Con1->setEnabled(true);
}

void TForm1::Con1Click() {
    game_.s.Paused = 0;
    N4->setEnabled(true);
    Con1->setEnabled(false);
}

// The failure settlement ends the game here: no more frames, and a new game can be chosen.
void TForm1::endGame() {
    DXTimer1.setEnabled(false);
    DXTimer2.setEnabled(false);
    N6->setEnabled(true);
    ReTryR1->setEnabled(true);
}

// Waits while the window stays responsive (menus, repaints), but no timer ticks.
void TForm1::Delay(int milliseconds) {
    FrameTimer::TickBlocker noTicks;
    const Clock::Duration end = clock_.now() + std::chrono::milliseconds(milliseconds);
    while (!quitting_ && clock_.now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        clock_.sleepFor(std::chrono::milliseconds(10));
    }
}

}  // namespace slidora
