/*
 * Checks how a UrlLabel reacts to the mouse and to its setters. One test plays short scripts of
 * letters, which send turns into Qt events, and compares the label's colour after each step and
 * the opened addresses at the end. The other reads the defaults, then counts paint events to tell
 * setters that change something from those that don't.
 */
#include "ui/url_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>

namespace slidora {
namespace {

const QColor kBlue(0, 0, 255), kAqua(0, 255, 255), kRed(255, 0, 0);

// sendEvent runs the label's handlers before it returns, so a step can be checked at once and the
// event may live on the stack. A letter without a case sends nothing.
void send(UrlLabel& label, char step) {
    // The label is resized to 200 by 16 before any step, so (2, 2) is on it and (-50, 300) is left
    // of and below it.
    const QPointF inside(2, 2), outside(-50, 300);
    switch (step) {
    case 'E': {  // the pointer enters
        QEnterEvent event(inside, inside, label.mapToGlobal(inside));
        QApplication::sendEvent(&label, &event);
        break;
    }
    case 'X': {  // the pointer leaves
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&label, &event);
        break;
    }
    case 'L':  // press with the left, right or middle button
    case 'R':
    case 'M': {
        const Qt::MouseButton button = step == 'L' ? Qt::LeftButton : step == 'R' ? Qt::RightButton : Qt::MiddleButton;
        QMouseEvent event(QEvent::MouseButtonPress, inside, label.mapToGlobal(inside), button, button, {});
        QApplication::sendEvent(&label, &event);
        break;
    }
    case 'u':  // release over the label
    case 'o': {  // release after dragging off it
        const QPointF at = step == 'u' ? inside : outside;
        // The release names the left button even after 'R' or 'M', so in "ERuMuX" the label must
        // go back to aqua whatever button was pressed.
        QMouseEvent event(QEvent::MouseButtonRelease, at, label.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(&label, &event);
        break;
    }
    }
}

TEST(URLLabel, ColoursFollowTheMouseAndPressOpensTheCaption) {
    const struct {
        const char* name;
        bool hotTrack, executable;
        const char* steps;
        // Needs an entry for each letter of steps, because the loop indexes it without a bounds
        // check: "ELo" has three.
        std::vector<QColor> colours;  // after each step
        int opened;
    } cases[] = {
        {"hover, click, leave", true, true, "ELuX", {kAqua, kRed, kAqua, kBlue}, 1},
        {"right and middle buttons open too", true, true, "ERuMuX", {kAqua, kRed, kAqua, kRed, kAqua, kBlue}, 2},
        {"drag off before releasing", true, true, "ELo", {kAqua, kRed, kBlue}, 1},
        {"without hot tracking the colour stays", false, true, "ELuX", {kBlue, kBlue, kBlue, kBlue}, 1},
        {"not executable only changes colour", true, false, "ELuX", {kAqua, kRed, kAqua, kBlue}, 0},
    };
    for (const auto& c : cases) {
        UrlLabel label(QStringLiteral("mailto:?subject=The%20Slidora"));
        label.setFontColor(kBlue);
        label.setHotTrack(c.hotTrack);
        label.setExecutable(c.executable);
        std::vector<QUrl> opened;
        label.open = [&](const QUrl& url) { opened.push_back(url); };
        label.resize(200, 16);
        for (std::size_t i = 0; c.steps[i] != '\0'; ++i) {
            send(label, c.steps[i]);
            EXPECT_EQ(label.fontColor(), c.colours[i]) << c.name << ", step " << i << " '" << c.steps[i] << "'";
        }
        // Counted after the whole script: "ELo" expects 1 although its release lands outside, so
        // the press alone has to open the address.
        ASSERT_EQ(static_cast<int>(opened.size()), c.opened) << c.name;
        for (const QUrl& url : opened) EXPECT_EQ(url, QUrl(QStringLiteral("mailto:?subject=The%20Slidora")));
    }
}

TEST(URLLabel, DefaultsAndRepaintOnlyOnChange) {
    UrlLabel label(QStringLiteral("file:///tmp/README.md"));
    EXPECT_TRUE(label.HotTrack());
    EXPECT_FALSE(label.Executable());
    EXPECT_EQ(label.HotColor(), kAqua);
    EXPECT_EQ(label.PushedColor(), kRed);
    EXPECT_NE(label.cursor().shape(), Qt::BlankCursor);

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            // False passes the event on, so the label still paints while being counted.
            return false;
        }
    } counter;
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    // Installed once the window is exposed, which keeps most of the first painting out of the
    // count.
    label.installEventFilter(&counter);
    // The order matters: the first three rows repeat the defaults, so they must run before the
    // rows that change them.
    const struct {
        const char* name;
        std::function<void()> set;
        bool repaints;
    } cases[] = {
        {"same hot colour", [&] { label.setHotColor(kAqua); }, false},
        {"same pushed colour", [&] { label.setPushedColor(kRed); }, false},
        {"same hot tracking", [&] { label.setHotTrack(true); }, false},
        {"new hot colour", [&] { label.setHotColor(Qt::green); }, true},
        {"new pushed colour", [&] { label.setPushedColor(Qt::magenta); }, true},
        {"hot tracking off", [&] { label.setHotTrack(false); }, true},
    };
    for (const auto& c : cases) {
        // Flushes paints still pending from the previous row, so those counted below belong to
        // this setter.
        QApplication::processEvents();
        counter.paints = 0;
        c.set();
        QApplication::processEvents();
        // Qt may merge several updates into one paint, so the test asks whether there was a paint,
        // not how many.
        EXPECT_EQ(counter.paints > 0, c.repaints) << c.name;
    }
}

}  // namespace
}  // namespace slidora
