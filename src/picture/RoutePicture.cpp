#include "picture/RoutePicture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "map/MapLoader.h"

namespace trovanka {

namespace {

// Each pixel is sampled on a grid of kSamples x kSamples points; a pixel's coverage is the share of its
// points inside the line or a dot. One mask of points for all shapes makes the coverage that of their
// union, so that a joint where a line meets a dot is not painted twice over.
constexpr int kSamples = 4;
using SampleMask = std::uint16_t;
static_assert(sizeof(SampleMask) * 8 == kSamples * kSamples);

struct Point {
    double x;
    double y;
};

// The squared distance from `p` to the segment from `a` to `b`.
double squaredDistance(Point p, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = p.x - (a.x + t * dx);
    const double ey = p.y - (a.y + t * dy);
    return ex * ex + ey * ey;
}

// The sample points of the raster within `radius` of the segment from `a` to `b` (a dot when a == b);
// pixel (x, y) covers [x, x + 1) x [y, y + 1).
class Coverage {
  public:
    Coverage(int width, int height)
        : width_(width), height_(height), masks_(std::size_t(width) * std::size_t(height), 0) {}

    void addSegment(Point a, Point b, double radius) {
        const int left = std::max(0, int(std::floor(std::min(a.x, b.x) - radius)));
        const int right = std::min(width_ - 1, int(std::floor(std::max(a.x, b.x) + radius)));
        const int top = std::max(0, int(std::floor(std::min(a.y, b.y) - radius)));
        const int bottom = std::min(height_ - 1, int(std::floor(std::max(a.y, b.y) + radius)));
        const double radius2 = radius * radius;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                SampleMask inside = 0;
                for (int j = 0; j < kSamples; ++j)
                    for (int i = 0; i < kSamples; ++i) {
                        const Point p{x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples};
                        if (squaredDistance(p, a, b) <= radius2)
                            inside |= SampleMask(1u << (j * kSamples + i));
                    }
                masks_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] |= inside;
            }
    }

    // Mixes `color` into every covered pixel of `canvas` in the share of its points covered.
    void paint(Canvas& canvas, TColor color) const {
        constexpr int all = kSamples * kSamples;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const int covered =
                    std::popcount(masks_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]);
                if (covered == 0) continue;
                const TColor under = canvas.pixel(x, y);
                const auto mix = [&](int shift) {
                    const int a = int((under >> shift) & 0xFF);
                    const int b = int((color >> shift) & 0xFF);
                    return TColor((a * (all - covered) + b * covered + all / 2) / all) << shift;
                };
                canvas.setPixel(x, y, mix(0) | mix(8) | mix(16));
            }
    }

  private:
    int width_;
    int height_;
    std::vector<SampleMask> masks_;
};

}  // namespace

void paintRoute(Canvas& canvas, const std::vector<Cell>& route, int mapWidth, int mapHeight) {
    if (route.empty() || mapWidth < 1 || mapHeight < 1) return;
    // The cells as the map painting sizes them: each axis on its own, integer parts.
    const int cellWidth = kMaxSide / mapWidth;
    const int cellHeight = kMaxSide / mapHeight;
    const auto centre = [&](const Cell& p) {
        return Point{(p.x - 1) * cellWidth + cellWidth / 2.0, (p.y - 1) * cellHeight + cellHeight / 2.0};
    };
    // Dots a third of the smaller cell side, from 3 to 8 pixels across, so that they show on a map of
    // 255 x 255 one-pixel cells and stay inside their cell on large cells; the line half as thick, 1 to 2
    // pixels.
    const double dot = std::clamp(std::min(cellWidth, cellHeight) / 3.0, 1.5, 4.0);
    const double halfLine = std::clamp(dot / 2.0, 1.0, 2.0) / 2.0;
    Coverage coverage(canvas.width(), canvas.height());
    for (std::size_t i = 1; i < route.size(); ++i)
        coverage.addSegment(centre(route[i - 1]), centre(route[i]), halfLine);
    for (const Cell& p : route) coverage.addSegment(centre(p), centre(p), dot);
    coverage.paint(canvas, kRouteColor);
}

Canvas routePicture(const Canvas& raster, int pictureWidth, int pictureHeight, const std::vector<Cell>& route,
                    int mapWidth, int mapHeight) {
    Canvas picture(pictureWidth, pictureHeight);
    for (int y = 0; y < std::min(picture.height(), raster.height()); ++y)
        for (int x = 0; x < std::min(picture.width(), raster.width()); ++x)
            picture.setPixel(x, y, raster.pixel(x, y));
    paintRoute(picture, route, mapWidth, mapHeight);
    return picture;
}

}  // namespace trovanka
