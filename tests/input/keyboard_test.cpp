/*
 * Tests Keyboard at two levels. The KeyTable tests call keyStateOf and ChosenKeyCodes::fromNames
 * directly, without a window. The KeyboardTest fixture sends key events to a shown window or its
 * line edit and reads them back as held states, as the last tap, or through the two callbacks. Its
 * tests start with the window active, since losing activation clears both the held states and the
 * kept tap. The line edit also serves as a witness: its text or cursor changes when a key gets
 * past Keyboard.
 */
#include "platform/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace slidora {
namespace {

TEST(KeyTable, MapsCursorLettersAndKeypadButNotTheDigitRow) {
    struct Case {
        Qt::Key key;
        bool keypad;
        std::optional<KeyState> expected;
    };
    // A digit needs the keypad flag: Key_8 gives Up with it and nothing without. Cursor keys give
    // the same state either way, and the keypad's middle key, 5, gives none.
    const Case cases[] = {
        {Qt::Key_Up, false, KeyState::Up},       {Qt::Key_W, false, KeyState::Up},
        {Qt::Key_8, true, KeyState::Up},         {Qt::Key_Up, true, KeyState::Up},  // keypad 8, NumLock off
        {Qt::Key_Down, false, KeyState::Down},   {Qt::Key_S, false, KeyState::Down},
        {Qt::Key_2, true, KeyState::Down},       {Qt::Key_Down, true, KeyState::Down},
        {Qt::Key_Left, false, KeyState::Left},   {Qt::Key_A, false, KeyState::Left},
        {Qt::Key_4, true, KeyState::Left},       {Qt::Key_Left, true, KeyState::Left},
        {Qt::Key_Right, false, KeyState::Right}, {Qt::Key_D, false, KeyState::Right},
        {Qt::Key_6, true, KeyState::Right},      {Qt::Key_Right, true, KeyState::Right},
        {Qt::Key_8, false, std::nullopt},        {Qt::Key_2, false, std::nullopt},
        {Qt::Key_4, false, std::nullopt},        {Qt::Key_6, false, std::nullopt},
        {Qt::Key_5, true, std::nullopt},         {Qt::Key_Z, false, std::nullopt},
        {Qt::Key_Space, false, std::nullopt},    {Qt::Key_Return, false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyStateOf(c.key, c.keypad), c.expected) << QKeySequence(c.key).toString().toStdString()
                                                           << (c.keypad ? " keypad" : "");
}

// The diamond by place: XKB key codes 25, 38, 39, 40 are W, A, S, D on a US layout, and the same
// four keys under every other layout, whatever their letters.
TEST(KeyTable, TheDiamondGoesByPlaceOnAnyLayout) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    GTEST_SKIP() << "these are the key codes of X11 and Wayland";
#endif
    ChosenKeyCodes iUp;
    iUp.directions[0] = Qt::Key_I;
    struct Case {
        const char* layout;
        Qt::Key key;
        std::uint32_t scanCode;
        ChosenKeyCodes chosen;
        std::optional<KeyState> expected;
    };
    // A known place goes before the letter: Z at 25 gives Up, while W at 52 gives nothing, though
    // W with no place known would mean Up. Scan code 0 means the place is unknown, and then the
    // letters decide. A key chosen for up replaces place 25 but leaves the cursor key and the
    // other places working.
    const Case cases[] = {
        {"us", Qt::Key_W, 25, {}, KeyState::Up},
        {"us", Qt::Key_A, 38, {}, KeyState::Left},
        {"us", Qt::Key_S, 39, {}, KeyState::Down},
        {"us", Qt::Key_D, 40, {}, KeyState::Right},
        {"fr", Qt::Key_Z, 25, {}, KeyState::Up},
        {"fr", Qt::Key_Q, 38, {}, KeyState::Left},
        {"fr", Qt::Key_W, 52, {}, std::nullopt},  // W of AZERTY sits where Z is
        {"fr", Qt::Key_A, 24, {}, std::nullopt},  // and A where Q is
        {"dvorak", Qt::Key_Comma, 25, {}, KeyState::Up},
        {"dvorak", Qt::Key_O, 39, {}, KeyState::Down},
        {"dvorak", Qt::Key_E, 40, {}, KeyState::Right},
        {"dvorak", Qt::Key_S, 47, {}, std::nullopt},
        {"fr", Qt::Key_Up, 111, {}, KeyState::Up},
        {"no place known: the letters", Qt::Key_D, 0, {}, KeyState::Right},
        {"no place known: the letters", Qt::Key_Z, 0, {}, std::nullopt},
        {"up chosen", Qt::Key_I, 31, iUp, KeyState::Up},
        {"up chosen: its place no longer", Qt::Key_W, 25, iUp, std::nullopt},
        {"up chosen: the others stay", Qt::Key_A, 38, iUp, KeyState::Left},
        {"up chosen: the cursor key stays", Qt::Key_Up, 111, iUp, KeyState::Up},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyStateOf(c.key, false, c.scanCode, c.chosen), c.expected)
            << c.layout << ": " << QKeySequence(c.key).toString().toStdString() << " at " << c.scanCode;
}

TEST(KeyTable, ChosenKeysReadFromTheirNames) {
    // The first four names fill the directions, the last four the commands. A name that gives no
    // key leaves 0 in its own slot, so the names after it keep their positions.
    const ChosenKeyCodes codes = ChosenKeyCodes::fromNames({"I", "", "Left", "no such key", "U", "F1", "Space", "P"});
    EXPECT_EQ(codes.directions, (std::array<int, 4>{Qt::Key_I, 0, Qt::Key_Left, 0}));
    EXPECT_EQ(codes.commands, (std::array<int, 4>{Qt::Key_U, Qt::Key_F1, Qt::Key_Space, Qt::Key_P}));
}

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(200, 200);
        child = new QLineEdit(window.get());  // the focus usually sits in a child
        keyboard = new Keyboard(window.get());
        activate(window.get());
    }

    // ASSERT_TRUE returns from this function only. When a test body calls it and the wait fails,
    // the test is marked as failed but the body runs on.
    static void activate(QWidget* w) {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    bool down(KeyState s) const { return keyboard->isDown(s); }
    // Adds the bools as ints, so a count of 1 shows that no second state came on with the expected
    // one.
    int downCount() const {
        return down(KeyState::Up) + down(KeyState::Down) + down(KeyState::Left) + down(KeyState::Right);
    }

    // Builds the event by hand because QTest's key functions take no auto-repeat flag. The event
    // has no scan code, so the key alone decides. sendEvent delivers before it returns, so the
    // state can be checked straight after.
    static void sendKey(QWidget* to, QEvent::Type type, Qt::Key key, bool autoRepeat,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(to, &event);
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* child = nullptr;
    Keyboard* keyboard = nullptr;
};

TEST_F(KeyboardTest, KeysAreLevelsWhileHeld) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        KeyState state;
    };
    const Case cases[] = {
        {Qt::Key_Up, Qt::NoModifier, KeyState::Up},       {Qt::Key_S, Qt::NoModifier, KeyState::Down},
        {Qt::Key_4, Qt::KeypadModifier, KeyState::Left},   {Qt::Key_Right, Qt::KeypadModifier, KeyState::Right},
        {Qt::Key_W, Qt::ShiftModifier, KeyState::Up},      {Qt::Key_2, Qt::KeypadModifier, KeyState::Down},
    };
    for (const auto& c : cases) {
        QTest::keyPress(child, c.key, c.modifiers);
        EXPECT_TRUE(down(c.state)) << int(c.key);
        EXPECT_EQ(downCount(), 1) << int(c.key);
        QTest::keyRelease(child, c.key, c.modifiers);
        EXPECT_EQ(downCount(), 0) << int(c.key);
    }
    QTest::keyPress(child, Qt::Key_8);  // the digit row is not the keypad
    EXPECT_EQ(downCount(), 0);
    QTest::keyRelease(child, Qt::Key_8);
}

