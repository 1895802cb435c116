// Whole-number zoom: the automatic choice for a screen, and pictures drawn in exact n x n blocks.
#include <gtest/gtest.h>

#include <algorithm>

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <optional>
#include <vector>

#include "platform/surface_widget.h"
#include "platform/whole_zoom.h"

using namespace slidora;

namespace {

const QSize kPlayScreen(640, 481);
// A window's frame, title bar and menu bar as a desktop adds them (device pixels at 100 %).
const QSize kOverhead(12, 64);

// Every pixel distinct from its neighbours, so a block that is off by one device pixel shows.
QImage noise(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, 0xFF000000u | random.bounded(1u << 24));
    return image;
}

// Where `zoomed` differs from `picture` at n times, placed at `at`: an empty string when nowhere.
std::string firstDifference(const QImage& zoomed, const QImage& picture, int n, QPoint at) {
    for (int y = 0; y < picture.height() * n; ++y)
        for (int x = 0; x < picture.width() * n; ++x)
            if (zoomed.pixel(at.x() + x, at.y() + y) != picture.pixel(x / n, y / n))
                return "device pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return {};
}

}  // namespace

TEST(WholeZoom, AutomaticChoiceForScreens) {
    const struct {
        QSize available;  // device pixels
        int n;
    } screens[] = {
        {{640, 400}, 1},    // smaller than the play screen itself: still 1
        {{1024, 768}, 1},   {{1280, 1024}, 1},  {{1366, 768}, 1},   {{1300, 1040}, 2},  // 962 + 64 fits 1040
        {{1920, 1080}, 2},  {{1920, 1040}, 2},  {{1920, 1200}, 2},  {{2560, 1440}, 2},
        {{2560, 1600}, 3},  {{3840, 2160}, 4},  {{3840, 2110}, 4},  {{3840, 1987}, 3},  // 4 x 481 + 64 = 1988
        {{5120, 2880}, 5},  {{2160, 3840}, 3},  // a portrait 4K screen: 3 x 640 + 12 fits 2160 across
    };
    for (const auto& s : screens)
        EXPECT_EQ(largestWholeZoom(s.available, kPlayScreen, kOverhead), s.n)
            << s.available.width() << " x " << s.available.height();
    EXPECT_EQ(largestWholeZoom({7680, 4320}, kPlayScreen, kOverhead, 6), 6) << "held to the most asked for";
    EXPECT_EQ(largestWholeZoom({3840, 2160}, kPlayScreen), 4) << "full screen: nothing around";
    EXPECT_EQ(largestWholeZoom({3840, 2160}, {}), 1) << "nothing to show";
}

// A window whose size does not grow in step with its zoom (a side panel taller than the picture
// at small zooms): each zoom is tried as the window would be at it.
TEST(WholeZoom, FittingZoomTriesTheWholeWindowAndAChosenZoomGivesWay) {
    const auto window = [](int n) { return QSize(470 + 440 * n, 40 + std::max(440 * n, 600)); };
    const struct {
        QSize available;
        int chosen, n;
    } cases[] = {
        {{1280, 1024}, 0, 1}, {{1280, 1024}, 2, 1}, {{1280, 1024}, 4, 1},  // 880 + 470 is wider than 1280
        {{1920, 1080}, 0, 2}, {{1920, 1080}, 1, 1}, {{1920, 1080}, 3, 2},  // 3 x 440 + 40 is taller than 1080
        {{3840, 2160}, 0, 4}, {{3840, 2160}, 3, 3}, {{3840, 2200}, 0, 4},  // 5 x 440 + 40 = 2240
        {{900, 600}, 0, 1},   {{900, 600}, 3, 1},                          // nothing fits: still 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(fittingZoom(c.available, c.chosen, window), c.n)
            << c.available.width() << " x " << c.available.height() << ", chosen " << c.chosen;
    EXPECT_EQ(fittingZoom({20000, 20000}, 0, window, 6), 6) << "held to the most asked for";
}

TEST(WholeZoom, ScaleMakesBlocksAndReusesItsTarget) {
    const QImage picture = noise({7, 5});
    QImage to;
    for (int n : {1, 2, 3, 4}) {
        scaleWhole(picture, n, to);
        ASSERT_EQ(to.size(), picture.size() * n);
        EXPECT_EQ(firstDifference(to, picture, n, {}), "") << "n = " << n;
    }
    const uchar* kept = to.constBits();
    scaleWhole(picture, 4, to);
    EXPECT_EQ(to.constBits(), kept) << "the same size allocates nothing";
    // Other formats come out as 32-bit pixels of the same colours.
    scaleWhole(picture.convertToFormat(QImage::Format_RGB16), 2, to);
    EXPECT_EQ(firstDifference(to, picture.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB32), 2, {}),
              "");
}

