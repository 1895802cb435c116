/*
 * Checks how the chosen device, the held keys and the stick axes become one direction. The table
 * test feeds plain values to readDirection and starts each case from dirWaiting, so a different
 * result can only come from the inputs. A second test starts from dirRight, to show that an idle
 * read leaves the direction standing. The last one goes through pollDirection with a shown window,
 * a Keyboard and a Joystick reading a virtual stick, and that window must be active before keys or
 * axes count.
 */
#include "app/direction_input.h"

#include <QTest>
#include <QWidget>

#include <SDL.h>

#include <gtest/gtest.h>

#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "virtual_stick.h"

namespace slidora {
namespace {

// The axes are in the scaled units of Joystick, -4 to 4, where 2 is the first push that counts.
// The choice is narrowed to 8 bits by the test, so a row must stay within 0 to 255.
struct DirectionCase {
    const char* what;
    int joystickChoice;
    DirectionKeys keys;
    StickAxes axes;
    std::int32_t expected;
};

// keys: up, down, left, right
const DirectionCase kCases[] = {
    {"nothing held", 0, {}, {}, dirWaiting},
    {"up", 0, {true, false, false, false}, {}, dirUp},
    {"down", 0, {false, true, false, false}, {}, dirDown},
    {"left", 0, {false, false, true, false}, {}, dirLeft},
    {"right", 0, {false, false, false, true}, {}, dirRight},
    {"left and right: left wins", 0, {false, false, true, true}, {}, dirLeft},
    {"up and down: down wins", 0, {true, true, false, false}, {}, dirDown},
    {"up and left: left wins", 0, {true, false, true, false}, {}, dirLeft},
    {"down and right: right wins", 0, {false, true, false, true}, {}, dirRight},
    {"all four: left wins", 0, {true, true, true, true}, {}, dirLeft},
    {"keyboard chosen: stick ignored", 0, {}, {-4, -4}, dirWaiting},
    {"stick centred", 1, {}, {0, 0}, dirWaiting},
    {"stick +1 on X is centred", 1, {}, {1, 0}, dirWaiting},
    {"stick -1 on both is centred", 1, {}, {-1, -1}, dirWaiting},
    {"stick +2 on X: right", 1, {}, {2, 0}, dirRight},
    {"stick -2 on X: left", 1, {}, {-2, 0}, dirLeft},
    {"stick +2 on Y: down", 1, {}, {0, 2}, dirDown},
    {"stick -4 on Y: up", 1, {}, {0, -4}, dirUp},
    {"stick fully up and left: up", 1, {}, {-4, -4}, dirUp},
    {"stick down and right: down", 1, {}, {3, 2}, dirDown},
    {"stick right, Y +1: right", 1, {}, {4, 1}, dirRight},
    {"joystick chosen: the keys still move", 1, {true, true, true, true}, {}, dirLeft},
    {"joystick chosen: a pushed stick wins over the keys", 1, {false, false, true, false}, {0, 3}, dirDown},
    {"other choice reads no keys", 2, {true, false, false, false}, {}, dirWaiting},
    {"other choice reads no stick", 2, {}, {4, 0}, dirWaiting},
    {"choice 255 reads nothing", 255, {false, false, true, false}, {-4, 0}, dirWaiting},
};

TEST(DirectionInput, MapsKeysAndStickByTheChosenDevice) {
    for (const auto& c : kCases) {
        GameState state;
        SettingChoices choices;
        state.Direction = dirWaiting;
        choices.JoystickChoice = static_cast<std::uint8_t>(c.joystickChoice);
        EXPECT_EQ(readDirection(state, choices, c.keys, c.axes), c.expected) << c.what;
    }
}

TEST(DirectionInput, NothingReadKeepsTheCurrentDirection) {
    // The flow sets -1 before polling, but the poll itself only ever overwrites.
    GameState state;
    SettingChoices choices;
    state.Direction = dirRight;
    choices.JoystickChoice = 0;
    EXPECT_EQ(readDirection(state, choices, {}, {}), dirRight);
    choices.JoystickChoice = 1;
    // Both axes are off zero but short of 2, so the stick counts as centred and dirRight stays.
    EXPECT_EQ(readDirection(state, choices, {}, {1, -1}), dirRight);
}

TEST(DirectionPoll, ReadsTheChosenDeviceOnlyWhileTheWindowIsActive) {
    QWidget window;
    window.resize(100, 100);
    auto* keyboard = new Keyboard(&window);
    Joystick joystick;
    joystick.update();
    if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real joystick is attached; this test needs none";
    testing::VirtualStick stick;
    ASSERT_TRUE(stick.ok()) << SDL_GetError();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    GameState state;
    SettingChoices choices;
    state.Direction = dirWaiting;
    // The key says left and the stick says up, so the answer tells which device was read. Neither
    // is let go for the rest of the test.
    QTest::keyPress(&window, Qt::Key_A);
    stick.setAxes(0, -32768);
    choices.JoystickChoice = 0;
    EXPECT_EQ(pollDirection(state, choices, *keyboard, joystick), dirLeft);
    choices.JoystickChoice = 1;
    // A is still held, so up also shows that a pushed stick goes before the keys.
    EXPECT_EQ(pollDirection(state, choices, *keyboard, joystick), dirUp);

    // Held keys and a pushed stick both read idle while another window is in front.
    QWidget other;
    other.show();
    other.activateWindow();
    // Activation arrives through the event loop; polled too soon, the first window could still be
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    for (int choice : {0, 1}) {
        choices.JoystickChoice = static_cast<std::uint8_t>(choice);
        EXPECT_EQ(pollDirection(state, choices, *keyboard, joystick), dirWaiting) << "choice " << choice;
    }
}

}  // namespace
}  // namespace slidora
