#include "platform/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace slidora {
namespace {

std::uint64_t identityOf(const QKeyEvent& e) {
    if (e.nativeScanCode() != 0) return (std::uint64_t{1} << 40) | e.nativeScanCode();
    const bool keypad = e.modifiers().testFlag(Qt::KeypadModifier);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(e.key())) << 1) | (keypad ? 1u : 0u);
}

// The native scan codes of the W, A, S and D places, in KeyState order (Up, Down, Left, Right):
// set 1 scan codes on Windows, XKB key codes under X11 and Wayland. Elsewhere (macOS) the letters count.
#if defined(Q_OS_WIN)
constexpr std::array<std::uint32_t, 4> kDiamondPlaces = {0x11, 0x1F, 0x1E, 0x20};
#elif defined(Q_OS_MACOS)
constexpr std::array<std::uint32_t, 4> kDiamondPlaces = {};
#else
constexpr std::array<std::uint32_t, 4> kDiamondPlaces = {25, 39, 38, 40};
#endif
constexpr int kDiamondLetters[4] = {Qt::Key_W, Qt::Key_S, Qt::Key_A, Qt::Key_D};

bool placesKnown(std::uint32_t nativeScanCode) { return nativeScanCode != 0 && kDiamondPlaces[0] != 0; }

}  // namespace

ChosenKeyCodes ChosenKeyCodes::fromNames(const std::array<std::string, 8>& names) {
    ChosenKeyCodes codes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(names[i]), QKeySequence::PortableText);
        const int key = sequence.count() == 1 ? sequence[0].key() : 0;
        (i < 4 ? codes.directions[i] : codes.commands[i - 4]) = key == Qt::Key_unknown ? 0 : key;
    }
    return codes;
}

std::optional<KeyState> keyStateOf(int qtKey, bool keypad, std::uint32_t nativeScanCode, const ChosenKeyCodes& chosen) {
    if (!keypad)
        for (int d = 0; d < 4; ++d)
            if (chosen.directions[d] != 0 && chosen.directions[d] == qtKey) return static_cast<KeyState>(d);
    for (int d = 0; d < 4 && !keypad; ++d) {
        const bool diamondKey = placesKnown(nativeScanCode) ? nativeScanCode == kDiamondPlaces[d] : qtKey == kDiamondLetters[d];
        // A direction with a key of its own is no longer driven from the diamond.
        if (diamondKey) return chosen.directions[d] == 0 ? std::optional(static_cast<KeyState>(d)) : std::nullopt;
    }
    // The letters themselves count only where the places are not known (they were taken above).
    for (const int letter : kDiamondLetters)
        if (qtKey == letter) return std::nullopt;
    return keyStateOf(qtKey, keypad);
}

std::optional<KeyState> keyStateOf(int qtKey, bool keypad) {
    switch (qtKey) {
    case Qt::Key_Up:
    case Qt::Key_W:
        return KeyState::Up;
    case Qt::Key_Down:
    case Qt::Key_S:
        return KeyState::Down;
    case Qt::Key_Left:
    case Qt::Key_A:
        return KeyState::Left;
    case Qt::Key_Right:
    case Qt::Key_D:
        return KeyState::Right;
    case Qt::Key_8:
        if (keypad) return KeyState::Up;
        break;
    case Qt::Key_2:
        if (keypad) return KeyState::Down;
        break;
    case Qt::Key_4:
        if (keypad) return KeyState::Left;
        break;
    case Qt::Key_6:
        if (keypad) return KeyState::Right;
        break;
    default:
        break;
    }
    return std::nullopt;
}

Keyboard::Keyboard(QWidget* window) : QObject(window), window_(window) {
    qApp->installEventFilter(this);
}

Keyboard::~Keyboard() {
    if (qApp) qApp->removeEventFilter(this);
}

bool Keyboard::windowActive() const { return window_ && window_->isActiveWindow(); }

bool Keyboard::isDown(KeyState state) const {
    if (!windowActive()) return false;
    for (const auto& [identity, held] : held_)
        if (held == state) return true;
    return false;
}

bool Keyboard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!windowActive()) break;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != window_) break;  // a dialog, a menu that is open, another window
        const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
        if (!keypad && onCommand)
            for (int c = 0; c < 4; ++c)
                if (chosen_.commands[c] != 0 && chosen_.commands[c] == key->key()) {
                    if (!key->isAutoRepeat()) onCommand(static_cast<KeyCommand>(c));
                    return true;
                }
        const auto state = keyStateOf(key->key(), keypad, key->nativeScanCode(), chosen_);
        if (!state) break;
        if (!key->isAutoRepeat()) {
            held_[identityOf(*key)] = *state;
            pressed_ = *state;
            if (onDirectionPressed) onDirectionPressed();
        }
        // The direction keys move the hero and nothing else: after Alt and Esc the menu bar keeps
        // the focus, and would walk its titles or open a menu with them.
        return true;
    }
    case QEvent::KeyRelease: {
        // Releases count wherever they land (a menu popup may hold the focus meanwhile).
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) held_.erase(identityOf(*key));
        break;
    }
    case QEvent::WindowDeactivate:
        if (watched == window_) {
            held_.clear();
            pressed_.reset();
        }
        break;
    default:
        break;
    }
    return false;  // only watching: the keys still reach the menus and widgets
}

}  // namespace slidora
