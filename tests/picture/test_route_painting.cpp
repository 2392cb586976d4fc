// The route painted into the raster: the pixels the line and the dots cover, worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "picture/RoutePicture.h"

namespace trovanka {
namespace {

// A map of 2 x 1 cells: each cell 127 x 255 pixels, the start cell blue, the goal cell red, the last
// column white. The route from (1, 1) to (2, 1) runs between the centres (63.5, 127.5) and (190.5, 127.5);
// dots of radius 4, a line 2 pixels thick.
Canvas twoCells() {
    Canvas canvas(255, 255);
    canvas.setBrushColor(rgb(0, 0, 255));
    canvas.FillRect({0, 0, 127, 255});
    canvas.setBrushColor(rgb(255, 0, 0));
    canvas.FillRect({127, 0, 254, 255});
    return canvas;
}

const std::vector<Cell> kRoute{{1, 1}, {2, 1}};

struct PixelCase {
    const char* name;
    int x;
    int y;
    TColor color;
};

class RoutePixels : public testing::TestWithParam<PixelCase> {};

TEST_P(RoutePixels, AreCoveredInTheirShare) {
    Canvas canvas = twoCells();
    paintRoute(canvas, kRoute, 2, 1);
    EXPECT_EQ(canvas.pixel(GetParam().x, GetParam().y), GetParam().color);
}

INSTANTIATE_TEST_SUITE_P(
    TwoCells, RoutePixels,
    testing::Values(PixelCase{"StartDotCentre", 63, 127, rgb(255, 0, 255)},
                    PixelCase{"GoalDotCentre", 190, 127, rgb(255, 0, 255)},
                    PixelCase{"LineMiddle", 127, 127, rgb(255, 0, 255)},
                    // Rows of sample points at 128.125 .. 128.875: the two within 1 of the line covered.
                    PixelCase{"LineEdgeHalfCovered", 127, 128, rgb(255, 0, 128)},
                    PixelCase{"BesideTheLine", 127, 129, rgb(255, 0, 0)},
                    // Rows at 123.125 .. 123.875: the two within 4 of the dot's centre covered.
                    PixelCase{"DotEdgeHalfCovered", 63, 123, rgb(128, 0, 255)},
                    PixelCase{"AboveTheDot", 63, 122, rgb(0, 0, 255)},
                    PixelCase{"BeyondTheGoal", 200, 127, rgb(255, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoutePainting, NoRouteLeavesThePixels) {
    Canvas canvas = twoCells();
    paintRoute(canvas, {}, 2, 1);
    EXPECT_EQ(canvas.pixels(), twoCells().pixels());
}

TEST(RoutePainting, PictureIsTheAreaOfTheCellsWithTheRoute) {
    const Canvas picture = routePicture(twoCells(), 254, 255, kRoute, 2, 1);
    ASSERT_EQ(picture.width(), 254);
    ASSERT_EQ(picture.height(), 255);
    EXPECT_EQ(picture.pixel(0, 0), rgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(253, 254), rgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(127, 127), rgb(255, 0, 255));
}

// The dots of a one-pixel cell at the picture's corner reach past its edge; what lies inside is painted.
TEST(RoutePainting, DotAtTheCornerIsCutAtTheEdge) {
    Canvas canvas(255, 255);
    paintRoute(canvas, {{1, 1}}, 255, 255);
    EXPECT_EQ(canvas.pixel(0, 0), rgb(255, 0, 255));
    EXPECT_EQ(canvas.pixel(3, 3), clWhite);
}

}  // namespace
}  // namespace trovanka
