#include "platform/TPanel.h"

#include <QPainter>

namespace trovanka {

TPanel::TPanel(QWidget* parent, int left, int top, int width, int height) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setGeometry(left, top, width, height);
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().color(QPalette::Button));
    // Raised: light along the top and left, shadow along the bottom and right.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace trovanka
