#pragma once

#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace slidora {

// The window's client area: shows the frame last presented, and paints it again whenever the
// window needs it (uncovered, a dialog over it closed), whatever is being composed meanwhile.
// The frame is shown at a whole zoom: each of its pixels an n x n block of device pixels, centred
// on black where the widget is larger.
class SurfaceWidget : public QWidget {
    Q_OBJECT
public:
    explicit SurfaceWidget(QSize size, QWidget* parent = nullptr);

    // Takes a composed frame to show; it reaches the screen with the next paint.
    void present(const QImage& frame);
    const QImage& shown() const { return shown_; }
    // Called once, when the widget is first shown: the surface comes to life.
    std::function<void()> onFirstShown;
    // Called when the left button goes down on the frame, with the frame's pixel under the pointer.
    std::function<void(QPoint)> onFrameClicked;
    // The frame's pixel under a point of the widget (logical pixels), if the frame is there.
    std::optional<QPoint> framePixelAt(QPointF widgetPoint) const;

    // Shows the frame at n times; fixed: the widget takes exactly that size (as near as the
    // screen's pixel ratio allows), otherwise it takes any size and centres the frame.
    void setZoom(int n, bool fixed);
    int zoom() const { return zoom_; }
    // The frame's own size, before zooming.
    QSize frameSize() const { return frameSize_; }
    // While on, the mouse pointer hides after a moment without movement over the widget.
    void setHidePointerWhenStill(bool hide);
    bool pointerHidden() const { return pointerHidden_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showPointer();
    // Where the zoomed frame's top left corner lies, in the widget's device pixels.
    QPoint frameOrigin(qreal ratio) const;

    QSize frameSize_;
    QImage shown_;
    QImage scaled_;  // shown_ at the zoom, carrying the device's pixel ratio
    bool scaledStale_ = true;  // scaled_ must be made anew as a whole
    QRegion toScale_;          // parts of shown_ that changed since scaled_ was brought up to date
    int zoom_ = 1;
    bool firstShown_ = false;
    bool hidePointer_ = false;
    bool pointerHidden_ = false;
    QTimer pointerTimer_;
};

}  // namespace slidora
