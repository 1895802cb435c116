#include "ui/url_label.h"

#include <QCursor>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>

namespace slidora {
namespace {

// The pointing hand, hot spot at the tip of the finger; the arrow if it is missing.
QCursor handPointCursor() {
    const QPixmap picture(QStringLiteral(":/cursors/handpoint.png"));
    if (picture.isNull()) return QCursor(Qt::ArrowCursor);
    return QCursor(picture, 7, 1);
}

}  // namespace

UrlLabel::UrlLabel(QWidget* parent) : UrlLabel(QString(), parent) {}

UrlLabel::UrlLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    setTextFormat(Qt::PlainText);
    setCursor(handPointCursor());
    savedColor_ = fontColor();
}

void UrlLabel::setHotTrack(bool hotTrack) {
    if (hotTrack == hotTrack_) return;
    hotTrack_ = hotTrack;
    update();
}

void UrlLabel::setHotColor(const QColor& color) {
    if (color == hotColor_) return;
    hotColor_ = color;
    update();
}

void UrlLabel::setPushedColor(const QColor& color) {
    if (color == pushedColor_) return;
    pushedColor_ = color;
    update();
}

QColor UrlLabel::fontColor() const { return palette().color(QPalette::WindowText); }

void UrlLabel::setFontColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void UrlLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    if (!hotTrack_) return;
    savedColor_ = fontColor();
    setFontColor(hotColor_);
    update();
}

void UrlLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (!hotTrack_) return;
    setFontColor(savedColor_);
    update();
}

void UrlLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    event->accept();  // keeps the mouse grab, so the release comes here too
    if (hotTrack_) {
        setFontColor(pushedColor_);
        update();
    }
    // Opened at the press, whichever button, before the release.
    if (executable_ && open) open(QUrl(text()));
}

void UrlLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    event->accept();
    if (!hotTrack_) return;
    // Released off the label (dragged away): back to the normal colour.
    const bool inside = rect().contains(event->position().toPoint());
    setFontColor(inside ? hotColor_ : savedColor_);
    update();
}

}  // namespace slidora
