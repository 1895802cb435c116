#include "platform/joystick.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/sound.h"
#include "virtual_stick.h"

namespace slidora {
namespace {

using testing::VirtualStick;

TEST(AxisScale, FiftyPercentDeadZoneThenLinearToFour) {
    struct Case {
        int raw;
        int expected;
    };
    const Case cases[] = {
        {0, 0},
        {1, 0},
        {16383, 0},        // the dead zone: inner half of the half travel
        {16384, 0},        // just outside: still rounds to 0
        {18431, 0},        // 56.25 % of the half travel is where 1 starts
        {18432, 1},
        {22527, 1},        // 68.75 %: 2 starts, the first reading that moves the hero
        {22528, 2},
        {26623, 2},
        {26624, 3},
        {30719, 3},
        {30720, 4},
        {32767, 4},
        {-16384, 0},
        {-18432, -1},
        {-22528, -2},
        {-32767, -4},
        {-32768, -4},      // the extra negative step is full deflection, not more
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaleAxis(static_cast<std::int16_t>(c.raw)), c.expected) << "raw " << c.raw;
}

TEST(AxisScale, IsSymmetricAndMonotonic) {
    int previous = scaleAxis(0);
    for (int raw = 0; raw <= 32767; ++raw) {
        const int v = scaleAxis(static_cast<std::int16_t>(raw));
        ASSERT_EQ(scaleAxis(static_cast<std::int16_t>(-raw)), -v) << raw;
        ASSERT_GE(v, previous) << raw;
        ASSERT_LE(v - previous, 1) << raw;
        previous = v;
    }
}

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        joystick.update();
        if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real joystick is attached; these tests need none";
    }
    Joystick joystick;
};

