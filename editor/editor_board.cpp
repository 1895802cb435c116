#include "editor/editor_board.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "platform/picture_list.h"
#include "platform/whole_zoom.h"

namespace slidora {

namespace {

constexpr int kBoardPixels = kBoardSize * kCellPixels;

}  // namespace

QImage tilePicture(std::int32_t code) {
    const Pattern* pattern = gamePictures().pattern(Picture::maptip, code);
    return pattern ? pattern->pixels : QImage();
}

EditorBoard::EditorBoard(StageEdit& edit, int zoom, QWidget* parent) : QWidget(parent), edit_(edit), zoom_(zoom) {
    for (int code = 0; code < 10; ++code) tiles_[code] = tilePicture(code);
    fitSize();
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

void EditorBoard::setZoom(int zoom) {
    zoom_ = std::max(1, zoom);
    fitSize();
    update();
}

// Logical pixels enough for n times the board on device pixels, at this screen's ratio.
void EditorBoard::fitSize() {
    setFixedSize(logicalSizeFor(QSize(kBoardPixels, kBoardPixels) * zoom_, devicePixelRatioF()));
}

bool EditorBoard::event(QEvent* event) {
    // Another screen may have another ratio: the same device pixels take another logical size.
    if (event->type() == QEvent::ScreenChangeInternal) fitSize();
    return QWidget::event(event);
}

void EditorBoard::showReplayFrame(const QImage& frame) {
    replay_ = frame;
    update();
}

void EditorBoard::paintEvent(QPaintEvent*) {
    // Drawn at the game's size first, then every pixel made an n x n block of device pixels.
    if (plain_.size() != QSize(kBoardPixels, kBoardPixels))
        plain_ = QImage(kBoardPixels, kBoardPixels, QImage::Format_RGB32);
    if (!replay_.isNull()) {
        QPainter frame(&plain_);
        frame.fillRect(plain_.rect(), Qt::black);
        frame.drawImage(QPoint(0, 0), replay_);
    } else {
        QPainter board(&plain_);
        for (int row = 0; row < kBoardSize; ++row)
            for (int column = 0; column < kBoardSize; ++column) {
                const QRect cell(column * kCellPixels, row * kCellPixels, kCellPixels, kCellPixels);
                const std::int32_t code = edit_.cell(row, column);
                if (isTileCode(code) && !tiles_[code].isNull()) {
                    board.drawImage(cell.topLeft(), tiles_[code]);
                } else {
                    // A cell the game reads as floor but that is no digit: marked so the author sees it.
                    board.fillRect(cell, QColor(128, 0, 128));
                    board.setPen(Qt::white);
                    board.drawText(cell, Qt::AlignCenter, QStringLiteral("?"));
                }
            }
        board.setPen(QPen(hasFocus() ? QColor(255, 64, 0) : QColor(160, 160, 160), 1));
        board.setBrush(Qt::NoBrush);
        board.drawRect(cursorColumn_ * kCellPixels, cursorRow_ * kCellPixels, kCellPixels - 1, kCellPixels - 1);
    }
    QPainter painter(this);
    // At a fractional ratio the last logical pixel may reach past the board's device pixels.
    painter.fillRect(rect(), Qt::black);
    scaleWhole(plain_, zoom_, zoomed_);
    zoomed_.setDevicePixelRatio(deviceRatio(painter));
    drawDevicePixels(painter, zoomed_, QPoint(0, 0));
}

bool EditorBoard::cellAtPoint(QPointF point, int* row, int* column) const {
    // The board lies on device pixels: a cell is n times its pixels there, whatever the ratio.
    const qreal ratio = devicePixelRatioF();
    const double x = std::floor(point.x() * ratio + 1e-9), y = std::floor(point.y() * ratio + 1e-9);
    if (x < 0 || y < 0) return false;
    *row = static_cast<int>(y) / (kCellPixels * zoom_);
    *column = static_cast<int>(x) / (kCellPixels * zoom_);
    return *row < kBoardSize && *column < kBoardSize;
}

void EditorBoard::paintCell(int row, int column, std::int32_t code) {
    cursorRow_ = row;
    cursorColumn_ = column;
    if (edit_.paint(row, column, code) && onEdited) onEdited();
    update();
}

void EditorBoard::mousePressEvent(QMouseEvent* event) {
    int row = 0, column = 0;
    if (replaying() || dragging_ != Qt::NoButton || !cellAtPoint(event->position(), &row, &column)) return;
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    dragging_ = event->button();
    edit_.beginStroke();
    strokeRow_ = row;
    strokeColumn_ = column;
    paintCell(row, column, dragging_ == Qt::LeftButton ? tile_ : tcFloor);
}

void EditorBoard::mouseMoveEvent(QMouseEvent* event) {
    int row = 0, column = 0;
    if (dragging_ == Qt::NoButton || !cellAtPoint(event->position(), &row, &column)) return;
    if (row == strokeRow_ && column == strokeColumn_) return;
    // A fast hand skips cells between two moves: the stroke paints the whole line between them.
    const std::int32_t code = dragging_ == Qt::LeftButton ? tile_ : tcFloor;
    const int dRow = std::abs(row - strokeRow_), dColumn = std::abs(column - strokeColumn_);
    const int stepRow = row > strokeRow_ ? 1 : -1, stepColumn = column > strokeColumn_ ? 1 : -1;
    int r = strokeRow_, c = strokeColumn_, error = dColumn - dRow;
    bool changed = false;
    while (r != row || c != column) {
        const int twice = 2 * error;
        if (twice >= -dRow) {
            error -= dRow;
            c += stepColumn;
        }
        if (twice <= dColumn) {
            error += dColumn;
            r += stepRow;
        }
        changed = edit_.paint(r, c, code) || changed;
    }
    strokeRow_ = cursorRow_ = row;
    strokeColumn_ = cursorColumn_ = column;
    // Told once for the line: every change restarts the check and the search.
    if (changed && onEdited) onEdited();
    update();
}

void EditorBoard::mouseReleaseEvent(QMouseEvent* event) {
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
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    cursorRow_ = row;
    cursorColumn_ = column;
    update();
}

}  // namespace slidora
