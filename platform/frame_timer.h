#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace slidora {

// A 10 ms timer that ticks from the event loop only while the application is
// active, never nested in another tick, and not at all while a TickBlocker
// lives (the start delay, the open-file dialog). It sleeps between ticks, so
// an enabled timer costs next to no processor time.
class FrameTimer : public QObject {
    Q_OBJECT
public:
    explicit FrameTimer(QObject* parent = nullptr, int intervalMs = 10);

    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    std::function<void()> OnTimer;

    // Any live TickBlocker holds back the ticks of every FrameTimer.
    class TickBlocker {
    public:
        TickBlocker();
        ~TickBlocker();
        TickBlocker(const TickBlocker&) = delete;
        TickBlocker& operator=(const TickBlocker&) = delete;
    };

private:
    void update();
    void tick();

    QTimer timer_;
    bool enabled_ = false;
};

}  // namespace slidora
