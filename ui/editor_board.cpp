/*
 * Draws a stage as a grid of tile pictures and turns mouse strokes and keys into edits of a
 * StageEdit. The mouse and the space bar both end in paintCell, which moves the cursor, changes
 * the cell and asks for a repaint. A mouse press opens a stroke in the StageEdit and the release
 * of the same button closes it. A replay frame, while set, is drawn in place of the stage.
 */
#include "ui/editor_board.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/picture_list.h"

namespace slidora {

namespace {

constexpr int kBoardPixels = kBoardSize * kCellPixels;

// Loaded on the first call and kept from then on. A failed load only logs a warning.
const PictureList& gamePictures() {
    static const PictureList pictures = [] {
        PictureList list;
        QString error;
        if (!list.load(QStringLiteral(":/pictures"), &error))
            qWarning("The Slidora: pictures could not be loaded: %s", qPrintable(error));
        return list;
    }();
    return pictures;
}

}  // namespace

// Both directions must have room for zoom 2: a wide but low screen gets 1, as does a missing
// screen.
int editorZoom(const QScreen* screen) {
    // Room for the doubled board, the palette and the check beside it, and the window's frame.
    constexpr int kRoomWidth = 2 * kBoardPixels + 560, kRoomHeight = 2 * kBoardPixels + 160;
    if (!screen) return 1;
    const QSize room = screen->availableSize();
    return room.width() >= kRoomWidth && room.height() >= kRoomHeight ? 2 : 1;
}

// Gives a null image when the code has no pattern; paintEvent then draws the marked cell instead.
QImage tilePicture(std::int32_t code) {
    const Pattern* pattern = gamePictures().pattern(Picture::maptip, code);
    return pattern ? pattern->pixels : QImage();
}

EditorBoard::EditorBoard(StageEdit& edit, int zoom, QWidget* parent) : QWidget(parent), edit_(edit), zoom_(zoom) {
    for (int code = 0; code < 10; ++code) tiles_[code] = tilePicture(code);
    setFixedSize(kBoardPixels * zoom_, kBoardPixels * zoom_);
    // Qt no longer clears the background, so paintEvent has to cover the widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

// A null image ends the replay view and brings the stage back.
void EditorBoard::showReplayFrame(const QImage& frame) {
    replay_ = frame;
    update();
}

void EditorBoard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.scale(zoom_, zoom_);
    if (!replay_.isNull()) {
        painter.drawImage(QPoint(0, 0), replay_);
        return;
    }
    for (int row = 0; row < kBoardSize; ++row)
        for (int column = 0; column < kBoardSize; ++column) {
            const QPoint at(column * kCellPixels, row * kCellPixels);
            const std::int32_t code = edit_.cell(row, column);
            if (isTileCode(code) && !tiles_[code].isNull()) {
                painter.drawImage(at, tiles_[code]);
            } else {
                // A cell the game reads as floor but that is no digit: marked so the author sees it.
                painter.fillRect(QRect(at, QSize(kCellPixels, kCellPixels)), QColor(128, 0, 128));
                painter.setPen(Qt::white);
                painter.drawText(QRect(at, QSize(kCellPixels, kCellPixels)), Qt::AlignCenter, QStringLiteral("?"));
            }
        }
    // The pen width is divided by the zoom because the painter scales it: at zoom 2 it is 1 board
    // pixel, which comes out 2 wide, the same as at zoom 1.
    painter.setPen(QPen(hasFocus() ? QColor(255, 64, 0) : QColor(160, 160, 160), 2.0 / zoom_));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(cursorColumn_ * kCellPixels + 0.5, cursorRow_ * kCellPixels + 0.5, kCellPixels - 1,
                            kCellPixels - 1));
}

bool EditorBoard::cellAtPoint(QPoint point, int* row, int* column) const {
    // Tested before dividing, since integer division rounds towards zero and a point just left of
    // the board would count as column 0. A drag can leave the widget, so such points do arrive.
    if (point.x() < 0 || point.y() < 0) return false;
    *row = point.y() / (kCellPixels * zoom_);
    *column = point.x() / (kCellPixels * zoom_);
    return *row < kBoardSize && *column < kBoardSize;
}

void EditorBoard::paintCell(int row, int column, std::int32_t code) {
    cursorRow_ = row;
    cursorColumn_ = column;
    // onEdited runs only when paint reports a change, while the cursor moves either way.
    if (edit_.paint(row, column, code) && onEdited) onEdited();
    update();
}

void EditorBoard::mousePressEvent(QMouseEvent* event) {
    int row = 0, column = 0;
    // A second button pressed during a stroke is ignored, so strokes never nest.
    if (replaying() || dragging_ != Qt::NoButton || !cellAtPoint(event->position().toPoint(), &row, &column)) return;
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    dragging_ = event->button();
    edit_.beginStroke();
    paintCell(row, column, dragging_ == Qt::LeftButton ? tile_ : tcFloor);
}

void EditorBoard::mouseMoveEvent(QMouseEvent* event) {
    int row = 0, column = 0;
    if (dragging_ == Qt::NoButton || !cellAtPoint(event->position().toPoint(), &row, &column)) return;
    // Many move events fall in one cell; those that would paint the same code again stop here.
    if (row == cursorRow_ && column == cursorColumn_ && edit_.cell(row, column) == (dragging_ == Qt::LeftButton ? tile_ : tcFloor))
        return;
    paintCell(row, column, dragging_ == Qt::LeftButton ? tile_ : tcFloor);
}

void EditorBoard::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button leaves the stroke open.
    if (event->button() != dragging_) return;
    dragging_ = Qt::NoButton;
    edit_.endStroke();
}

void EditorBoard::keyPressEvent(QKeyEvent* event) {
    int row = cursorRow_, column = cursorColumn_;
    switch (event->key()) {
    case Qt::Key_Up: row = std::max(0, row - 1); break;
    case Qt::Key_Down: row = std::min(kBoardSize - 1, row + 1); break;
    case Qt::Key_Left: column = std::max(0, column - 1); break;
    case Qt::Key_Right: column = std::min(kBoardSize - 1, column + 1); break;
    case Qt::Key_Space:
        if (!replaying() && dragging_ == Qt::NoButton) paintCell(row, column, tile_);
        // Space returns early because paintCell has already set the cursor and asked for the
        // repaint.
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    cursorRow_ = row;
    cursorColumn_ = column;
    update();
}

}  // namespace slidora
