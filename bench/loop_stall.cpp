// How long the event loop can go without handling events while a long slide plays: the game in its
// window, a probe timer every millisecond and the longest gap between two of its ticks during a slide
// of 19 tiles (and its failure screen), and the longest single event the program handled meanwhile
// (the gap also counts time the process was not given the processor at all). Run it under a display
// (bench/loop-stall does).
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <fstream>

#include "app/main_window.h"

using slidora::MainWindow;

namespace {

// Times every event the program handles: the longest one is work the loop could do nothing else in.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (!timing) return QApplication::notify(receiver, event);
        QElapsedTimer t;
        t.start();
        const qint64 cpuBefore = threadCpu();
        const bool result = QApplication::notify(receiver, event);
        const qint64 took = t.nsecsElapsed(), cpu = threadCpu() - cpuBefore;
        if (took > longest) {
            longest = took;
            longestType = event->type();
        }
        if (cpu > longestCpu) {
            longestCpu = cpu;
            longestCpuType = event->type();
            longestCpuAt = since.nsecsElapsed();
        }
        return result;
    }
    // Processor time of this thread: what the program itself spent, whatever else the machine ran.
    static qint64 threadCpu() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
    }
    bool timing = false;
    qint64 longest = 0, longestCpu = 0;
    int longestType = 0, longestCpuType = 0;
    qint64 longestCpuAt = 0;
    QElapsedTimer since;
};

// Runs the event loop until a condition holds, or a time runs out.
bool runUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

}  // namespace

int main(int argc, char** argv) {
    TimedApplication app(argc, argv);
    QTemporaryDir dir;
    std::string board;
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c) board += (r == 0 || r == 21 || c == 0 || c == 21) ? '9' : '3';
    board[23] = '0';  // the hero at the top left: 19 tiles down to the bottom ring
    const QString stage = dir.filePath("slide.ST2");
    std::ofstream(stage.toStdString(), std::ios::binary) << board << "\r\n";

    slidora::SteadyClock clock;
    MainWindow window(clock, dir.filePath("slidora.ini"));
    window.show();
    window.activateWindow();
    if (!runUntil([&] { return window.isActiveWindow(); }, 10000)) {
        std::fprintf(stderr, "the window never became active\n");
        return 1;
    }
    window.startStage(stage);
    if (!runUntil([&] { return window.phase() == MainWindow::Phase::Waiting; }, 10000)) return 1;

    QElapsedTimer probeClock;
    qint64 last = 0, longest = 0, ticks = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = probeClock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        ++ticks;
    });

    QApplication::postEvent(window.windowHandle(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QApplication::postEvent(window.windowHandle(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
    if (!runUntil([&] { return window.phase() == MainWindow::Phase::Sliding; }, 5000)) {
        std::fprintf(stderr, "the key started no slide\n");
        return 1;
    }
    QElapsedTimer slide;
    slide.start();
    probeClock.start();
    probe.start(1);
    app.timing = true;
    app.since.start();
    runUntil([&] { return window.phase() != MainWindow::Phase::Sliding; }, 10000);
    probe.stop();
    app.timing = false;
    std::printf("longest single event handled during the slide: %.2f ms (event type %d); most processor time one "
                "event took: %.2f ms\n",
                app.longest / 1e6, app.longestType, app.longestCpu / 1e6);
    std::fprintf(stderr, "(the most processor time: event type %d, %.0f ms into the slide)\n", app.longestCpuType,
                 app.longestCpuAt / 1e6);
    std::printf("19-tile slide and failure screen: %.0f ms; longest event-loop stall %.2f ms (probe every 1 ms, %lld ticks)\n",
                slide.nsecsElapsed() / 1e6, (longest - 1'000'000) / 1e6, static_cast<long long>(ticks));
    return 0;
}
