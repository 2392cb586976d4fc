// The split bound: which cells go to which part, bounds that see the walls counting only some landings, the
// sum never above the fewest moves, and what it knows of a spiral that neither bound alone does.
#include "search/bounds/SplitBound.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "testing/MapCheck.h"
#include "support/TestMap.h"
#include "search/Axis.h"
#include "search/bounds/WallBound.h"
#include "testing/MapFamilies.h"
#include "testing/PlainSearch.h"

namespace trovanka {
namespace {

using ExactAxis = WallBound::ExactAxis;

// The grid drawn with "c" for a cell that counts for the columns, "r" for the rows, "X" for a wall.
std::vector<std::string> drawSplit(const Pole& pole, const CellSplit& split) {
    const std::size_t words = std::size_t(pole.vyska() + 63) / 64;
    std::vector<std::string> rows(std::size_t(pole.vyska()), std::string(std::size_t(pole.sirka()), '?'));
    for (int x = 1; x <= pole.sirka(); ++x) {
        for (int y = 1; y <= pole.vyska(); ++y) {
            const std::size_t word = std::size_t(x - 1) * words + std::size_t(y - 1) / 64;
            const std::uint64_t bit = std::uint64_t(1) << ((y - 1) % 64);
            const bool columns = split.columns[word] & bit;
            const bool rowsPart = split.rows[word] & bit;
            char& c = rows[std::size_t(y - 1)][std::size_t(x - 1)];
            if (pole(x, y) == kOffPath) {
                c = columns || rowsPart ? '!' : 'X';
            } else {
                c = columns && rowsPart ? '!' : columns ? 'c' : rowsPart ? 'r' : '?';
            }
        }
    }
    return rows;
}

// A leg along the rows across the top, a leg along the columns down the right, a square at the bottom left
// that is neither: legs are 8 cells or longer on a map of 16 or fewer a side.
const std::vector<std::string_view> kLegs{
    "S.........XX....",  //
    "XXXXXXXXXXXX....",  //
    "XXXXXXXXXXXX....",  //
    "XXXXXXXXXXXX....",  //
    "XXXXXXXXXXXX....",  //
    "XXXXXXXXXXXX....",  //
    "XXXXXXXXXXXX....",  //
    "XXXXXXXXXXXX....",  //
    "XXXXXXXXXXXX....",  //
    "....XXXXXXXX....",  //
    "....XXXXXXXX....",  //
    "....XXXXXXXX....",  //
    "...CXXXXXXXX....",  //
};

TEST(SplitCells, LegsGoToTheBoundThatFollowsThemTheRestToTheOneNamed) {
    const Pole pole = test::gridFromRows(kLegs);
    const std::vector<std::string> toColumns{
        "ccccccccccXXrrrr", "XXXXXXXXXXXXrrrr", "XXXXXXXXXXXXrrrr", "XXXXXXXXXXXXrrrr", "XXXXXXXXXXXXrrrr",
        "XXXXXXXXXXXXrrrr", "XXXXXXXXXXXXrrrr", "XXXXXXXXXXXXrrrr", "XXXXXXXXXXXXrrrr", "ccccXXXXXXXXrrrr",
        "ccccXXXXXXXXrrrr", "ccccXXXXXXXXrrrr", "ccccXXXXXXXXrrrr"};
    EXPECT_EQ(drawSplit(pole, splitCells(pole, true)), toColumns);
    const std::vector<std::string> toRows{
        "ccccccccccXXrrrr", "XXXXXXXXXXXXrrrr", "XXXXXXXXXXXXrrrr", "XXXXXXXXXXXXrrrr", "XXXXXXXXXXXXrrrr",
        "XXXXXXXXXXXXrrrr", "XXXXXXXXXXXXrrrr", "XXXXXXXXXXXXrrrr", "XXXXXXXXXXXXrrrr", "rrrrXXXXXXXXrrrr",
        "rrrrXXXXXXXXrrrr", "rrrrXXXXXXXXrrrr", "rrrrXXXXXXXXrrrr"};
    const CellSplit split = splitCells(pole, false);
    EXPECT_EQ(drawSplit(pole, split), toRows);
    EXPECT_EQ(split.columnCells, 10u);
    EXPECT_EQ(split.rowCells, 52u + 16u);
}

// Columns of a one-row map that count, as the words of a split part.
std::vector<std::uint64_t> countedColumns(std::string_view counted) {
    std::vector<std::uint64_t> part;
    for (const char c : counted) part.push_back(c == '1' ? 1 : 0);
    return part;
}

struct PartialCount {
    const char* name;
    std::string_view row;
    std::string_view counted;  // per column: "1" where a landing counts
    std::uint32_t fromStart;
};

class PartialCounts : public testing::TestWithParam<PartialCount> {};

// Along the columns of one row, speeds up to 2: with every landing counted, "S...C" takes three moves
// (speeds 1, 2, 1); where only some count, the fewest of those a relaxed route must make.
TEST_P(PartialCounts, CountOnlyTheLandingsOnCountedCells) {
    const PartialCount& c = GetParam();
    const Pole pole = test::gridFromRows({c.row});
    const std::vector<std::uint64_t> counted = countedColumns(c.counted);
    WallBound bound(cellBits(pole), ExactAxis::Columns, 2, 0, &counted);
    EXPECT_EQ(bound.fromRest(1, 1), c.fromStart);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PartialCounts,
    testing::Values(PartialCount{"EveryLanding", "S...C", "11111", 3},
                    PartialCount{"NoLanding", "S...C", "00000", 0},
                    // Every route ends on the goal.
                    PartialCount{"OnlyTheGoal", "S...C", "00001", 1},
                    // Every route passes column 2: the first move can reach no further.
                    PartialCount{"OnlyTheSecondColumn", "S...C", "01000", 1},
                    // Speeds 1, 2 and 1 land on columns 2, 4 and 5, passing over column 3.
                    PartialCount{"AColumnThatCanBeJumped", "S...C", "00100", 0},
                    // From column 2 at speed 1 the next landing is on column 2, 3 or 4.
                    PartialCount{"EveryRouteLandsTwiceInTheMiddle", "S...C", "01110", 2},
                    // Speed 2 is out of reach before the wall: free landings change nothing there.
                    PartialCount{"NoRouteAtAll", "S.XXC", "00000", kUnreachable}),
    [](const auto& info) { return std::string(info.param.name); });

int topSpeed(int length) {
    return largestSpeed(Axis(length));
}

Pole gridFromFile(const std::string& file) {
    Pole pole;
    EXPECT_EQ(fuzz::checkMapLoad(file, pole), "");
    return pole;
}

// The split bound from the start is never more than the fewest moves, and says "no route" only where the
// plain search finds none; the map is printed when it does.
TEST(SplitBound, NeverAboveTheFewestMoves) {
    std::mt19937_64 random(20261222);
    const test::MapFamily families[] = {test::MapFamily::Spiral, test::MapFamily::Stripes,
                                        test::MapFamily::Rooms, test::MapFamily::RandomWalls};
    for (int i = 0; i < 800; ++i) {
        const test::MapFamily family = families[i % 4];
        const Pole pole = gridFromFile(test::generateMapFile(family, random, {40, 70}));
        const std::optional<Cell> start = findStart(pole);
        if (!start) continue;
        const test::PlainSearchResult plain = test::plainSearch(pole, *start);
        for (const bool restToColumns : {true, false}) {
            const SplitBound bound(cellBits(pole), splitCells(pole, restToColumns), topSpeed(pole.sirka()),
                                   topSpeed(pole.vyska()));
            const std::uint32_t fromStart = bound.fromRest(start->x, start->y);
            if (plain.moves) {
                ASSERT_LE(fromStart, std::uint32_t(*plain.moves))
                    << test::familyName(family) << " map " << i << ":\n"
                    << test::gridAsRows(pole);
            }
        }
    }
}

// The benchmark's spiral (252 moves): each bound that sees the walls alone says 194 or 176 moves, the split
// bound comes within a few moves of the route.
TEST(SplitBound, KnowsTheLegsOfASpiral) {
    std::ifstream in(std::string(TROVANKA_BENCH_MAPS) + "/spiral.txt", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Pole pole = gridFromFile(file);
    const Cell start = *findStart(pole);
    WallBound columns(cellBits(pole), ExactAxis::Columns, topSpeed(pole.sirka()), topSpeed(pole.vyska()));
    WallBound rows(cellBits(pole), ExactAxis::Rows, topSpeed(pole.vyska()), topSpeed(pole.sirka()));
    EXPECT_LE(std::max(columns.fromRest(start.x, start.y), rows.fromRest(start.x, start.y)), 200u);
    const SplitBound split(cellBits(pole), splitCells(pole, true), topSpeed(pole.sirka()),
                           topSpeed(pole.vyska()));
    const std::uint32_t bound = split.fromRest(start.x, start.y);
    EXPECT_LE(bound, 252u);
    EXPECT_GE(bound, 245u);
}

}  // namespace
}  // namespace trovanka
