// The bounds that see the walls: values worked out by hand on small maps, the masks a limit gives, never more
// than the fewest moves of the plain search, the same along the rows as along the columns of the swapped map,
// and the benchmark's walled maps with their known routes.
#include "search/bounds/WallBound.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "search/Axis.h"
#include "support/TestMap.h"
#include "testing/MapFamilies.h"
#include "testing/PlainSearch.h"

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

// `count` random walled maps of up to `maxWidth` x `maxHeight` cells, the same ones for the same `seed`, each
// given to `check(i, width, height, pole, start)`; they stop at the first fatal failure.
template <class Check>
void forEachWalledMap(unsigned seed, int count, int maxWidth, int maxHeight, Check&& check) {
    std::mt19937 random(seed);
    for (int i = 0; i < count && !testing::Test::HasFatalFailure(); ++i) {
        const int width = 1 + int(random() % unsigned(maxWidth));
        const int height = 1 + int(random() % unsigned(maxHeight));
        const Pole pole = walledMap(random, width, height);
        check(i, width, height, pole, *findStart(pole));
    }
}

// Neither bound is ever more than the fewest moves, and neither says "no route" where the plain search finds
// one; the map is printed when one does.
TEST(WallBound, NeverAboveTheFewestMoves) {
    forEachWalledMap(20261222, 600, 40, 70, [](int i, int width, int height, const Pole& pole, Cell start) {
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
    });
}

// Both bounds of a map with the reach that the other one's states allow along their free axis.
struct ReachBounds {
    WallBound columns;
    WallBound rows;
};

ReachBounds withReach(const CellBits& cells, int width, int height) {
    WallBound columns(cells, ExactAxis::Columns, topSpeed(width), topSpeed(height));
    WallBound rows(cells, ExactAxis::Rows, topSpeed(height), topSpeed(width));
    const FreeAxisReach alongColumns = reachAlongExactAxis(columns, cells);
    const FreeAxisReach alongRows = reachAlongExactAxis(rows, cells);
    return {WallBound(cells, ExactAxis::Columns, topSpeed(width), topSpeed(height), nullptr, &alongRows),
            WallBound(cells, ExactAxis::Rows, topSpeed(height), topSpeed(width), nullptr, &alongColumns)};
}

struct ReachCase {
    const char* name;
    std::vector<std::string_view> rows;
    // The bounds from the start at rest, exact along the columns and along the rows, without the reach and
    // with it.
    std::uint32_t byColumns;
    std::uint32_t byRows;
    std::uint32_t byColumnsWithReach;
    std::uint32_t byRowsWithReach;
    int moves;  // the fewest moves
};

class Reach : public testing::TestWithParam<ReachCase> {};

