// The route checks judge the search, so they are tested on routes and maps whose answer is known by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "testing/PlainSearch.h"
#include "testing/RouteCheck.h"

using trovanka::Cell;
using trovanka::Pole;
using trovanka::test::routeFault;

// The plain search also returns other results, and the tests below compare only the move count,
// which is nullopt when no goal can be reached.
std::optional<int> shortestMoves(const trovanka::Pole& pole, trovanka::Cell start) {
    return trovanka::test::plainSearch(pole, start).moves;
}

namespace {

// A grid from its rows, each row one string of map symbols.
Pole grid(const std::vector<std::string>& rows) {
    // The first row sets the width for the whole grid, so rows must not be empty and no row may be
    // longer than the first. Cells count from 1: rows[0][0] becomes cell (1, 1).
    Pole pole;
    pole.reset(int(rows.front().size()), int(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            pole.set(int(x + 1), int(y + 1), std::uint8_t(rows[y][x]));
    return pole;
}

// The start is (1, 1), the wall (3, 2) and the goal (5, 3). The routes below rely on these places.
const Pole kTrack = grid({
    "S.....",
    "..X...",
    "....C.",
});

struct RouteCase {
    const char* what;
    std::vector<Cell> route;
    const char* fault;  // a part of the fault's text; "" for a legal route
};

class RouteFault : public testing::TestWithParam<RouteCase> {};

// Many broken routes also end short of the goal, and "elsewhere" lands on the wall at (3, 2) too,
// so the cases also pin which fault is reported first.
TEST_P(RouteFault, NamesTheBrokenRule) {
    const std::string fault = routeFault(kTrack, {1, 1}, GetParam().route);
    // Every string contains "", so a substring match would let a legal route pass with any fault.
    // It needs an exact comparison.
    if (*GetParam().fault == '\0') {
        EXPECT_EQ(fault, "");
    } else {
        EXPECT_THAT(fault, testing::HasSubstr(GetParam().fault));
    }
}

// The car starts at rest, and each move must change the velocity by at most 1 per axis. The legal
// route moves by (1, 1), (2, 1) and (1, 0), so its changes are (1, 1), (1, 0) and (-1, -1). "jump"
// starts with (2, 0), a change of 2.
INSTANTIATE_TEST_SUITE_P(
    Routes, RouteFault,
    testing::Values(RouteCase{"legal", {{1, 1}, {2, 2}, {4, 3}, {5, 3}}, ""}, RouteCase{"empty", {}, "empty"},
                    RouteCase{"elsewhere", {{2, 1}, {3, 2}}, "begins at (2, 1)"},
                    RouteCase{"jump", {{1, 1}, {3, 1}}, "more than 1"},
                    RouteCase{"same velocity", {{1, 1}, {2, 2}, {3, 3}}, "keeps the velocity"},
                    RouteCase{"wall", {{1, 1}, {2, 1}, {3, 2}}, "lands on \"X\""},
                    RouteCase{"off the map", {{1, 1}, {2, 1}, {2, 0}}, "leaves the map"},
                    RouteCase{
                        "goal passed", {{1, 1}, {2, 2}, {4, 3}, {5, 3}, {5, 2}}, "before the route ends"},
                    RouteCase{"short", {{1, 1}, {2, 1}}, "no \"C\""}),
    [](const auto& info) {
        // GoogleTest does not accept spaces in a parameter's name, so "same velocity" becomes
        // same_velocity. The names must also stay distinct within the suite.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

struct MovesCase {
    const char* name;
    std::vector<std::string> rows;
    std::optional<int> moves;
};

class ShortestMoves : public testing::TestWithParam<MovesCase> {};

// The search starts at (1, 1), so each map needs its S as the first character of its first row.
TEST_P(ShortestMoves, CountsTheFewestMoves) {
    EXPECT_EQ(shortestMoves(grid(GetParam().rows), {1, 1}), GetParam().moves);
}

// In "S..C" the car moves by 1 and then by 2, from column 1 to 2 to 4. In "S.C" a second move by 2
// would leave the map, and repeating 1 is forbidden, hence the stop.
INSTANTIATE_TEST_SUITE_P(Maps, ShortestMoves,
                         testing::Values(MovesCase{"NextCell", {"SC"}, 1},
                                         // One row: the car must brake to 0 on the middle cell.
                                         MovesCase{"BrakeOnTheMiddleCell", {"S.C"}, 3},
                                         MovesCase{"FasterOnTheSecondMove", {"S..C"}, 2},
                                         // Only the landing counts: the second move jumps the wall.
                                         MovesCase{"JumpOverTheWall", {"S.XC"}, 2},
                                         MovesCase{"WallNextToTheStart", {"SXC"}, std::nullopt},
                                         MovesCase{"CellBelow", {"S", "C"}, 1},
                                         MovesCase{
                                             "GoalsBehindAWholeWall", {"S.", "XX", "CC"}, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShortestMoves, SmallSampleMapTakesSixMoves) {
    std::ifstream in(std::string(TROVANKA_TEST_DATA) + "/mapa-mala.txt");
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) {
        // getline removes only the line feed, so a file with CRLF line ends would otherwise give
        // its rows an extra column.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        rows.push_back(line);
    }
    // A file that cannot be opened gives no rows. Stopping here keeps grid() from asking an empty
    // vector for its front row.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(shortestMoves(grid(rows), {2, 2}), 6);
}

}  // namespace
