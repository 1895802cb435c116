#include "platform/keyboard.h"

#include <QApplication>
#include <QKeyEvent>

namespace slidora {
namespace {

std::uint64_t identityOf(const QKeyEvent& e) {
    if (e.nativeScanCode() != 0) return (std::uint64_t{1} << 40) | e.nativeScanCode();
    const bool keypad = e.modifiers().testFlag(Qt::KeypadModifier);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(e.key())) << 1) | (keypad ? 1u : 0u);
}

}  // namespace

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
        const auto state = keyStateOf(key->key(), key->modifiers().testFlag(Qt::KeypadModifier));
        if (!state) break;
        if (!key->isAutoRepeat()) {
            held_[identityOf(*key)] = *state;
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
        if (watched == window_) held_.clear();
        break;
    default:
        break;
    }
    return false;  // only watching: the keys still reach the menus and widgets
}

}  // namespace slidora
