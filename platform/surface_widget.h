#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace slidora {

// The window's client area: shows the back surface, on a present or whenever
// the window needs repainting (uncovered, a dialog over it closed).
class SurfaceWidget : public QWidget {
    Q_OBJECT
public:
    SurfaceWidget(const QImage& backSurface, QWidget* parent = nullptr);

    // Shows the back surface now, without waiting for the event loop.
    void showNow();
    // Called once, when the widget is first shown: the surface comes to life.
    std::function<void()> OnFirstShow;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    const QImage& back_;
    bool shown_ = false;
};

}  // namespace slidora
