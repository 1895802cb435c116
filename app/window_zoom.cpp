// The play screen's size: a whole zoom chosen for the window's screen, and full screen.
#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "app/main_window.h"
#include "platform/surface_widget.h"
#include "platform/whole_zoom.h"
#include "ui/settings.h"

namespace slidora {

namespace {

// What a window manager adds around a window before it has said so itself: a title bar and thin
// borders, on the generous side so the automatic zoom never picks a window that does not fit.
constexpr QMargins kLikelyFrame(6, 36, 6, 6);

QSize toDevice(QSize logical, qreal ratio) {
    return {static_cast<int>(std::ceil(logical.width() * ratio - 1e-9)),
            static_cast<int>(std::ceil(logical.height() * ratio - 1e-9))};
}

}  // namespace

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
    const QWindow* window = windowHandle();
    QMargins frame = window ? window->frameMargins() : QMargins();
    if (frame.isNull()) frame = kLikelyFrame;
    const QSize logical(frame.left() + frame.right(), frame.top() + frame.bottom() + menuBar()->sizeHint().height());
    return toDevice(logical, screen() ? screen()->devicePixelRatio() : 1.0);
}

void MainWindow::applyZoom() {
    const QScreen* screen = this->screen();
    if (screen == nullptr) return;
    const qreal ratio = screen->devicePixelRatio();
    const QSize frame = screen_->frameSize();
    if (fullScreen_) {
        screen_->setZoom(largestWholeZoom(toDevice(screen->geometry().size(), ratio), frame), false);
        return;
    }
    // A zoom chosen in the settings is the most the window takes: on a screen too small for it, the
    // largest that fits, so that the title bar and the menu never end up off the screen.
    const int chosen = settings_->zoom();
    const int fits = largestWholeZoom(toDevice(screen->availableGeometry().size(), ratio), frame, windowOverhead());
    screen_->setZoom(chosen > 0 ? std::min(chosen, fits) : fits, true);
    layout()->activate();
    if (!isVisible()) return;
    // A window that grew keeps on its screen, its top left corner above all.
    const QRect area = screen->availableGeometry();
    const QRect outer = frameGeometry();
    QPoint at = outer.topLeft();
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    if (at != outer.topLeft()) move(at);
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
    leaveFullScreenAction_->setEnabled(on && !showing_);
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