TEST_F(KeyboardTest, AStateStaysOnWhileAnyOfItsKeysIsHeld) {
    QTest::keyPress(child, Qt::Key_Left);
    QTest::keyPress(window.get(), Qt::Key_A);
    QTest::keyPress(child, Qt::Key_Up);
    // The left cursor key and A both stand for Left, so letting go of one leaves the other holding
    // it. A plain on/off flag per state would already drop Left here.
    QTest::keyRelease(child, Qt::Key_Left);
    EXPECT_TRUE(down(KeyState::Left));
    EXPECT_TRUE(down(KeyState::Up));
    QTest::keyRelease(window.get(), Qt::Key_A);
    EXPECT_FALSE(down(KeyState::Left));
    EXPECT_TRUE(down(KeyState::Up));
}

TEST_F(KeyboardTest, AutoRepeatIsIgnored) {
    sendKey(child, QEvent::KeyPress, Qt::Key_Down, true);
    EXPECT_FALSE(down(KeyState::Down)) << "a repeat is not a press";

    sendKey(child, QEvent::KeyPress, Qt::Key_Down, false);
    // X11 repeats a held key as release + press pairs, both marked as repeats.
    for (int i = 0; i < 3; ++i) {
        // If a release marked as a repeat were honoured, Down would go off and on again with each
        // pair although the key never came up.
        sendKey(child, QEvent::KeyRelease, Qt::Key_Down, true);
        EXPECT_TRUE(down(KeyState::Down));
        sendKey(child, QEvent::KeyPress, Qt::Key_Down, true);
    }
    sendKey(child, QEvent::KeyRelease, Qt::Key_Down, false);
    EXPECT_FALSE(down(KeyState::Down));
}

