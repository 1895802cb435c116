#pragma once

#include <QPushButton>
#include <QString>

namespace slidora {

// A button that takes the next key pressed on it as its key: click, then press the key. Esc gives up,
// Backspace or Delete goes back to the game's own key. The key is kept by its portable name.
class KeyCaptureButton : public QPushButton {
    Q_OBJECT
public:
    // ownKey: what the game's own key is called, shown while no other key is chosen.
    KeyCaptureButton(QString ownKey, QWidget* parent = nullptr);

    // Empty for the game's own key.
    QString keyName() const { return keyName_; }
    void setKeyName(const QString& name);
    bool capturing() const { return capturing_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void startCapture();
    void showKey();

    QString ownKey_, keyName_;
    bool capturing_ = false;
};

}  // namespace slidora
