// The raster and its colours in Qt Gui's terms, for the window to show the raster.
#pragma once

#include <QColor>
#include <QImage>

#include "platform/Canvas.h"

namespace trovanka {

// The raster as a QImage of the same pixels.
QImage toQImage(const Canvas& canvas);

// A packed colour (red in the low byte) as a QColor.
QColor toQColor(TColor color);

}  // namespace trovanka