TEST_F(KeyboardTest, ForgetsEverythingWhenTheWindowLosesActivation) {
    QTest::keyPress(child, Qt::Key_Right);
    ASSERT_TRUE(down(KeyState::Right));

    QWidget other;
    other.resize(100, 100);
    // The child never gets a release for the right key, so only the loss of activation can clear
    // it.
    activate(&other);
    EXPECT_FALSE(keyboard->windowActive());
    EXPECT_FALSE(down(KeyState::Right));

    // Keys pressed in the other window never count, not even after coming back.
    QTest::keyPress(&other, Qt::Key_Up);
    activate(window.get());
    EXPECT_TRUE(keyboard->windowActive());
    EXPECT_EQ(downCount(), 0) << "the right key was released unseen; the up key was not ours";

    // An open menu keeps the window active but takes the keys: navigating it moves nothing.
    QWidget menu(window.get(), Qt::Popup);
    menu.resize(50, 50);
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyPress(&menu, Qt::Key_Down);
    // An active window is thus not enough for a press to count; it must also go to that window
    // rather than to a popup.
    EXPECT_TRUE(keyboard->windowActive());
    EXPECT_FALSE(down(KeyState::Down));
    QTest::keyRelease(&menu, Qt::Key_Down);
    menu.hide();

    // A release that lands in another window still lets go of the key.
    QTest::keyPress(child, Qt::Key_Left);
    ASSERT_TRUE(down(KeyState::Left));
    // Releases are taken from any window, unlike presses. Otherwise Left would stay on after the
    // key had come up.
    QTest::keyRelease(&other, Qt::Key_Left);
    EXPECT_FALSE(down(KeyState::Left));
}