TEST_F(JoystickTest, ReadsTheAxesThroughSdl) {
    VirtualStick stick;
    ASSERT_TRUE(stick.ok()) << SDL_GetError();
    struct Case {
        std::int16_t x, y;
        int expectedX, expectedY;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {32767, -32768, 4, -4},
        {22528, 18431, 2, 0},
        {-22528, -18432, -2, -1},
        {-32768, 32767, -4, 4},
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        stick.setAxes(c.x, c.y);
        joystick.update();
        EXPECT_TRUE(joystick.attached());
        EXPECT_EQ(joystick.x(), c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(joystick.y(), c.expectedY) << c.x << "," << c.y;
    }
}

TEST_F(JoystickTest, FollowsAStickPluggedInAndPulledOut) {
    EXPECT_FALSE(joystick.attached());
    EXPECT_EQ(joystick.x(), 0);
    joystick.start("壁に衝突");  // nothing to pulse: must simply do nothing

    auto stick = std::make_unique<VirtualStick>();
    ASSERT_TRUE(stick->ok()) << SDL_GetError();
    stick->setAxes(-32768, 0);
    joystick.update();
    ASSERT_TRUE(joystick.attached());
    EXPECT_EQ(joystick.x(), -4);

    stick.reset();  // pulled out while pushed: the axes must not stay stuck
    joystick.update();
    EXPECT_FALSE(joystick.attached());
    EXPECT_EQ(joystick.x(), 0);
    joystick.start("ゲームオーバー");

    VirtualStick again;
    ASSERT_TRUE(again.ok()) << SDL_GetError();
    again.setAxes(0, 32767);
    joystick.update();
    ASSERT_TRUE(joystick.attached());
    EXPECT_EQ(joystick.y(), 4);
}

TEST_F(JoystickTest, DisabledReadsCentredUntilEnabledAgain) {
    VirtualStick stick;
    ASSERT_TRUE(stick.ok()) << SDL_GetError();
    stick.setAxes(32767, 32767);
    joystick.setJoystickEnabled(false);
    joystick.update();
    EXPECT_FALSE(joystick.attached());
    EXPECT_EQ(joystick.x(), 0);
    EXPECT_EQ(joystick.y(), 0);

    joystick.setJoystickEnabled(true);
    joystick.update();
    EXPECT_TRUE(joystick.attached());
    EXPECT_EQ(joystick.x(), 4);
    EXPECT_EQ(joystick.y(), 4);
}

TEST_F(JoystickTest, PulsesOnlyWhenEnabledWithForceFeedbackOn) {
    struct Case {
        bool enabled, forceFeedback;
        const char* effect;
        bool felt;
    };
    const Case cases[] = {
        {true, true, "壁に衝突", true},
        {true, true, "ゲームオーバー", true},
        {true, false, "壁に衝突", false},
        {false, true, "ゲームオーバー", false},
        {false, false, "壁に衝突", false},
        {true, true, "no such effect", false},
    };
    for (const auto& c : cases) {
        VirtualStick stick;  // fresh, so no rumble is still running from the last case
        ASSERT_TRUE(stick.ok()) << SDL_GetError();
        joystick.setJoystickEnabled(c.enabled);
        joystick.setForceFeedback(c.forceFeedback);
        joystick.update();
        joystick.start(c.effect);
        const std::string what = std::string(c.effect) + (c.enabled ? " enabled" : " disabled") +
                                 (c.forceFeedback ? " ff on" : " ff off");
        EXPECT_EQ(stick.rumbles > 0, c.felt) << what;
        if (c.felt) {
            EXPECT_GT(stick.lastLow, 0) << what;
            EXPECT_GT(stick.lastHigh, 0) << what;
        }
        stick.detach();
        joystick.update();
        joystick.setJoystickEnabled(true);
        joystick.setForceFeedback(true);
    }
}

// A pad SDL knows: the d-pad and the left stick move, the buttons give their commands once per press.
TEST_F(JoystickTest, APadMovesByDpadOrLeftStickAndItsButtonsGiveCommands) {
    VirtualStick pad(VirtualStick::Pad);
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    joystick.update();
    ASSERT_TRUE(joystick.attached());
    ASSERT_TRUE(joystick.isPad());

    const struct {
        VirtualStick::Button button;
        int x, y;
    } dpad[] = {{VirtualStick::DpadUp, 0, -4}, {VirtualStick::DpadDown, 0, 4},
                {VirtualStick::DpadLeft, -4, 0}, {VirtualStick::DpadRight, 4, 0}};
    for (const auto& d : dpad) {
        pad.setButton(d.button, true);
        joystick.update();
        EXPECT_EQ(std::pair(joystick.x(), joystick.y()), std::pair(d.x, d.y)) << "d-pad " << d.button;
        pad.setButton(d.button, false);
    }
    joystick.update();
    EXPECT_EQ(std::pair(joystick.x(), joystick.y()), std::pair(0, 0));
    pad.setAxes(-32768, 22528);  // the left stick, with the dead zone of any stick
    joystick.update();
    EXPECT_EQ(std::pair(joystick.x(), joystick.y()), std::pair(-4, 2));
    pad.setAxes(0, 0);
    EXPECT_TRUE(joystick.takeCommands().empty());

    using B = VirtualStick::Button;
    for (const B b : {B::A, B::B, B::X, B::Y, B::Start, B::Back, B::A}) {
        pad.setButton(b, true);
        joystick.update();
        pad.setButton(b, false);
        joystick.update();
    }
    pad.setButton(B::Y, true);  // held over several updates: one press
    for (int i = 0; i < 3; ++i) joystick.update();
    pad.setButton(B::Y, false);
    joystick.update();
    EXPECT_EQ(joystick.takeCommands(),
              (std::vector<PadCommand>{PadCommand::Confirm, PadCommand::Undo, PadCommand::Hint, PadCommand::Retry,
                                       PadCommand::Pause, PadCommand::StageList, PadCommand::Confirm, PadCommand::Retry}));
    EXPECT_TRUE(joystick.takeCommands().empty());
}

// Plugged in after the game started, pulled out, another one in: each is read by its own kind.
TEST_F(JoystickTest, PadsAndSticksComeAndGo) {
    auto pad = std::make_unique<VirtualStick>(VirtualStick::Pad);
    ASSERT_TRUE(pad->ok()) << SDL_GetError();
    pad->setButton(VirtualStick::DpadRight, true);
    joystick.update();
    ASSERT_TRUE(joystick.isPad());
    EXPECT_EQ(joystick.x(), 4);
    pad.reset();
    joystick.update();
    EXPECT_FALSE(joystick.attached());
    EXPECT_EQ(joystick.x(), 0);

    VirtualStick stick;  // no layout known: its first two axes, as always
    ASSERT_TRUE(stick.ok()) << SDL_GetError();
    stick.setAxes(0, -32768);
    joystick.update();
    ASSERT_TRUE(joystick.attached());
    EXPECT_FALSE(joystick.isPad());
    EXPECT_EQ(joystick.y(), -4);
    EXPECT_TRUE(joystick.takeCommands().empty());
}

TEST_F(JoystickTest, ChoosingTheJoystickWithNoneAttachedIsToldOnce) {
    joystick.setJoystickEnabled(false);
    joystick.setJoystickEnabled(true);
    EXPECT_FALSE(joystick.takeNoneAttachedNotice()) << "not before the device was looked for";
    joystick.update();
    EXPECT_TRUE(joystick.takeNoneAttachedNotice());
    joystick.update();
    EXPECT_FALSE(joystick.takeNoneAttachedNotice()) << "once";

    // Chosen again with one attached: nothing to tell.
    VirtualStick pad(VirtualStick::Pad);
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    joystick.setJoystickEnabled(false);
    joystick.setJoystickEnabled(true);
    joystick.update();
    EXPECT_FALSE(joystick.takeNoneAttachedNotice());
}

// Both effects rumble a pad that can.
TEST_F(JoystickTest, APadRumblesForBothEffects) {
    for (const char* effect : {"壁に衝突", "ゲームオーバー"}) {
        VirtualStick pad(VirtualStick::Pad);
        ASSERT_TRUE(pad.ok()) << SDL_GetError();
        joystick.update();
        ASSERT_TRUE(joystick.isPad());
        joystick.start(effect);
        EXPECT_GT(pad.rumbles, 0) << effect;
        pad.detach();
        joystick.update();
    }
}

// With the devices open, a terminating signal (a logout, kill) still ends the program: SDL would
// otherwise catch it as a quit request nobody reads, and the game would outlive its session.
TEST(DeviceSignals, TerminationStillEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Joystick stick;
            WaveList sounds;
            std::raise(SIGTERM);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace slidora
