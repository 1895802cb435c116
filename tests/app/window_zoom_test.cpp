// The play screen at a whole zoom, on a 2048 x 1600 screen at the desktop scale this run forces
// (QT_SCALE_FACTOR, set per run by CTest): every screen of a game is read back from the widget as
// painted and must be the 1x frame in exact n x n blocks of device pixels; full screen; the choice
// in the settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <iterator>

#include "app/main_window.h"
#include "platform/surface_widget.h"
#include "platform/whole_zoom.h"
#include "tests/app/driven_window.h"
#include "ui/radio_group.h"
#include "ui/settings_dialog.h"

using namespace slidora;
using namespace slidora::test;

namespace {

// A closed board with the hero at (1, 1) and nothing else: a slide down crushes it.
std::string crushStage() {
    std::string board;
    for (int r = 0; r < 22; ++r)
        for (int c = 0; c < 22; ++c) board += (r == 0 || r == 21 || c == 0 || c == 21) ? '9' : '3';
    board[23] = '0';
    return board + "\r\n";
}

qreal forcedRatio() {
    bool ok = false;
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? scale : 1.0;
}

// The widget as it paints itself, in device pixels.
QImage painted(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Where `zoomed` is not `frame` in n x n blocks from `at` on, or where the rest is not black: an
// empty string when it is all as it should be.
std::string blocksDiffer(const QImage& zoomed, const QImage& frame, int n, QPoint at) {
    const QRect inside(at, frame.size() * n);
    for (int y = 0; y < zoomed.height(); ++y)
        for (int x = 0; x < zoomed.width(); ++x) {
            const QRgb want = inside.contains(x, y) ? frame.pixel((x - at.x()) / n, (y - at.y()) / n) : 0xFF000000u;
            if (zoomed.pixel(x, y) != want)
                return "device pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") of " +
                       std::to_string(zoomed.width()) + " x " + std::to_string(zoomed.height());
        }
    return {};
}

class WindowZoom : public ::testing::Test {
protected:
    void open(const std::string& settings) {
        window.reset();
        std::ofstream(file("slidora.ini"), std::ios::binary | std::ios::trunc) << settings;
        openDrivenWindow(clock, file("slidora.ini"), 60.0, window, refresh);
    }
    void TearDown() override { window.reset(); }
    SurfaceWidget& surface() { return window->surfaceWidget(); }
    std::string file(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
    // The surface as painted against the frame last presented, at the surface's zoom.
    std::string shownInBlocks() {
        const QImage image = painted(surface());
        const QSize frame = surface().frameSize() * surface().zoom();
        return blocksDiffer(image, window->shownFrame(), surface().zoom(),
                            {(image.width() - frame.width()) / 2, (image.height() - frame.height()) / 2});
    }
    std::string settingsFile() {
        std::ifstream in(file("slidora.ini"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    DrivenClock clock;
    DrivenRefresh* refresh = nullptr;
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
};

}  // namespace

TEST_F(WindowZoom, EveryScreenOfAGameIsTheFrameInWholeBlocks) {
    const std::string stage = file("crush.ST2");
    std::ofstream(stage, std::ios::binary) << crushStage();
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE("zoom " + std::to_string(n));
        ASSERT_NO_FATAL_FAILURE(open("[Setting]\nzoom=" + std::to_string(n) + "\n"));
        const qreal ratio = surface().devicePixelRatioF();
        ASSERT_DOUBLE_EQ(ratio, forcedRatio()) << "the desktop scale this run forces";
        ASSERT_EQ(surface().zoom(), n);
        // The widget holds n x 640 x 481 device pixels, with less than one logical pixel to spare.
        const QSizeF device = QSizeF(surface().size()) * ratio;
        EXPECT_GE(device.width(), n * 640);
        EXPECT_GE(device.height(), n * 481);
        EXPECT_LT(device.width(), n * 640 + ratio);
        EXPECT_LT(device.height(), n * 481 + ratio);
        EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed size";

        EXPECT_EQ(shownInBlocks(), "") << "title";
        window->startStage(QString::fromStdString(stage));
        EXPECT_EQ(window->phase(), MainWindow::Phase::StartFrame);
        EXPECT_EQ(shownInBlocks(), "") << "start frame";
        refresh->untilStill();
        EXPECT_EQ(window->phase(), MainWindow::Phase::Waiting);
        EXPECT_EQ(shownInBlocks(), "") << "play";
        QTest::keyPress(window.get(), Qt::Key_Down);
        QTest::keyRelease(window.get(), Qt::Key_Down);
        refresh->refresh();
        refresh->refresh();
        EXPECT_EQ(shownInBlocks(), "") << "mid slide";
        refresh->untilStill();
        EXPECT_EQ(window->phase(), MainWindow::Phase::Ended);
        EXPECT_EQ(shownInBlocks(), "") << "result screen";
    }
}

TEST_F(WindowZoom, AutomaticZoomFitsTheScreen) {
    ASSERT_NO_FATAL_FAILURE(open(""));
    const QScreen* screen = window->screen();
    ASSERT_NE(screen, nullptr);
    const QSize available = (QSizeF(screen->availableGeometry().size()) * screen->devicePixelRatio()).toSize();
    const int n = surface().zoom();
    EXPECT_EQ(n, largestWholeZoom(available, {640, 481}, window->windowOverhead()));
    // The window as a whole, as the window manager would frame it, fits; one more step would not.
    const QSize overhead = window->windowOverhead();
    EXPECT_LE(n * 481 + overhead.height(), std::max(available.height(), 481 + overhead.height()));
    EXPECT_TRUE(n * 640 + 640 + overhead.width() > available.width() ||
                (n + 1) * 481 + overhead.height() > available.height());
}

TEST_F(WindowZoom, FullScreenCentresTheLargestZoomOnBlackAndEscapeLeaves) {
    ASSERT_NO_FATAL_FAILURE(open("[Setting]\nzoom=2\n"));
    const QSize windowed = window->size();
    window->fullScreenAction->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isFullScreen(); }));
    EXPECT_FALSE(window->menuBar()->isVisible());
    const QScreen* screen = window->screen();
    const QSize whole = (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
    EXPECT_EQ(surface().zoom(), largestWholeZoom(whole, {640, 481}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return surface().size() == window->size(); }));
    EXPECT_EQ(shownInBlocks(), "") << "centred on black";

