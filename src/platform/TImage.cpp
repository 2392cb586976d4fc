/*
 * Keeps a raster that drawing code fills through Canvas() and that paintEvent copies to the
 * screen, by way of a scratch copy when an overlay is set.
 */
#include "platform/TImage.h"

#include <QPainter>

namespace trovanka {

TImage::TImage(QWidget* parent, int left, int top, int width, int height) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    setGeometry(left, top, width, height);
}

Canvas& TImage::Canvas() {
    if (!canvas_) {
        canvas_.emplace(width(), height());
        update();
    }
    return *canvas_;
}

void TImage::setOverlay(Overlay overlay) {
    overlay_ = std::move(overlay);
    update();
}

void TImage::clearOverlay() {
    if (!overlay_) return;
    overlay_ = nullptr;
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    // Without a picture the parent's background shows through.
    if (!canvas_ && !overlay_) return;
    QPainter painter(this);
    if (!overlay_) {
        painter.drawImage(QPoint(0, 0), toQImage(*canvas_));
        return;
    }
    // The overlay gets a fresh copy at each paint, so its marks never pile up; with no raster it
    // gets a temporary one, and hasCanvas() stays false.
    trovanka::Canvas shown = canvas_ ? *canvas_ : trovanka::Canvas(width(), height());
    overlay_(shown);
    painter.drawImage(QPoint(0, 0), toQImage(shown));
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit mouseMoved(shiftState(*event), at.x(), at.y());
}

}  // namespace trovanka
