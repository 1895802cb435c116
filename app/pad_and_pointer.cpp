// The window's devices besides the held keys: the pad's buttons, taps kept through a slide, and
// clicks on the board.
#include <QApplication>
#include <QEvent>
#include <QMessageBox>

#include <utility>

#include "app/direction_input.h"
#include "app/main_window.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/message_box.h"
#include "ui/settings.h"
#include "view/board_pointing.h"

namespace slidora {

// The pad is read only while the window is the active one: a dialog over it, or another program,
// stops the reading, and coming back starts it again.
void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) updateJoystickReading();
}

void MainWindow::resume() {
    tapped_.reset();  // a tap made while paused is not a move: only a key still held counts
    session_->resume();
}

void MainWindow::confirm() {
    if (session_->holdsPlayersGame()) {
        if (!session_->showingGame()) session_->stopShowing();
        return;
    }
    goOn();  // as Enter: the kept game or the stage list on the title, the next stage at a game's end
}

void MainWindow::keepTap(std::int32_t direction) {
    const bool sliding = session_->phase() == Phase::Sliding && session_->state().Paused == 0 &&
                         !session_->holdsPlayersGame();
    const bool waiting = session_->phase() == Phase::Waiting && session_->state().Paused == 0;
    if (direction != dirWaiting && (sliding || waiting))
        tapped_ = direction;
    else
        tapped_.reset();
}

// What the session plays when it asks: a direction held (keys, then the stick) goes first, as it
// chains slides; else the tap kept. Asked once per wait, so a tap is played once.
std::int32_t MainWindow::directionToPlay() {
    const std::int32_t held = pollDirection(session_->state(), settings_->choices(), *keyboard_, *joystick_);
    const std::optional<std::int32_t> tapped = std::exchange(tapped_, std::nullopt);
    if (held != dirWaiting) return held;
    return tapped.value_or(held);
}

void MainWindow::boardClicked(QPoint pixel) {
    const std::int32_t direction = directionTowardPoint(session_->state(), pixel.x(), pixel.y());
    if (direction == dirWaiting) return;
    keepTap(direction);
    session_->directionPressed();
}

void MainWindow::readJoystick() {
    joystick_->update();
    std::vector<PadCommand> commands = joystick_->takeCommands();
    // While a command's dialog is open (the stage list, a message) its own keys answer; the pad's
    // presses meanwhile are dropped rather than carried out once it closes.
    if (inStickReading_ || !isActiveWindow() || QApplication::activeModalWidget()) return;
    const bool deflected = joystick_->x() < -1 || joystick_->x() > 1 || joystick_->y() < -1 || joystick_->y() > 1;
    const bool pushed = deflected && !stickDeflected_;
    stickDeflected_ = deflected;
    if (pushed) {
        DirectionKeys none;
        keepTap(readDirection(session_->state(), settings_->choices(), none, {joystick_->x(), joystick_->y()}));
    }
    if (pushed || session_->phase() == Phase::Waiting) session_->directionPressed();
    inStickReading_ = true;
    if (joystick_->takeNoneAttachedNotice()) {
        // Said over the window while the keys go on working: nothing waits for the OK.
        auto* box = new QMessageBox(QMessageBox::Information, kApplicationTitle,
                                    tr("ジョイスティックが見つかりません。キーボードでも操作できます。"), QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    for (const PadCommand command : commands) padCommand(command);
    inStickReading_ = false;
    updateJoystickReading();
}

// Each button gives its menu item's command, when the item is offered.
void MainWindow::padCommand(PadCommand command) {
    QAction* item = nullptr;
    switch (command) {
    case PadCommand::Confirm: confirm(); return;
    case PadCommand::Undo: item = undoAction; break;
    case PadCommand::Hint: item = hintAction; break;
    case PadCommand::Retry: item = retryAction; break;
    case PadCommand::Pause: item = session_->state().Paused == 0 ? pauseAction : continueAction; break;
    case PadCommand::StageList: item = stageListAction; break;
    }
    if (item && item->isEnabled()) item->trigger();
}

}  // namespace slidora