// The reach knows the run-up and the room to turn that the free axis needs: values checked against a plain
// search over the relaxed cars' states, written for this test apart from the bounds.
TEST_P(Reach, RaisesTheBoundsFromTheStart) {
    const ReachCase& c = GetParam();
    const Pole pole = test::gridFromRows(c.rows);
    const Cell start = *findStart(pole);
    const CellBits cells = cellBits(pole);
    WallBound columns(cells, ExactAxis::Columns, topSpeed(pole.sirka()), topSpeed(pole.vyska()));
    WallBound rows(cells, ExactAxis::Rows, topSpeed(pole.vyska()), topSpeed(pole.sirka()));
    EXPECT_EQ(columns.fromRest(start.x, start.y), c.byColumns);
    EXPECT_EQ(rows.fromRest(start.x, start.y), c.byRows);
    ReachBounds reach = withReach(cells, pole.sirka(), pole.vyska());
    EXPECT_EQ(reach.columns.fromRest(start.x, start.y), c.byColumnsWithReach);
    EXPECT_EQ(reach.rows.fromRest(start.x, start.y), c.byRowsWithReach);
    EXPECT_EQ(test::plainSearch(pole, start).moves, c.moves);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Reach,
    testing::Values(
        // Lanes joined at alternate ends: going down a turn takes a run-up and room to stop.
        ReachCase{
            "Serpentine",
            {"S.......", "XXXXXX..", "XXXXXX..", "........", "........", "..XXXXXX", "..XXXXXX", ".......C"},
            4,
            5,
            6,
            6,
            7},
        // A wall with one door in a row of its own.
        ReachCase{"Door",
                  {"S.........X.........", "..........X.........", "....................",
                   "..........X.........", "..........X........C"},
                  6,
                  4,
                  6,
                  5,
                  6}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a state lies on a cell, in the moves saturatedMoves() gives.
std::size_t movesAt(const WallBound& bound, int columns, int velocity, int x, int y) {
    return (std::size_t(velocity + bound.exactSpeed()) * std::size_t(columns) + std::size_t(x - 1)) *
               std::size_t(bound.words()) * 64 +
           std::size_t(y - 1);
}

// With the reach neither bound is below what it says without it, nor above the fewest moves from any state
// that a car at rest on the start reaches (the only states the search asks about); the map is printed when
// it is.
TEST(WallBound, WithTheReachNeverAboveTheFewestMovesFromAReachedState) {
    forEachWalledMap(20261223, 300, 30, 40, [](int i, int width, int height, const Pole& pole, Cell start) {
        const CellBits cells = cellBits(pole);
        const test::StateGrid grid(pole);
        const std::vector<std::uint16_t> moves = test::distancesToGoal(grid, pole);
        WallBound columns(cells, ExactAxis::Columns, topSpeed(width), topSpeed(height));
        WallBound rows(cells, ExactAxis::Rows, topSpeed(height), topSpeed(width));
        const ZeroedVector<std::uint8_t> byColumns = columns.saturatedMoves();
        const ZeroedVector<std::uint8_t> byRows = rows.saturatedMoves();
        ReachBounds reach = withReach(cells, width, height);
        const ZeroedVector<std::uint8_t> byColumnsWithReach = reach.columns.saturatedMoves();
        const ZeroedVector<std::uint8_t> byRowsWithReach = reach.rows.saturatedMoves();
        // Every state reached from the start at rest, level by level; goals end a route.
        std::vector<char> seen(grid.size(), 0);
        std::vector<State> level{{start.x, start.y, 0, 0}};
        seen[grid.index(level.front())] = 1;
        while (!level.empty()) {
            std::vector<State> next;
            for (const State& s : level) {
                const std::uint16_t toGoal = moves[grid.index(s)];
                const std::size_t c = movesAt(columns, width, s.vx, s.x, s.y);
                const std::size_t r = movesAt(rows, width, s.vy, s.x, s.y);
                ASSERT_GE(byColumnsWithReach[c], byColumns[c]) << "map " << i << ":\n"
                                                               << test::gridAsRows(pole);
                ASSERT_GE(byRowsWithReach[r], byRows[r]) << "map " << i << ":\n" << test::gridAsRows(pole);
                if (toGoal != test::kNoRoute) {
                    ASSERT_LE(byColumnsWithReach[c], std::min<int>(toGoal, 254))
                        << "map " << i << ", state " << s.x << " " << s.y << " " << s.vx << " " << s.vy
                        << ":\n"
                        << test::gridAsRows(pole);
                    ASSERT_LE(byRowsWithReach[r], std::min<int>(toGoal, 254))
                        << "map " << i << ", state " << s.x << " " << s.y << " " << s.vx << " " << s.vy
                        << ":\n"
                        << test::gridAsRows(pole);
                }
                if (pole(s.x, s.y) == kGoal) continue;
                for (const State& n : successors(s)) {
                    if (!pole.contains(n.x, n.y) || pole(n.x, n.y) == kOffPath || !grid.holds(n.vx, n.vy))
                        continue;
                    if (seen[grid.index(n)]) continue;
                    seen[grid.index(n)] = 1;
                    next.push_back(n);
                }
            }
            level.swap(next);
        }
    });
}

// The bits of `columns` columns of `rows` rows, `words` words a column, with columns and rows swapped, bit
// by bit.
std::vector<std::uint64_t> swappedBits(const std::uint64_t* bits, int columns, int rows, std::size_t words) {
    const std::size_t swappedWords = std::size_t(columns + 63) / 64;
    std::vector<std::uint64_t> swapped(std::size_t(rows) * swappedWords);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            if (bits[std::size_t(x) * words + std::size_t(y) / 64] >> (y % 64) & 1)
                swapped[std::size_t(y) * swappedWords + std::size_t(x) / 64] |= std::uint64_t(1) << (x % 64);
        }
    }
    return swapped;
}

