#pragma once

#include <functional>

#include <QColor>
#include <QLabel>
#include <QUrl>

namespace slidora {

// A label that lights up under the mouse and, when Executable, opens its caption
// as an address when pressed with any button.
class UrlLabel : public QLabel {
    Q_OBJECT
public:
    explicit UrlLabel(QWidget* parent = nullptr);
    explicit UrlLabel(const QString& caption, QWidget* parent = nullptr);

    bool Executable() const { return executable_; }
    void setExecutable(bool executable) { executable_ = executable; }

    bool HotTrack() const { return hotTrack_; }
    void setHotTrack(bool hotTrack);
    QColor HotColor() const { return hotColor_; }
    void setHotColor(const QColor& color);
    QColor PushedColor() const { return pushedColor_; }
    void setPushedColor(const QColor& color);

    QColor fontColor() const;
    void setFontColor(const QColor& color);

    // Opens an address; QDesktopServices::openUrl unless a test replaces it.
    // It only ever opens an address, it never runs a command.
    std::function<void(const QUrl&)> open;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool executable_ = false;
    bool hotTrack_ = true;
    QColor hotColor_{0, 255, 255};
    QColor pushedColor_{255, 0, 0};
    QColor savedColor_;
};

}  // namespace slidora
