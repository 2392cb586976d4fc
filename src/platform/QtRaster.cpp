/*
 * Repacks the raster's colours, which have red in the low byte, into Qt's, which have blue there.
 */
#include "platform/QtRaster.h"

namespace trovanka {

QImage toQImage(const Canvas& canvas) {
    QImage image(canvas.width(), canvas.height(), QImage::Format_RGB32);
    // Canvas rows follow each other without padding, so one pointer runs through them all; QImage
    // lines are looked up one by one.
    const TColor* source = canvas.pixels().data();
    for (int y = 0; y < canvas.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x, ++source)
            line[x] = qRgb(int(*source & 0xFF), int((*source >> 8) & 0xFF), int((*source >> 16) & 0xFF));
    }
    return image;
}

QColor toQColor(TColor color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace trovanka
