// Which way the search lays a map, and the search of a map it turns: the same fewest moves as the map laid
// the other way, by a route that keeps the move rule on the map as the user drew it.
#include "search/Orientation.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/TestMap.h"

namespace trovanka {
namespace {

using test::gridFromRows;

// Lanes `lane` rows high along the rows, between walls `wall` rows thick, joined by gaps `gap` cells wide at
// alternate ends; the start at the top left, the goal at the far end of the last lane.
std::vector<std::string> lanesAlongRows(int width, int height, int lane, int wall, int gap) {
    std::vector<std::string> rows(std::size_t(height), std::string(std::size_t(width), 'X'));
    int lastTop = 0;
    bool gapAtRight = true;
    for (int top = 0; top + lane <= height; top += lane + wall) {
        lastTop = top;
        for (int y = top; y < top + lane; ++y) rows[std::size_t(y)].assign(std::size_t(width), '.');
        for (int y = top + lane; y < top + lane + wall && y < height; ++y)
            for (int x = 0; x < gap; ++x)
                rows[std::size_t(y)][std::size_t(gapAtRight ? width - 1 - x : x)] = '.';
        gapAtRight = !gapAtRight;
    }
    rows[0][0] = 'S';
    rows[std::size_t(lastTop + lane - 1)][std::size_t(gapAtRight ? 0 : width - 1)] = 'C';
    return rows;
}

Pole poleOf(const std::vector<std::string>& rows) {
    return gridFromRows(std::vector<std::string_view>(rows.begin(), rows.end()));
}

TEST(RunLengths, AreTheMeanRunOfAnOpenCellDownItsColumnAndAlongItsRow) {
    // Columns: runs 2, 3, 2 and 3 (squares 26 over 10 cells); rows: 2 and 1, 4, 3 (30 over 10).
    const detail::RunLengths runs = detail::runLengths(gridFromRows({"..X.", "....", "X..."}));
    EXPECT_DOUBLE_EQ(runs.alongColumns, 2.6);
    EXPECT_DOUBLE_EQ(runs.alongRows, 3.0);
    EXPECT_EQ(runs.openCells, 10u);
}

TEST(RunLengths, OfAMapWithoutOpenCellsAreZero) {
    const detail::RunLengths runs = detail::runLengths(gridFromRows({"XX", "XX"}));
    EXPECT_EQ(runs.alongColumns, 0.0);
    EXPECT_EQ(runs.alongRows, 0.0);
    EXPECT_EQ(runs.openCells, 0u);
}

TEST(Turned, SwapsEveryCellsColumnAndRow) {
    const Pole turned = detail::turned(gridFromRows({"SX.", "..C"}));
    ASSERT_EQ(turned.sirka(), 2);
    ASSERT_EQ(turned.vyska(), 3);
    EXPECT_EQ(turned.cells(), gridFromRows({"S.", "X.", ".C"}).cells());
}

struct TurnCase {
    const char* name;
    Pole pole;
    bool turned;
};

class SearchesTurned : public testing::TestWithParam<TurnCase> {};

TEST_P(SearchesTurned, WhereColumnsHoldShortRunsAndRowsLongOnes) {
    EXPECT_EQ(detail::searchesTurned(GetParam().pole), GetParam().turned);
}

std::vector<std::string> open(int width, int height) {
    std::vector<std::string> rows(std::size_t(height), std::string(std::size_t(width), '.'));
    rows[0][0] = 'S';
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Maps, SearchesTurned,
    testing::Values(
        // 16 lanes of 2 rows along the rows: runs of 2 down the columns, of 160 along the rows.
        TurnCase{"LanesAlongTheRows", poleOf(lanesAlongRows(160, 80, 2, 3, 3)), true},
        // The same lanes down the columns are already laid the search's way.
        TurnCase{"LanesDownTheColumns", detail::turned(poleOf(lanesAlongRows(160, 80, 2, 3, 3))), false},
        // Lanes of 8 rows: a column's run fills a good part of a word already.
        TurnCase{"WideLanes", poleOf(lanesAlongRows(160, 120, 8, 3, 3)), false},
        // 6 lanes of 2 rows, 60 cells long: too few open cells to be worth another route.
        TurnCase{"SmallLanes", poleOf(lanesAlongRows(60, 30, 2, 3, 3)), false},
        TurnCase{"OpenMap", poleOf(open(100, 100)), false}),
    [](const testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

TEST(TurnedSearch, FindsTheFewestMovesByARouteOnTheMapAsDrawn) {
    // The plain breadth-first search over every state finds 55 moves on these lanes.
    const Pole lanes = poleOf(lanesAlongRows(160, 80, 2, 3, 3));
    ASSERT_TRUE(detail::searchesTurned(lanes));
    EXPECT_TRUE(test::searchGives(lanes, 55));
    // Laid down the columns, where it is searched as it is, the same lanes take as many moves.
    const Pole down = detail::turned(lanes);
    ASSERT_FALSE(detail::searchesTurned(down));
    EXPECT_TRUE(test::searchGives(down, 55));
}

}  // namespace
}  // namespace trovanka
