// The play screen's size: a whole zoom chosen for the window's screen, and full screen.
#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include "app/main_window.h"
#include "platform/surface_widget.h"
#include "platform/whole_zoom.h"
#include "ui/settings.h"

namespace slidora {

void MainWindow::buildFullScreenItems(QMenu* menu) {
    fullScreenAction = menu->addAction(tr("全画面表示(&F)"));
    fullScreenAction->setShortcut(QKeySequence(Qt::Key_F11));
    connect(fullScreenAction, &QAction::triggered, this, &MainWindow::toggleFullScreen);
    // The window holds the items as well, so their keys still work with the menu bar hidden.
    addAction(fullScreenAction);
    leaveFullScreenAction_ = new QAction(this);
    leaveFullScreenAction_->setShortcut(QKeySequence(Qt::Key_Escape));
    leaveFullScreenAction_->setEnabled(false);
    connect(leaveFullScreenAction_, &QAction::triggered, this, [this] { setFullScreen(false); });
    addAction(leaveFullScreenAction_);
}

QSize MainWindow::windowOverhead() const {
    const QMargins frame = windowFrame(*this);
    return devicePixelsOf(*this, QSize(frame.left() + frame.right(),
                                       frame.top() + frame.bottom() + menuBar()->sizeHint().height()));
}

void MainWindow::applyZoom() {
    const QScreen* screen = this->screen();
    if (screen == nullptr) return;
    const QSize frame = screen_->frameSize();
    if (fullScreen_) {
        screen_->setZoom(largestWholeZoom(devicePixelsOf(*this, screen->geometry().size()), frame), false);
        return;
    }
    const QSize overhead = windowOverhead();
    screen_->setZoom(fittingZoom(*this, settings_->zoom(), [&](int n) { return frame * n + overhead; }), true);
    layout()->activate();
    keepOnScreen(*this);
}

// From its first showing the window follows its screen: moved to another, it zooms for that one.
// Queued: the screen changes in the middle of a move, whose end would set the old size again.
void MainWindow::followScreen() {
    if (QWindow* window = windowHandle())
        connect(window, &QWindow::screenChanged, this, [this] { applyZoom(); }, Qt::QueuedConnection);
    applyZoom();
}

void MainWindow::toggleFullScreen() { setFullScreen(!fullScreen_); }

// Full screen: the play screen at the largest whole zoom the screen holds, centred on black, with no
// menu bar and the pointer hiding when still. Leaving brings the window back as it was.
void MainWindow::setFullScreen(bool on) {
    if (on == fullScreen_) return;
    fullScreen_ = on;
    leaveFullScreenAction_->setEnabled(on && !session_->can(PlayCommand::StopShowing));
    screen_->setHidePointerWhenStill(on);
    if (on) {
        windowedPosition_ = geometry().topLeft();  // of the client area: the frame may be unknown on the way back
        menuBar()->hide();
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        applyZoom();
        showFullScreen();
    } else {
        menuBar()->show();
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        applyZoom();
        showNormal();
        // Some window managers put a window back at the screen's corner, its title bar out of reach.
        if (windowHandle()) windowHandle()->setPosition(windowedPosition_);
    }
    screen_->setFocus();
}

}  // namespace slidora
