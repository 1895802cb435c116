// The editor window on the screens of editor_screens.json, 1280 x 1024 up to 4K at 200 %: at every
// zoom the settings offer, the whole window lies on its screen with the search results and the
// buttons in view, at the chosen zoom when it fits and else at the largest that does, and it can
// still be resized.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <string>

#include "editor/editor_board.h"
#include "editor/editor_window.h"

using namespace slidora;

namespace {

QScreen* screenNamed(const char* name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String(name)) return screen;
    return nullptr;
}

std::string text(const QRect& r) {
    return std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " + std::to_string(r.width()) + " x " +
           std::to_string(r.height());
}

// Where a part of the window lies on the screen.
QRect onScreen(const QWidget& widget) { return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()); }

class EditorOnScreens : public ::testing::Test {
protected:
    void open(QScreen* screen, int chosen) {
        window = new EditorWindow(nullptr, {2000, 64ull << 20});
        window->move(screen->geometry().topLeft() + QPoint(40, 40));
        window->fitZoom(chosen);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_EQ(window->screen(), screen);
    }
    void TearDown() override { delete window.data(); }

    // The whole window on its screen, and in it what the player reads and presses.
    void expectAllInView() {
        const QRect area = window->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(window->frameGeometry())) << "the window at " << text(window->frameGeometry());
        const QRect inside = onScreen(*window);
        const QWidget* parts[] = {window->board(), window->checkList, window->solverLabel, window->solutionButton,
                                  window->testPlayButton};
        for (const QWidget* part : parts) {
            EXPECT_TRUE(part->isVisible()) << part->metaObject()->className();
            EXPECT_FALSE(part->size().isEmpty()) << part->metaObject()->className();
            EXPECT_TRUE(inside.contains(onScreen(*part))) << part->metaObject()->className() << " at " << text(onScreen(*part));
        }
        // The least the window can be made fits the screen as well.
        const QSize least = window->minimumSize() + window->frameGeometry().size() - window->geometry().size();
        EXPECT_LE(least.width(), area.width());
        EXPECT_LE(least.height(), area.height());
    }

    QPointer<EditorWindow> window;
};

// The zoom for each screen and choice, and why: the board is 440 x 440 pixels at zoom 1, and the
// palette and the check panel beside it take some 470 pixels more across.
TEST_F(EditorOnScreens, EveryChosenZoomFitsOrGivesWayToTheLargestThatDoes) {
    const struct {
        const char* screen;
        int chosen, zoom;
    } cases[] = {
        // 1280 x 1024: at 2 the board alone is 880 across, with the panels far more than 1280.
        {"sxga", 0, 1}, {"sxga", 1, 1}, {"sxga", 2, 1}, {"sxga", 3, 1}, {"sxga", 4, 1},
        // 1920 x 1080: 3 x 440 = 1320 rows are more than the screen's 1080.
        {"full-hd", 0, 2}, {"full-hd", 3, 2}, {"full-hd", 4, 2},
        // 4K: 4 x 440 = 1760 rows and the menu fit 2160, 5 x 440 = 2200 do not; every choice fits.
        {"uhd", 0, 4}, {"uhd", 1, 1}, {"uhd", 2, 2}, {"uhd", 3, 3}, {"uhd", 4, 4},
        // 4K at 200 %: the same device pixels, the panels twice as large; still 4 across.
        {"uhd-at-200", 0, 4}, {"uhd-at-200", 2, 2}, {"uhd-at-200", 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + ", zoom chosen " + std::to_string(c.chosen));
        QScreen* screen = screenNamed(c.screen);
        ASSERT_NE(screen, nullptr) << "run with editor_screens.json";
        ASSERT_NO_FATAL_FAILURE(open(screen, c.chosen));
        EXPECT_EQ(window->board()->zoom(), c.zoom);
        expectAllInView();
        delete window.data();
    }
}

TEST_F(EditorOnScreens, TheWindowCanBeResized) {
    ASSERT_NO_FATAL_FAILURE(open(screenNamed("full-hd"), 0));
    const QSize opened = window->size();
    const int panel = window->checkList->width();
    EXPECT_NE(window->minimumSize(), window->maximumSize()) << "not of fixed size";
    window->resize(opened + QSize(120, 60));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == opened + QSize(120, 60); }));
    EXPECT_EQ(window->checkList->width(), panel + 120) << "the check panel takes the room";
    window->resize(window->minimumSize());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == window->minimumSize(); }));
    expectAllInView();
    // Opened again with the zoom unchanged, the window keeps the size the player gave it.
    window->resize(opened + QSize(50, 20));
    window->fitZoom(0);
    EXPECT_EQ(window->size(), opened + QSize(50, 20));
}

// Made (and fitted at the automatic zoom on the first screen), then opened at the zoom the settings
// choose on the 4K screen: centred there, the window manager left no room to hang it off an edge.
TEST_F(EditorOnScreens, NotPlacedByAnyoneItOpensCentredOnItsScreen) {
    window = new EditorWindow(nullptr, {2000, 64ull << 20});
    QScreen* uhd = screenNamed("uhd");
    window->setScreen(uhd);
    window->fitZoom(2);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(window->screen(), uhd);
    EXPECT_EQ(window->board()->zoom(), 2);
    // Centred for the frame a window manager likely adds (a 36-pixel title bar), before it has told
    // its own: off by at most half the difference.
    const QRect area = uhd->availableGeometry(), frame = window->frameGeometry();
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 6) << text(frame);
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 20) << text(frame);
}

// Moved from the 4K screen to the 1280 x 1024 one, the window zooms for it, and back again.
TEST_F(EditorOnScreens, MovedToAnotherScreenTheWindowZoomsForIt) {
    ASSERT_NO_FATAL_FAILURE(open(screenNamed("uhd"), 3));
    ASSERT_EQ(window->board()->zoom(), 3);
    const struct {
        const char* screen;
        int zoom;
    } moves[] = {{"sxga", 1}, {"uhd", 3}, {"full-hd", 2}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.screen);
        QScreen* screen = screenNamed(m.screen);
        window->move(screen->geometry().topLeft() + QPoint(40, 40));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->screen() == screen && window->board()->zoom() == m.zoom; }))
            << "zoom " << window->board()->zoom();
        expectAllInView();
    }
}

}  // namespace
