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

TURLLabel::TURLLabel(QWidget* parent) : TURLLabel(QString(), parent) {}

TURLLabel::TURLLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    setTextFormat(Qt::PlainText);
    setCursor(handPointCursor());
    savedColor_ = fontColor();
}

void TURLLabel::setHotTrack(bool hotTrack) {
    if (hotTrack == hotTrack_) return;
    hotTrack_ = hotTrack;
    update();
}

void TURLLabel::setHotColor(const QColor& color) {
    if (color == hotColor_) return;
    hotColor_ = color;
    update();
}

void TURLLabel::setPushedColor(const QColor& color) {
    if (color == pushedColor_) return;
    pushedColor_ = color;
    update();
}

QColor TURLLabel::fontColor() const { return palette().color(QPalette::WindowText); }

void TURLLabel::setFontColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TURLLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    if (!hotTrack_) return;
    savedColor_ = fontColor();
    setFontColor(hotColor_);
    update();
}

void TURLLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (!hotTrack_) return;
    setFontColor(savedColor_);
    update();
}

void TURLLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    event->accept();  // keeps the mouse grab, so the release comes here too
    if (hotTrack_) {
        setFontColor(pushedColor_);
        update();
    }
    // Opened at the press, whichever button, before the release.
    if (executable_ && open) open(QUrl(text()));
}

void TURLLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    event->accept();
    if (!hotTrack_) return;
    // Released off the label (dragged away): back to the normal colour.
    const bool inside = rect().contains(event->position().toPoint());
    setFontColor(inside ? hotColor_ : savedColor_);
    update();
}

}  // namespace slidora
