// The bounds that see the walls: values worked out by hand on small maps, the masks a limit gives, never more
// than the fewest moves of the plain search, and the benchmark's walled maps with their known routes.
#include "search/WallBound.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "TestMap.h"
#include "search/Axis.h"
#include "support/MapFamilies.h"
#include "support/PlainSearch.h"

namespace trovanka {
namespace {

using ExactAxis = WallBound::ExactAxis;

struct HandBound {
    const char* name;
    std::vector<std::string_view> rows;
    ExactAxis axis;
    int exactSpeed;
    int freeSpeed;
    std::uint32_t fromStart;  // the bound from the first "S" at rest
};

class HandBounds : public testing::TestWithParam<HandBound> {};

TEST_P(HandBounds, FromTheStartAtRest) {
    const HandBound& c = GetParam();
    const Pole pole = test::gridFromRows(c.rows);
    const Cell start = *findStart(pole);
    WallBound bound(cellBits(pole), c.axis, c.exactSpeed, c.freeSpeed);
    EXPECT_EQ(bound.fromRest(start.x, start.y), c.fromStart);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, HandBounds,
    testing::Values(
        // The relaxed car may keep its speed (the real one needs 3 moves here, braking on the middle cell).
        HandBound{"KeepingTheSpeedAlongTheColumns", {"S.C"}, ExactAxis::Columns, 1, 0, 2},
        HandBound{"KeepingTheSpeedAlongTheRows", {"S", ".", "C"}, ExactAxis::Rows, 1, 0, 2},
        // The rows are free but one row a move: two moves down, the braking unseen.
        HandBound{"FreeAxisOneRowAMove", {"S", ".", "C"}, ExactAxis::Columns, 0, 1, 2},
        // Speeds 1, 2, 3 land on columns 2, 4 and 7 over the wall.
        HandBound{"JumpOverWall", {"S...XXC"}, ExactAxis::Columns, 3, 0, 3},
        HandBound{"WallOnTheOnlyWay", {"SXC"}, ExactAxis::Columns, 1, 0, kUnreachable},
        // A row of walls, two deep, that the free rows (one a move) cannot jump; the columns alone would.
        HandBound{"FreeAxisCannotJumpAThickWall",
                  {"S..", "XXX", "XXX", "..C"},
                  ExactAxis::Columns,
                  1,
                  1,
                  kUnreachable},
        // The same wall jumped with three rows a move: one move down and across.
        HandBound{"FreeAxisJumpsWithinItsSpeed", {"S..", "XXX", "XXX", "..C"}, ExactAxis::Columns, 1, 3, 2},
        HandBound{"NoGoal", {"S.."}, ExactAxis::Columns, 1, 0, kUnreachable}),
    [](const auto& info) { return std::string(info.param.name); });

// The bound of each state of "S.C" along the columns (speeds up to 1, a single row), the speed kept where it
// helps: column 3 (the goal) 0 moves; column 2 at rest or at speed 1 one, at speed -1 two; column 1 at rest
// two, at speed -1 three. Column 1 at speed 1 is no state a car can hold (it would have come from column 0):
// it has no bound at all.
TEST(WallBound, TheLimitMasksTheStatesWithinIt) {
    WallBound bound(cellBits(test::gridFromRows({"S.C"})), ExactAxis::Columns, 1, 0);
    auto within = [&](int velocity, std::size_t column) {
        return bound.withinLimit(velocity, column)[0] & 1;
    };
    bound.setLimit(0);
    EXPECT_EQ(within(0, 2) + within(1, 2) + within(-1, 2), 3u) << "a goal is within any limit";
    EXPECT_EQ(within(0, 1) + within(1, 1) + within(0, 0), 0u);
    bound.setLimit(1);
    EXPECT_TRUE(within(0, 1));
    EXPECT_TRUE(within(1, 1));
    EXPECT_FALSE(within(-1, 1));
    EXPECT_FALSE(within(0, 0));
    EXPECT_FALSE(within(1, 0));
    bound.setLimit(2);
    EXPECT_TRUE(within(-1, 1));
    EXPECT_TRUE(within(0, 0));
    EXPECT_FALSE(within(-1, 0));
    EXPECT_FALSE(within(1, 0));
    bound.setLimit(3);
    EXPECT_TRUE(within(-1, 0));
    EXPECT_FALSE(within(1, 0));
    // Down again: the masks follow a falling limit too.
    bound.setLimit(1);
    EXPECT_FALSE(within(0, 0));
    EXPECT_FALSE(within(-1, 1));
    EXPECT_TRUE(within(0, 1));
}

TEST(WallBound, FiniteOnceEveryBoundIsKnown) {
    WallBound bound(cellBits(test::gridFromRows({"SXC"})), ExactAxis::Columns, 1, 0);
    EXPECT_TRUE(bound.finite(0, 0)[0] & 1) << "unknown yet, so not ruled out";
    bound.setLimit(kUnreachable - 1);
    EXPECT_FALSE(bound.finite(0, 0)[0] & 1) << "column 1 reaches the goal at no speed";
    EXPECT_TRUE(bound.finite(0, 2)[0] & 1);
}

// The fastest speed a car can hold along a line of `length` cells.
int topSpeed(int length) {
    const Axis axis(length);
    int v = 0;
    for (std::int32_t i = 0; i < axis.count(); ++i) v = std::max(v, std::abs(axis.velocity(i)));
    return v;
}

// A map whose walls decide the route: thick walls with a gap at one end, serpentine lanes, or random walls.
Pole walledMap(std::mt19937& random, int width, int height) {
    Pole pole;
    pole.reset(width, height);
    const int shape = int(random() % 3);
    const int thickness = 1 + int(random() % 6);
    const double density = std::uniform_real_distribution<double>(0.0, 0.5)(random);
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    for (int x = 1; x <= width; ++x) {
        for (int y = 1; y <= height; ++y) {
            bool wall = draw(random) < density / 4;
            if (shape == 0) wall = wall || (x > width / 3 && x <= width / 3 + thickness && y < height - 1);
            if (shape == 1) {
                const int band = (y - 1) / (thickness + 3);
                const bool inWall = (y - 1) % (thickness + 3) >= 3;
                const bool gap = band % 2 == 0 ? x > width - 2 : x <= 2;
                wall = wall || (inWall && !gap);
            }
            if (shape == 2) wall = draw(random) < density;
            pole.set(x, y, wall ? kOffPath : kPath);
        }
    }
    for (int goals = 1 + int(random() % 2); goals > 0; --goals)
        pole.set(1 + int(random() % unsigned(width)), 1 + int(random() % unsigned(height)), kGoal);
    pole.set(1 + int(random() % unsigned(width)), 1 + int(random() % unsigned(height)), kStart);
    return pole;
}

// Neither bound is ever more than the fewest moves, and neither says "no route" where the plain search finds
// one; the map is printed when one does.
TEST(WallBound, NeverAboveTheFewestMoves) {
    std::mt19937 random(20261222);
    for (int i = 0; i < 600; ++i) {
        const int width = 1 + int(random() % 40);
        const int height = 1 + int(random() % 70);
        const Pole pole = walledMap(random, width, height);
        const Cell start = *findStart(pole);
        const test::PlainSearchResult plain = test::plainSearch(pole, start);
        for (const ExactAxis axis : {ExactAxis::Columns, ExactAxis::Rows}) {
            const bool columns = axis == ExactAxis::Columns;
            WallBound bound(cellBits(pole), axis, topSpeed(columns ? width : height),
                            topSpeed(columns ? height : width));
            const std::uint32_t fromStart = bound.fromRest(start.x, start.y);
            if (!plain.moves) continue;
            ASSERT_LE(fromStart, std::uint32_t(*plain.moves))
                << "map " << i << (columns ? ", columns" : ", rows") << " exact:\n"
                << test::gridAsRows(pole);
        }
    }
}

// The walled maps of the benchmark (bench/make_maps.py), with the fewest moves the plain search found once.
struct WalledMap {
    const char* file;
    std::optional<int> moves;
};

class WalledMaps : public testing::TestWithParam<WalledMap> {};

TEST_P(WalledMaps, GiveTheKnownNumberOfMoves) {
    std::ifstream in(std::string(TROVANKA_BENCH_MAPS) + "/" + GetParam().file, std::ios::binary);
    ASSERT_TRUE(in) << GetParam().file;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    const std::vector<std::string_view> rows(lines.begin(), lines.end());
    EXPECT_TRUE(test::searchGives(test::gridFromRows(rows), GetParam().moves));
}

INSTANTIATE_TEST_SUITE_P(Bench, WalledMaps,
                         testing::Values(WalledMap{"thick-wall.txt", 46}, WalledMap{"serpentine.txt", 225},
                                         WalledMap{"rooms.txt", 58}, WalledMap{"spiral.txt", 252},
                                         WalledMap{"random-45.txt", 25}),
                         [](const auto& info) { return test::testNameOf(info.param.file); });

}  // namespace
}  // namespace trovanka