// The painter helper at every desktop scale: exact blocks of device pixels, wherever they start.
TEST(WholeZoom, DrawsExactBlocksAtAnyDeviceRatio) {
    const QImage picture = noise({40, 31});
    for (qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        for (int n : {1, 2, 3}) {
            for (QPoint at : {QPoint(0, 0), QPoint(3, 1), QPoint(5, 7)}) {
                QImage device(200, 150, QImage::Format_RGB32);
                device.setDevicePixelRatio(ratio);
                device.fill(Qt::black);
                QPainter painter(&device);
                // As a widget draws it: scaled once, carrying the ratio of the device it goes to.
                QImage scaled;
                scaleWhole(picture, n, scaled);
                scaled.setDevicePixelRatio(deviceRatio(painter));
                drawDevicePixels(painter, scaled, at);
                painter.end();
                EXPECT_EQ(firstDifference(device, picture, n, at), "")
                    << "ratio " << ratio << ", n = " << n << ", at " << at.x() << ", " << at.y();
                EXPECT_EQ(device.pixel(at.x() + picture.width() * n, at.y()), 0xFF000000u) << "nothing drawn past it";
            }
        }
    }
}

// Only what changed between two frames is zoomed and painted again.
TEST(WholeZoom, ChangedPartsAndTheirScaling) {
    const QImage before = noise({640, 481});
    QImage after = before.copy();
    EXPECT_TRUE(changedParts(before, after).isEmpty());
    EXPECT_TRUE(changedParts(before, before).isEmpty()) << "the very same pixels";
    after.setPixel(300, 200, ~after.pixel(300, 200));
    EXPECT_EQ(changedParts(before, after), QRegion(300, 200, 1, 1));
    // A figure on the board and a counter in the panel: two parts, not one box around both.
    for (int y = 40; y < 60; ++y)
        for (int x = 100; x < 120; ++x) after.setPixel(x, y, ~after.pixel(x, y));
    after.setPixel(639, 0, ~after.pixel(639, 0));
    const QRegion changed = changedParts(before, after);
    for (QPoint p : {QPoint(300, 200), QPoint(100, 40), QPoint(119, 59), QPoint(639, 0)})
        EXPECT_TRUE(changed.contains(p)) << p.x() << ", " << p.y();
    EXPECT_LT(changed.boundingRect().height() * 640, 640 * 481);
    EXPECT_FALSE(changed.contains(QPoint(300, 100)));
    EXPECT_EQ(changedParts(before, before.copy(0, 0, 10, 10)), QRegion(0, 0, 10, 10)) << "other sizes: all of it";

    // Bringing a zoomed copy up to date part by part gives the same as zooming the whole again.
    QImage zoomed;
    scaleWhole(before, 3, zoomed);
    for (const QRect& part : changed) scaleWholePart(after, 3, zoomed, part);
    QImage whole;
    scaleWhole(after, 3, whole);
    EXPECT_TRUE(zoomed == whole);
}

TEST(WholeZoom, LogicalSizeHoldsTheDevicePixels) {
    EXPECT_EQ(logicalSizeFor({640, 481}, 1.0), QSize(640, 481));
    EXPECT_EQ(logicalSizeFor({1280, 962}, 2.0), QSize(640, 481));
    EXPECT_EQ(logicalSizeFor({640, 481}, 1.25), QSize(512, 385));
    EXPECT_EQ(logicalSizeFor({1920, 1443}, 1.5), QSize(1280, 962));
}

// A click on the zoomed, centred frame names the frame's pixel under it; the black around names none.
TEST(SurfaceWidgetClicks, NameTheFramePixelUnderThePointer) {
    SurfaceWidget widget(kPlayScreen);
    widget.setZoom(2, false);
    widget.resize(1400, 1000);  // the frame at 2 times, 60 and 19 logical pixels in from the corner
    std::vector<QPoint> clicked;
    widget.onFrameClicked = [&](QPoint p) { clicked.push_back(p); };
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    const qreal ratio = widget.devicePixelRatioF();
    const QPointF origin((1400 * ratio - 1280) / 2 / ratio, (1000 * ratio - 962) / 2 / ratio);
    auto at = [&](QPointF framePixel) { return (origin + framePixel * 2 / ratio + QPointF(0.5, 0.5) / ratio).toPoint(); };
    EXPECT_EQ(widget.framePixelAt(origin), QPoint(0, 0));
    EXPECT_EQ(widget.framePixelAt(origin - QPointF(1, 1)), std::nullopt);
    EXPECT_EQ(widget.framePixelAt(origin + QPointF(1280, 962) / ratio), std::nullopt);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, at({215, 130}));
    QTest::mouseClick(&widget, Qt::RightButton, {}, at({10, 10}));
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(5, 5));  // on the black
    EXPECT_EQ(clicked, std::vector<QPoint>{QPoint(215, 130)});
}
