/*
 * Keeps a row-major raster whose reads and writes are checked against its bounds, so callers may
 * pass coordinates outside it.
 */
#include "platform/Canvas.h"

#include <algorithm>

namespace trovanka {

Canvas::Canvas(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * std::size_t(height_), clWhite) {}

void Canvas::FillRect(const TRect& r) {
    const int left = std::max(r.Left, 0);
    const int top = std::max(r.Top, 0);
    const int right = std::min(r.Right, width_);
    const int bottom = std::min(r.Bottom, height_);
    // std::fill needs an ordered range, so an empty or fully clipped span stops here: with width
    // 10, Left 12 gives left 12 and right 10. An inverted height just skips the loop.
    if (left >= right) return;
    for (int y = top; y < bottom; ++y) {
        auto row = pixels_.begin() + std::ptrdiff_t(y) * width_;
        std::fill(row + left, row + right, brush_);
    }
}

TColor Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kNoColor;
    return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

void Canvas::setPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = color & 0xFFFFFF;
}

}  // namespace trovanka
