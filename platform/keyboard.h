#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace slidora {

// The keyboard's direction states, in the order of the key table.
enum class KeyState { Up, Down, Left, Right };

// The key table: which state a key drives, if any. keypad: the key came from the
// numeric keypad. Keypad 8/2/4/6 arrive as digits with NumLock on and as cursor keys
// with it off; the digits of the main row drive nothing.
std::optional<KeyState> keyStateOf(int qtKey, bool keypad);

// The commands a player may give a key of their own besides the menus' keys.
enum class KeyCommand { Undo, Hint, Retry, Pause };

// Keys chosen in place of the game's own: the four directions (in KeyState order), then the
// commands (in KeyCommand order), each a Qt key or 0 for the game's own.
struct ChosenKeyCodes {
    std::array<int, 4> directions{};
    std::array<int, 4> commands{};
    // From the keys' portable names ("Z", "Up", "F5"); a name that names no single key is the game's own.
    static ChosenKeyCodes fromNames(const std::array<std::string, 8>& names);
};

// The diamond by its place on the keyboard: W, A, S and D of a US layout are the same four keys on
// any layout (Z Q S D on AZERTY, comma A O E on Dvorak). nativeScanCode 0 (not known) falls back
// to the letters; a direction with a chosen key is driven by that key instead, with the cursor keys
// and the keypad as always.
std::optional<KeyState> keyStateOf(int qtKey, bool keypad, std::uint32_t nativeScanCode,
                                   const ChosenKeyCodes& chosen = {});

// Which direction keys are held down, as levels (not presses). Watches the key events of
// the whole application but only presses aimed at the main window count; every key reads
// released while the main window is not the active window, and all are forgotten when it
// loses activation, so keys pressed elsewhere never move the hero. The direction keys aimed at the
// main window go no further (the menu bar would take them while it has the focus); an open menu, a
// window of its own, still gets them.
class Keyboard : public QObject {
    Q_OBJECT
public:
    explicit Keyboard(QWidget* window);
    ~Keyboard() override;

    bool isDown(KeyState state) const;
    bool windowActive() const;

    // Called when a direction key goes down for the main window: input comes as events, nobody polls.
    std::function<void()> onDirectionPressed;
    // Called when a chosen command key goes down for the main window; the key goes no further.
    std::function<void(KeyCommand)> onCommand;

    void setChosenKeys(const ChosenKeyCodes& chosen) { chosen_ = chosen; }

    // The direction last pressed for the main window since the last call, held or not: a tap made
    // during a slide is played once the slide ends (one press kept, the last). Forgotten with the
    // held keys when the window loses activation.
    std::optional<KeyState> takePressed() { return std::exchange(pressed_, std::nullopt); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    // Held keys by their identity (scan code, or key and keypad flag), so a release is
    // matched to its press even if NumLock changed in between.
    std::map<std::uint64_t, KeyState> held_;
    ChosenKeyCodes chosen_;
    std::optional<KeyState> pressed_;
};

}  // namespace slidora