// Exact along the rows of a map is exact along the columns of the map with its columns and rows swapped,
// state for state: its masks within a few limits, while not every bound is known and after, its finite
// states and every state's bound; also where only some landings count and with a reach along the columns.
TEST(WallBound, AlongTheRowsIsAlongTheColumnsOfTheSwappedMap) {
    forEachWalledMap(20261224, 40, 150, 150, [](int i, int width, int height, const Pole& pole, Cell start) {
        SCOPED_TRACE(testing::Message() << "map " << i << ", " << width << " x " << height);
        Pole swappedPole;
        swappedPole.reset(height, width);
        for (int x = 1; x <= width; ++x) {
            for (int y = 1; y <= height; ++y) swappedPole.set(y, x, pole(x, y));
        }
        const CellBits cells = cellBits(pole);
        const CellBits swappedCells = cellBits(swappedPole);
        const int rowSpeed = topSpeed(height);
        const int columnSpeed = topSpeed(width);
        // Every third cell counts; the reach along the columns from the columns-exact bound.
        std::vector<std::uint64_t> counted(cells.open.size());
        for (std::size_t k = 0; k < counted.size(); ++k) counted[k] = cells.open[k] & 0x9249249249249249u;
        const std::vector<std::uint64_t> swappedCounted =
            swappedBits(counted.data(), width, height, cells.words);
        WallBound columns(cells, ExactAxis::Columns, columnSpeed, rowSpeed);
        const FreeAxisReach reach = reachAlongExactAxis(columns, cells);
        FreeAxisReach swappedReach{reach.speed, std::size_t(height), swappedCells.words, {}};
        for (int d = 0; d <= reach.speed; ++d) {
            const std::vector<std::uint64_t> plane =
                swappedBits(reach.atLeast(d, 0), width, height, cells.words);
            swappedReach.rows.insert(swappedReach.rows.end(), plane.begin(), plane.end());
        }
        struct Variant {
            const char* name;
            const std::vector<std::uint64_t>* counted;
            const std::vector<std::uint64_t>* swappedCounted;
            const FreeAxisReach* reach;
            const FreeAxisReach* swappedReach;
        };
        for (const Variant& v : {Variant{"every landing counts", nullptr, nullptr, nullptr, nullptr},
                                 Variant{"some landings count", &counted, &swappedCounted, nullptr, nullptr},
                                 Variant{"with the reach", nullptr, nullptr, &reach, &swappedReach},
                                 Variant{"both", &counted, &swappedCounted, &reach, &swappedReach}}) {
            SCOPED_TRACE(v.name);
            WallBound rows(cells, ExactAxis::Rows, rowSpeed, columnSpeed, v.counted, v.reach);
            WallBound swapped(swappedCells, ExactAxis::Columns, rowSpeed, columnSpeed, v.swappedCounted,
                              v.swappedReach);
            ASSERT_EQ(rows.fromRest(start.x, start.y), swapped.fromRest(start.y, start.x));
            auto sameMasks = [&](bool finite) {
                for (int vy = -rowSpeed; vy <= rowSpeed; ++vy) {
                    for (int x = 0; x < width; ++x) {
                        for (int y = 0; y < height; ++y) {
                            const bool a = rows.withinLimit(vy, std::size_t(x))[y / 64] >> (y % 64) & 1;
                            const bool b = swapped.withinLimit(vy, std::size_t(y))[x / 64] >> (x % 64) & 1;
                            ASSERT_EQ(a, b) << "within, velocity " << vy << " at " << x + 1 << ", " << y + 1;
                            if (!finite) continue;
                            const bool c = rows.finite(vy, std::size_t(x))[y / 64] >> (y % 64) & 1;
                            const bool d = swapped.finite(vy, std::size_t(y))[x / 64] >> (x % 64) & 1;
                            ASSERT_EQ(c, d) << "finite, velocity " << vy << " at " << x + 1 << ", " << y + 1;
                        }
                    }
                }
            };
            for (const std::uint32_t limit : {0u, 2u, 5u, 1u}) {
                SCOPED_TRACE(testing::Message() << "limit " << limit);
                rows.setLimit(limit);
                swapped.setLimit(limit);
                sameMasks(false);
            }
            const ZeroedVector<std::uint8_t> byRows = rows.saturatedMoves();
            const ZeroedVector<std::uint8_t> bySwapped = swapped.saturatedMoves();
            for (int vy = -rowSpeed; vy <= rowSpeed; ++vy) {
                for (int x = 1; x <= width; ++x) {
                    for (int y = 1; y <= height; ++y) {
                        ASSERT_EQ(byRows[movesAt(rows, width, vy, x, y)],
                                  bySwapped[movesAt(swapped, height, vy, y, x)])
                            << "velocity " << vy << " at " << x << ", " << y;
                    }
                }
            }
            rows.setLimit(kUnreachable - 1);
            swapped.setLimit(kUnreachable - 1);
            sameMasks(true);
            ASSERT_EQ(rows.finiteStates().size(),
                      std::size_t(2 * rowSpeed + 1) * std::size_t(width) * cells.words);
        }
    });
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
