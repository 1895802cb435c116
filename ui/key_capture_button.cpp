#include "ui/key_capture_button.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace slidora {

KeyCaptureButton::KeyCaptureButton(QString ownKey, QWidget* parent) : QPushButton(parent), ownKey_(std::move(ownKey)) {
    connect(this, &QPushButton::clicked, this, &KeyCaptureButton::startCapture);
    showKey();
}

void KeyCaptureButton::setKeyName(const QString& name) {
    // A name the key table cannot read back is no key: the game's own stays.
    const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
    keyName_ = sequence.count() == 1 ? sequence.toString(QKeySequence::PortableText) : QString();
    capturing_ = false;
    showKey();
}

void KeyCaptureButton::startCapture() {
    capturing_ = true;
    setText(tr("キーを押す…"));
}

void KeyCaptureButton::showKey() {
    setText(keyName_.isEmpty() ? ownKey_ : QKeySequence::fromString(keyName_, QKeySequence::PortableText).toString(QKeySequence::NativeText));
}

void KeyCaptureButton::keyPressEvent(QKeyEvent* event) {
    if (!capturing_) {
        QPushButton::keyPressEvent(event);
        return;
    }
    event->accept();
    switch (event->key()) {
    case Qt::Key_Escape:
        capturing_ = false;
        showKey();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        setKeyName({});
        return;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_unknown:
        return;  // a modifier alone is no key: wait for one
    default:
        // The key alone: the game reads keys as held levels, with no modifiers.
        setKeyName(QKeySequence(event->key()).toString(QKeySequence::PortableText));
    }
}

void KeyCaptureButton::focusOutEvent(QFocusEvent* event) {
    if (capturing_) {
        capturing_ = false;
        showKey();
    }
    QPushButton::focusOutEvent(event);
}

}  // namespace slidora
