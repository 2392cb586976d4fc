// The drawing surface of the map image: a 24-bit raster with a solid brush, in plain C++ so that the
// painting and its tests need no window system.
#pragma once

#include <cstdint>
#include <vector>

namespace trovanka {

// A colour packed as the map program stores it: red in the low byte, green in the middle, blue in the high
// byte.
using TColor = std::uint32_t;

constexpr TColor clWhite = 0xFFFFFF;
// What a read outside the raster returns: it equals no 24-bit colour.
constexpr TColor kNoColor = 0xFF000000;

constexpr TColor rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// A rectangle whose left and top edges belong to it and whose right and bottom edges do not.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

class Canvas {
  public:
    // A raster of width x height pixels, every pixel white, with a white brush.
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // The fill colour of the next FillRect; it stays until set again.
    TColor brushColor() const { return brush_; }
    void setBrushColor(TColor color) { brush_ = color & 0xFFFFFF; }

    // Fills every pixel (x, y) with Left <= x < Right and Top <= y < Bottom that lies in the raster.
    void FillRect(const TRect& r);

    // The colour of pixel (x, y), exactly as painted; kNoColor outside the raster.
    TColor pixel(int x, int y) const;

    // Sets pixel (x, y) to the 24 bits of `color`; a pixel outside the raster is left out.
    void setPixel(int x, int y, TColor color);

    // Row-major pixels, width() * height() packed colours.
    const std::vector<TColor>& pixels() const { return pixels_; }

  private:
    int width_;
    int height_;
    TColor brush_ = clWhite;
    std::vector<TColor> pixels_;
};

}  // namespace trovanka
