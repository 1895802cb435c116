#pragma once

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>

#include "stage/stage_edit.h"

namespace slidora {

// The board of the stage editor: the game's own tile pictures, every pixel an n x n block of device
// pixels whatever the desktop's scale, without smoothing; a cursor cell, and painting by mouse (left paints the chosen tile, right floor; a
// drag is one stroke) and by keyboard (arrows move the cursor, Space paints). While a replay runs
// it shows the replay's frames instead, and takes no paint.
class EditorBoard : public QWidget {
    Q_OBJECT
public:
    EditorBoard(StageEdit& edit, int zoom, QWidget* parent = nullptr);

    void setTile(std::int32_t code) { tile_ = code; }
    std::int32_t tile() const { return tile_; }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    // Device pixels per board pixel.
    int zoom() const { return zoom_; }
    void setZoom(int zoom);

    // A frame of the replay: the board part of the game's screen. A null image ends the replay view.
    void showReplayFrame(const QImage& frame);
    bool replaying() const { return !replay_.isNull(); }

    // Called after every change the board made to the stage.
    std::function<void()> onEdited;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void fitSize();
    bool cellAtPoint(QPointF point, int* row, int* column) const;
    void paintCell(int row, int column, std::int32_t code);

    StageEdit& edit_;
    int zoom_;
    std::array<QImage, 10> tiles_;  // the "maptip" patterns
    std::int32_t tile_ = 9;
    int cursorRow_ = 1, cursorColumn_ = 1;
    Qt::MouseButton dragging_ = Qt::NoButton;
    int strokeRow_ = 0, strokeColumn_ = 0;  // the cell the stroke reached last
    QImage replay_;
    QImage plain_, zoomed_;  // the board at the game's size, and at n times on device pixels
};

// The picture of a tile code, from the game's own tiles; null when they could not be loaded.
QImage tilePicture(std::int32_t code);

}  // namespace slidora
