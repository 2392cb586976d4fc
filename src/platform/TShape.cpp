/*
 * Paints a filled circle that follows the control's size, because circleRect is worked out anew at
 * each paint.
 */
#include "platform/TShape.h"

#include <QPainter>
#include <algorithm>

namespace trovanka {

TShape::TShape(QWidget* parent, int left, int top, int width, int height)
    : QWidget(parent), brush_(palette().color(QPalette::Button)) {
    setFocusPolicy(Qt::NoFocus);
    setGeometry(left, top, width, height);
}

void TShape::setBrushColor(const QColor& color) {
    if (brush_ == color) return;
    brush_ = color;
    update();
}

QRect TShape::circleRect() const {
    const int diameter = std::min(width(), height());
    // A 30 x 20 control gives a diameter of 20 at (5, 0); an odd remainder leaves its spare pixel
    // on the right or below.
    return QRect((width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter);
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush_);
    painter.drawEllipse(circleRect());
}

}  // namespace trovanka
