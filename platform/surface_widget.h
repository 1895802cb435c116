#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace slidora {

// The window's client area: shows the frame last presented, and paints it again whenever the
// window needs it (uncovered, a dialog over it closed), whatever is being composed meanwhile.
class SurfaceWidget : public QWidget {
    Q_OBJECT
public:
    explicit SurfaceWidget(QSize size, QWidget* parent = nullptr);

    // Takes a composed frame to show; it reaches the screen with the next paint.
    void present(const QImage& frame);
    const QImage& shown() const { return shown_; }
    // Called once, when the widget is first shown: the surface comes to life.
    std::function<void()> onFirstShown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QImage shown_;
    bool firstShown_ = false;
};

}  // namespace slidora