// The direction keys move the hero and nothing else in the window (after Alt and Esc the menu bar
// holds the focus and would walk its titles with them); other keys, and an open menu, are untouched.
// Keys as the window system sends them: an AZERTY player's Z (at the place of W) moves up, and a
// chosen command key gives its command and goes no further.
TEST_F(KeyboardTest, KeysByPlaceAndChosenCommandKeys) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    GTEST_SKIP() << "these are the key codes of X11 and Wayland";
#endif
    // Unlike sendKey, this sets the scan code, and the text that the line edit would type if the
    // event reached it.
    auto send = [this](QEvent::Type type, Qt::Key key, quint32 scanCode, const QString& text) {
        QKeyEvent event(type, key, Qt::NoModifier, scanCode, 0, 0, text);
        return QApplication::sendEvent(child, &event);
    };
    send(QEvent::KeyPress, Qt::Key_Z, 25, QStringLiteral("z"));
    EXPECT_TRUE(down(KeyState::Up));
    EXPECT_EQ(child->text(), QString()) << "the key went no further";
    send(QEvent::KeyRelease, Qt::Key_Z, 25, QStringLiteral("z"));
    EXPECT_EQ(downCount(), 0);
    send(QEvent::KeyPress, Qt::Key_W, 52, QStringLiteral("w"));
    EXPECT_EQ(downCount(), 0);
    send(QEvent::KeyRelease, Qt::Key_W, 52, QStringLiteral("w"));
    EXPECT_EQ(child->text(), QStringLiteral("w")) << "not a direction: the key goes on as any other";
    // Emptied so that the text check at the end sees only what the command keys might have typed.
    child->clear();

    std::vector<KeyCommand> commands;
    keyboard->onCommand = [&](KeyCommand c) { commands.push_back(c); };
    keyboard->setChosenKeys(ChosenKeyCodes::fromNames({"", "", "", "", "U", "", "F5", ""}));
    send(QEvent::KeyPress, Qt::Key_F5, 71, {});
    send(QEvent::KeyRelease, Qt::Key_F5, 71, {});
    send(QEvent::KeyPress, Qt::Key_U, 30, QStringLiteral("u"));
    send(QEvent::KeyRelease, Qt::Key_U, 30, QStringLiteral("u"));
    // F5 sits in slot 6 and gives Retry, U in slot 4 gives Undo. The commands come in the order of
    // the presses, not of the slots, and one for each press.
    EXPECT_EQ(commands, (std::vector<KeyCommand>{KeyCommand::Retry, KeyCommand::Undo}));
    EXPECT_EQ(child->text(), QString());
    EXPECT_EQ(downCount(), 0);
}

// A tap during a slide is kept until asked for: the last one, once; a window left behind forgets it.
TEST_F(KeyboardTest, TheLastTapIsKeptUntilTaken) {
    EXPECT_EQ(keyboard->takePressed(), std::nullopt);
    QTest::keyClick(child, Qt::Key_Up);
    QTest::keyClick(child, Qt::Key_Left);
    // Left has already replaced Up, as only one tap is kept. If this repeat counted, Down would
    // replace Left in turn.
    sendKey(child, QEvent::KeyPress, Qt::Key_Down, true);  // a repeat is no tap
    EXPECT_EQ(downCount(), 0);
    EXPECT_EQ(keyboard->takePressed(), KeyState::Left);
    EXPECT_EQ(keyboard->takePressed(), std::nullopt);

    QTest::keyClick(child, Qt::Key_D);
    QWidget other;
    activate(&other);
    // The tap on D was never taken, so without the clearing this would give Right, and the hero
    // would move on a tap from before the switch.
    EXPECT_EQ(keyboard->takePressed(), std::nullopt);
}

TEST_F(KeyboardTest, DirectionKeysGoNoFurtherThanTheHero) {
    int pressed = 0;
    keyboard->onDirectionPressed = [&] { ++pressed; };
    child->setText(QStringLiteral("abc"));
    child->setFocus();
    // The cursor stands inside the text so that a step either way would show. At 0, a Left that
    // slipped through would change nothing.
    child->setCursorPosition(1);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_D, Qt::Key_A}) {
        QTest::keyClick(child, key);
        EXPECT_EQ(child->cursorPosition(), 1) << QKeySequence(key).toString().toStdString();
    }
    EXPECT_EQ(child->text(), QStringLiteral("abc"));
    EXPECT_EQ(pressed, 4);
    // End is no direction key, so it reaches the line edit and moves the cursor from 1 to 3. This
    // also proves that the edit was able to react all along.
    QTest::keyClick(child, Qt::Key_End);
    EXPECT_EQ(child->cursorPosition(), 3);
    EXPECT_EQ(pressed, 4);

    QMenu menu(window.get());
    menu.addAction(QStringLiteral("one"));
    QAction* two = menu.addAction(QStringLiteral("two"));
    // popup returns at once, while exec would wait until the menu was closed and the keys below
    // would never be sent.
    menu.popup(window->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Down);
    // The first Down selects "one" and the second "two", so the menu got both. The count stays at
    // the 4 clicks of the loop.
    EXPECT_EQ(menu.activeAction(), two);
    EXPECT_EQ(pressed, 4);
    menu.close();
}

}  // namespace
}  // namespace slidora
