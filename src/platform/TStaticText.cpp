/*
 * Keeps a control as large as its one-line caption plus a margin. A new caption resizes it
 * directly, a new font by way of changeEvent. Measuring and painting share kTextFlags, so the size
 * fits what is drawn.
 */
#include "platform/TStaticText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace trovanka {

namespace {
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
}

TStaticText::TStaticText(QWidget* parent, int left, int top, const QString& caption) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    move(left, top);
    setCaption(caption);
}

void TStaticText::setCaption(const QString& caption) {
    caption_ = caption;
    adjustBounds();
    update();
}

void TStaticText::setBold(bool bold) {
    if (font().bold() == bold) return;
    QFont changed = font();
    changed.setBold(bold);
    // Qt answers a changed font with a FontChange event, and changeEvent then resizes and
    // repaints, so nothing more is done here.
    setFont(changed);
}

QSize TStaticText::textSize() const {
    return fontMetrics().size(kTextFlags, caption_);
}

void TStaticText::adjustBounds() {
    // The margin counts on both sides, and paintEvent takes it off again: a 40 x 13 text gives a
    // 44 x 17 control.
    resize(textSize() + QSize(2 * kMargin, 2 * kMargin));
}

void TStaticText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin), kTextFlags, caption_);
}

void TStaticText::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit mouseMoved(shiftState(*event), at.x(), at.y());
}

void TStaticText::changeEvent(QEvent* event) {
    // A new font, of its own or from the parent, changes the caption's size.
    if (event->type() == QEvent::FontChange) {
        adjustBounds();
        update();
    }
    QWidget::changeEvent(event);
}

}  // namespace trovanka