    // The pointer goes after a moment without movement, and comes back with the next.
    QTest::mouseMove(&surface(), QPoint(10, 10));
    EXPECT_FALSE(surface().pointerHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return surface().pointerHidden(); }, 5000));
    EXPECT_EQ(surface().cursor().shape(), Qt::BlankCursor);
    QTest::mouseMove(&surface(), QPoint(30, 30));
    EXPECT_FALSE(surface().pointerHidden());
    EXPECT_NE(surface().cursor().shape(), Qt::BlankCursor);

    QTest::keyClick(window.get(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isFullScreen(); }));
    EXPECT_FALSE(window->inFullScreen());
    EXPECT_TRUE(window->menuBar()->isVisible());
    EXPECT_EQ(surface().zoom(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == windowed; })) << "the window as it was";
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    QTest::mouseMove(&surface(), QPoint(12, 12));
    QTest::qWait(50);
    EXPECT_FALSE(surface().pointerHidden()) << "no hiding out of full screen";

    // F11 goes in and out as well; Escape does nothing outside full screen.
    QTest::keyClick(window.get(), Qt::Key_F11);
    EXPECT_TRUE(window->inFullScreen());
    QTest::keyClick(window.get(), Qt::Key_F11);
    EXPECT_FALSE(window->inFullScreen());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->inFullScreen());
}

TEST_F(WindowZoom, ZoomChosenInTheSettingsAppliesAtOnceAndIsKept) {
    ASSERT_NO_FATAL_FAILURE(open("; mine\n[Setting]\ndata1=1\n"));
    const int automatic = surface().zoom();
    const int chosen = automatic == 3 ? 2 : 3;
    auto answer = [](int index, bool ok) {
        QTimer::singleShot(0, [index, ok] {
            auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->zoom->setItemIndex(index);
            ok ? dialog->accept() : dialog->reject();
        });
    };
    answer(chosen, true);
    window->openSettings();
    EXPECT_EQ(surface().zoom(), chosen);
    EXPECT_EQ(painted(surface()).width(), qRound(surface().width() * surface().devicePixelRatioF()));
    EXPECT_GE(painted(surface()).width(), chosen * 640);
    EXPECT_EQ(settingsFile(), "; mine\n[Setting]\ndata1=1\ndata2=0\ndata3=0\ndata4=1\nzoom=" + std::to_string(chosen) + "\n");
    answer(automatic == 1 ? 2 : 1, false);
    window->openSettings();
    EXPECT_EQ(surface().zoom(), chosen) << "cancel keeps the zoom";
    answer(0, true);
    window->openSettings();
    EXPECT_EQ(surface().zoom(), automatic);
    EXPECT_EQ(settingsFile(), "; mine\n[Setting]\ndata1=1\ndata2=0\ndata3=0\ndata4=1\nzoom=0\n");
}

using ScreensOfTheirOwn = WindowZoom;

TEST_F(ScreensOfTheirOwn, MovedToAnotherScreenTheWindowZoomsForIt) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 3) << "run with three_screens.json";
    ASSERT_NO_FATAL_FAILURE(open(""));
    const struct {
        int screen;
        int n;
    } moves[] = {{0, 1}, {1, 4}, {2, 4}, {0, 1}};
    for (const auto& m : moves) {
        const QScreen* screen = screens[m.screen];
        SCOPED_TRACE(screen->name().toStdString());
        window->move(screen->geometry().topLeft() + QPoint(40, 40));
        const QSizeF device(640 * m.n, 481 * m.n);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return window->screen() == screen && QSizeF(surface().size()) * screen->devicePixelRatio() == device;
        }));
        EXPECT_EQ(surface().zoom(), m.n);
        EXPECT_EQ(surface().devicePixelRatioF(), screen->devicePixelRatio());
        EXPECT_EQ(shownInBlocks(), "");
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(screen->availableGeometry().contains(frame))
            << "kept on the screen: " << frame.x() << ", " << frame.y() << ", " << frame.width() << " x " << frame.height();
    }
}

// Zoom 3 chosen, started on the 1280 x 1024 screen: the largest zoom that fits there, the whole
// window on the screen; on the 4K screen the zoom chosen, and back again.
TEST_F(ScreensOfTheirOwn, AChosenZoomTheScreenCannotHoldFallsBackToTheLargestThatFits) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 3) << "run with three_screens.json";
    ASSERT_NO_FATAL_FAILURE(open("[Setting]\nzoom=3\n"));
    const struct {
        int screen;
        int n;
    } places[] = {{0, 1}, {1, 3}, {0, 1}};
    for (const auto& p : places) {
        const QScreen* screen = screens[p.screen];
        SCOPED_TRACE(screen->name().toStdString());
        if (window->screen() != screen) window->move(screen->geometry().topLeft() + QPoint(40, 40));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->screen() == screen && surface().zoom() == p.n; }))
            << "zoom " << surface().zoom();
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(screen->availableGeometry().contains(frame))
            << "on the screen: " << frame.x() << ", " << frame.y() << ", " << frame.width() << " x " << frame.height();
    }
    EXPECT_NE(settingsFile().find("zoom=3"), std::string::npos) << "the choice itself stays";
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
