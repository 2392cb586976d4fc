// The map picture: cell sizes, the colours of the symbols, the fill colour carried over and the area shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapTestSupport.h"
#include "map/MapColors.h"
#include "map/MapPainting.h"

namespace trovanka::testing {
namespace {

// Checks how a loaded map turns into pixels. Maps are built as strings, served by MemoryFiles,
// loaded through a WindowState and read back at single pixels, often the corners of a cell, where
// a step wrong by one shows. Cells count from 1 and pixels from 0. A window keeps one canvas for
// all its loads, so where several maps go into one window their order matters, while a new window
// starts with a white picture.
struct CellSizeCase {
    int cells;
    int step;
};

// Failures name the case.
void PrintTo(const CellSizeCase& c, std::ostream* os) {
    *os << std::to_string(c.cells) + " cells";
}

// The step is 255 divided by the cell count, rounded down: 10 cells give 25 and leave 5 pixels
// over, while 1, 3 and 255 cells leave none. 127 and 128 lie on either side of the change from 2
// pixels to 1.
const CellSizeCase kCellSizes[] = {{1, 255}, {2, 127}, {3, 85},  {4, 63},  {10, 25},
                                   {16, 15}, {100, 2}, {127, 2}, {128, 1}, {255, 1}};

class CellSize : public ::testing::TestWithParam<CellSizeCase> {};

// A map n x n cells like a chessboard of "X" and ".", cell (1, 1) black.
std::string chessboard(int n) {
    std::string map;
    for (int row = 1; row <= n; ++row) {
        for (int column = 1; column <= n; ++column) map.push_back((row + column) % 2 == 0 ? 'X' : '.');
        map += "\r\n";
    }
    return map;
}

TEST_P(CellSize, EachCellCoversKrokPixelsInEachAxisAndTheShownAreaTheCells) {
    const int n = GetParam().cells;
    const int step = GetParam().step;
    EXPECT_EQ(cellSize(n), step);
    MemoryFiles files;
    files.add("mapa", chessboard(n));
    WindowState window;
    const LoadResult load = window.load("mapa", files);
    ASSERT_EQ(load.outcome, LoadOutcome::Painted);
    EXPECT_EQ(load.pictureWidth, n * step);
    EXPECT_EQ(load.pictureHeight, n * step);
    // The first and the last pixel of the first cell and of the last cell, and the first of the next.
    EXPECT_EQ(window.pixel(0, 0), clBlack);
    EXPECT_EQ(window.pixel(step - 1, step - 1), clBlack);
    // A single cell takes all 255 pixels, so it has no neighbour to probe at `step`.
    if (n > 1) {
        EXPECT_EQ(window.pixel(step, 0), clGreen);
        EXPECT_EQ(window.pixel(0, step), clGreen);
    }
    EXPECT_EQ(window.pixel(n * step - 1, n * step - 1), clBlack);  // (n + n) is even
    // The rest is white because the canvas is fresh: 1 pixel with 2 cells, 127 pixels with 128
    // cells. Without a rest, n * step would already lie past the last pixel, 254.
    if (n * step < 255) {
        EXPECT_EQ(window.pixel(n * step, 0), clWhite);
        EXPECT_EQ(window.pixel(0, n * step), clWhite);
    }
}

INSTANTIATE_TEST_SUITE_P(Map, CellSize, ::testing::ValuesIn(kCellSizes),
                         [](const auto& info) { return "Cells" + std::to_string(info.param.cells); });

TEST(MapPicture, AxesAreScaledEachOnItsOwn) {
    MemoryFiles files;
    // Ten columns of 25 pixels and five rows of 51: the red tenth column spans x 225 to 249, and
    // only the width has a rest.
    files.add("mapa", repeatLines("SSSSSSSSSC", 5));
    WindowState window;
    const LoadResult load = window.load("mapa", files);
    EXPECT_EQ(load.pictureWidth, 250);
    EXPECT_EQ(load.pictureHeight, 255);
    EXPECT_EQ(window.pixel(224, 254), clBlue);
    EXPECT_EQ(window.pixel(225, 0), clRed);
    EXPECT_EQ(window.pixel(249, 254), clRed);
    EXPECT_EQ(window.pixel(250, 0), clWhite);
}

TEST(MapPicture, EverySymbolReadsBackAsItsExactColour) {
    EXPECT_EQ(symbolColour('.'), TColor(0x8000));
    EXPECT_EQ(symbolColour(':'), TColor(0xFF00));
    EXPECT_EQ(symbolColour('C'), TColor(0xFF));
    EXPECT_EQ(symbolColour('S'), TColor(0xFF0000));
    EXPECT_EQ(symbolColour('X'), TColor(0));
    // The cast in the loop turns '\xFF' into 255 even where char is signed.
    for (const char other : {'c', 's', 'x', ' ', '0', '\0', '\xFF'})
        EXPECT_EQ(symbolColour(std::uint8_t(other)), std::nullopt) << int(other);

    MemoryFiles files;
    // One row without a break gives five cells 51 pixels wide and 255 high, so the probes hit all
    // four corners of each.
    files.add("mapa", ".:CSX");
    WindowState window;
    ASSERT_EQ(window.load("mapa", files).outcome, LoadOutcome::Painted);
    const TColor expected[] = {0x8000, 0xFF00, 0xFF, 0xFF0000, 0};
    for (int cell = 0; cell < 5; ++cell) {
        for (const int x : {cell * 51, cell * 51 + 50}) {
            for (const int y : {0, 254}) EXPECT_EQ(window.pixel(x, y), expected[cell]) << x << "," << y;
        }
    }
}

// A probe of the last map loaded: the colour of the cell in `column`, `row`.
struct Probe {
    int column;
    int row;
    TColor color;
};

struct CarryCase {
    const char* name;
    std::vector<std::string> maps;  // loaded in turn into the same picture
    std::vector<Probe> probes;
};

// Failures name the case.
void PrintTo(const CarryCase& c, std::ostream* os) {
    *os << c.name;
}

// In MapToMap the first map ends on "X" and leaves black as the fill colour. The second has no
// symbol in "ab", so row 1 stays black; "S" then turns the fill blue, and the space after it is
// painted blue too. An empty file still counts as one cell, which takes the colour left over.
const CarryCase kCarry[] = {
    {"FreshPictureIsWhite", {"ab"}, {{1, 1, clWhite}, {2, 1, clWhite}}},
    {"EmptyFileOnFreshPicture", {""}, {{1, 1, clWhite}}},
    {"CellToCell", {"Xab:cs"}, {{2, 1, clBlack}, {3, 1, clBlack}, {4, 1, clLime}, {6, 1, clLime}}},
    {"RowToRow", {"abC\r\nzz \r\n"}, {{1, 1, clWhite}, {3, 1, clRed}, {1, 2, clRed}, {3, 2, clRed}}},
    {"PastTheEndOfAShortLine", {"S.\r\nC\r\n\r\n"}, {{2, 2, clRed}, {1, 3, clRed}}},
    {"MapToMap", {"..X", "ab\r\nS "}, {{1, 1, clBlack}, {2, 1, clBlack}, {2, 2, clBlue}}},
    {"EmptyFileAfterAMap", {"C", ""}, {{1, 1, clRed}}},
};

class FillColour : public ::testing::TestWithParam<CarryCase> {};

TEST_P(FillColour, CarriesOverUntilTheNextMapSymbol) {
    const CarryCase& c = GetParam();
    MemoryFiles files;
    WindowState window;
    for (std::size_t i = 0; i < c.maps.size(); ++i) {
        files.add("mapa" + std::to_string(i), c.maps[i]);
        ASSERT_EQ(window.load("mapa" + std::to_string(i), files).outcome, LoadOutcome::Painted);
    }
    const int krokx = cellSize(window.sirka);
    const int kroky = cellSize(window.vyska);
    for (const Probe& p : c.probes) {
        const int x = (p.column - 1) * krokx;
        const int y = (p.row - 1) * kroky;
        EXPECT_EQ(window.pixel(x, y), p.color) << "cell " << p.column << "," << p.row;
        EXPECT_EQ(window.pixel(x + krokx - 1, y + kroky - 1), p.color) << "cell " << p.column << "," << p.row;
    }
    // Every painted load asks for the canvas once, though only the first request creates it.
    EXPECT_EQ(window.canvasCalls, int(c.maps.size()));
}

INSTANTIATE_TEST_SUITE_P(Map, FillColour, ::testing::ValuesIn(kCarry),
                         [](const auto& info) { return std::string(info.param.name); });

// Both maps have a step of 1. Loading does not clear the picture, so the columns from 128 on keep
// the red of the first map.
TEST(MapPicture, ANarrowerMapLeavesTheRestOfTheWiderOneInThePicture) {
    MemoryFiles files;
    files.add("siroka", std::string(255, 'C'));
    files.add("uzka", std::string(128, 'S'));
    WindowState window;
    ASSERT_EQ(window.load("siroka", files).pictureWidth, 255);
    const LoadResult narrow = window.load("uzka", files);
    EXPECT_EQ(narrow.pictureWidth, 128);
    EXPECT_EQ(narrow.pictureHeight, 255);
    EXPECT_EQ(window.pixel(127, 254), clBlue);
    EXPECT_EQ(window.pixel(128, 0), clRed);
    EXPECT_EQ(window.pixel(254, 254), clRed);
}

}  // namespace
}  // namespace trovanka::testing
