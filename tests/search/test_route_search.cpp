#include "search/RouteSearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "search/Axis.h"
#include "support/TestMap.h"
#include "testing/PlainSearch.h"

namespace trovanka {
namespace {

using test::gridFromRows;
using test::isLegalRoute;

struct SuccessorCase {
    const char* name;
    State state;
    std::array<State, 8> successors;
};

class Successors : public testing::TestWithParam<SuccessorCase> {};

TEST_P(Successors, GoClockwiseFromRight) {
    EXPECT_EQ(successors(GetParam().state), GetParam().successors);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Successors,
    testing::Values(
        // From rest at (x, y) = (10, 20): the first move always leaves the start cell.
        SuccessorCase{"FromRest",
                      {10, 20, 0, 0},
                      {{{11, 20, 1, 0},
                        {11, 21, 1, 1},
                        {10, 21, 0, 1},
                        {9, 21, -1, 1},
                        {9, 20, -1, 0},
                        {9, 19, -1, -1},
                        {10, 19, 0, -1},
                        {11, 19, 1, -1}}}},
        // Moving right at speed 2: the move to (8, 5) passes (6, 5) and (7, 5) without landing there.
        SuccessorCase{"RightAtSpeedTwo",
                      {5, 5, 2, 0},
                      {{{8, 5, 3, 0},
                        {8, 6, 3, 1},
                        {7, 6, 2, 1},
                        {6, 6, 1, 1},
                        {6, 5, 1, 0},
                        {6, 4, 1, -1},
                        {7, 4, 2, -1},
                        {8, 4, 3, -1}}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct StartCase {
    const char* name;
    std::vector<std::string_view> rows;
    std::optional<Cell> start;
};

class StartScan : public testing::TestWithParam<StartCase> {};

TEST_P(StartScan, IsTheFirstSColumnByColumnThenRowByRow) {
    EXPECT_EQ(findStart(gridFromRows(GetParam().rows)), GetParam().start);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, StartScan,
    testing::Values(
        // "S" at (3, 1) and at (2, 5): the leftmost column wins over the upper row.
        StartCase{"LeftmostColumn", {"..S.", "....", "....", "....", ".S.."}, Cell{2, 5}},
        // Two "S" in column 4, at rows 6 and 2: the upper one.
        StartCase{"UppermostInColumn", {"....", "...S", "....", "....", "....", "...S"}, Cell{4, 2}},
        StartCase{"NoStart", {"..C.", "X.s."}, std::nullopt}, StartCase{"EmptyGrid", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct MapWithMoves {
    const char* name;
    std::vector<std::string_view> rows;
    std::optional<int> moves;  // the fewest moves, worked out by hand; none without a route
};

class ShortMaps : public testing::TestWithParam<MapWithMoves> {};

TEST_P(ShortMaps, FindTheFewestMovesOrNone) {
    EXPECT_TRUE(test::searchGives(gridFromRows(GetParam().rows), GetParam().moves));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ShortMaps,
    testing::Values(MapWithMoves{"NextCell", {"SC"}, 1}, MapWithMoves{"Diagonal", {"S.", ".C"}, 1},
                    // Speed 2 would leave the map: the car must stop on the middle cell and go again.
                    MapWithMoves{"GoalOnlyByBraking", {"S.C"}, 3},
                    MapWithMoves{"GoalOnlyByBrakingDownwards", {"S", ".", "C"}, 3},
                    // Passing over the goal is not reaching it.
                    MapWithMoves{"PassingOverGoalDoesNotCount", {"S.C."}, 3},
                    // Speeds 1, 2, 3 land on 2, 4 and 7, jumping the wall on 5 and 6.
                    MapWithMoves{"JumpOverWall", {"S...XXC"}, 3},
                    // Before the wall the car reaches speed 1 at most, too slow to clear six cells.
                    MapWithMoves{"WallTooThickToJump", {"S..XXXXXXC"}, std::nullopt},
                    MapWithMoves{
                        "StartBoxedInByX", {"C....", ".XXX.", ".XSX.", ".XXX.", "....."}, std::nullopt},
                    MapWithMoves{"NoGoal", {"S.."}, std::nullopt},
                    MapWithMoves{"StartAlone", {"S"}, std::nullopt},
                    // Other starts, cells without meaning, lower-case letters and cells past a short row are
                    // all passable.
                    MapWithMoves{"OtherStartsArePassable", {"SSC"}, 3},
                    MapWithMoves{"LowerCaseXIsPassable", {"Sx..", "XXXC"}, 2},
                    // Speeds 1, 2, 1 land on 2, 4, 5: the "c" on 2 is no goal.
                    MapWithMoves{"LowerCaseCIsNoGoal", {"Sc..C"}, 3},
                    // The one move (1, -1) keeps the car on the start's own diagonal x + y.
                    MapWithMoves{"GoalOnTheStartsDiagonal", {"XC", "SX"}, 1},
                    MapWithMoves{"GoalOnTheStartsOtherDiagonal", {"SX", "XC"}, 1},
                    MapWithMoves{"CellWithoutMeaningIsPassable", {"S ..", "XXXC"}, 2},
                    MapWithMoves{"PastTheEndOfAShortRow", {"S...", "", "...C"}, 2},
                    // Moves off the map end their branch: a search that read past the edge of the
                    // column-major or the row-major cells would find the "C" there.
                    MapWithMoves{"OffTheBottomEdge", {"XC", "XX", "SX"}, std::nullopt},
                    MapWithMoves{"OffTheTopEdge", {"XS", "XX", "CX"}, std::nullopt},
                    MapWithMoves{"OffTheRightEdge", {"XXS", "CXX"}, std::nullopt},
                    MapWithMoves{"OffTheLeftEdge", {"XXC", "SXX"}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct Corridor {
    int side;
    bool antiDiagonal;  // along x + y rather than x - y
    int moves;          // the fewest moves from one end to the other
};

// A square map of walls but for a one-cell corridor along one of its main diagonals, "S" at one end and "C"
// at the other.
Pole corridorMap(const Corridor& c) {
    Pole pole;
    pole.reset(c.side, c.side);
    for (int x = 1; x <= c.side; ++x)
        for (int y = 1; y <= c.side; ++y)
            pole.set(x, y, (c.antiDiagonal ? x + y == c.side + 1 : x == y) ? kPath : kOffPath);
    pole.set(1, c.antiDiagonal ? c.side : 1, kStart);
    pole.set(c.side, c.antiDiagonal ? 1 : c.side, kGoal);
    return pole;
}

class DiagonalCorridors : public testing::TestWithParam<Corridor> {};

// The whole route stays on the start's own diagonal, which the diagonal bound must count as reachable.
TEST_P(DiagonalCorridors, AreDrivenToTheEnd) {
    EXPECT_TRUE(test::searchGives(corridorMap(GetParam()), GetParam().moves));
}

INSTANTIATE_TEST_SUITE_P(Sides, DiagonalCorridors,
                         testing::Values(Corridor{2, true, 1}, Corridor{4, true, 2}, Corridor{6, true, 5},
                                         Corridor{30, true, 9}, Corridor{2, false, 1}, Corridor{4, false, 2},
                                         Corridor{6, false, 5}, Corridor{30, false, 9}),
                         [](const auto& info) {
                             return std::string(info.param.antiDiagonal ? "AntiDiagonal" : "Diagonal") +
                                    std::to_string(info.param.side);
                         });

TEST(Hledej, StartOffTheGridOrOnXFindsNothing) {
    const Pole pole = gridFromRows({"XS.C"});
    EXPECT_TRUE(hledej(pole, {0, 1}).route.empty());
    EXPECT_TRUE(hledej(pole, {5, 1}).route.empty());
    EXPECT_TRUE(hledej(pole, {1, 1}).route.empty());
    EXPECT_TRUE(hledej(Pole{}, {1, 1}).route.empty());
}

// A grid of `width` x `height` cells with a wall across the middle column but for its last cell, the start
// in the first cell and a goal in the last.
Pole walledGrid(int width, int height) {
    Pole pole;
    pole.reset(width, height);
    for (int x = 1; x <= width; ++x) {
        for (int y = 1; y <= height; ++y)
            pole.set(x, y, x == (width + 1) / 2 && y < height ? kOffPath : kPath);
    }
    pole.set(1, 1, kStart);
    pole.set(width, height, kGoal);
    return pole;
}

// Up to 256 cells either way the search holds a column or a row of cells; beyond it says so rather than
// search.
TEST(Hledej, SearchesUpTo256CellsEitherWay) {
    struct Case {
        int width;
        int height;
        bool searched;
    };
    for (const Case c : {Case{256, 5, true}, Case{5, 256, true}, Case{257, 5, false}, Case{5, 257, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const Pole pole = walledGrid(c.width, c.height);
        if (!c.searched) {
            EXPECT_THROW(hledej(pole, {1, 1}), std::length_error);
            EXPECT_THROW(hledejWithEveryBound(pole, {1, 1}), std::length_error);
            continue;
        }
        const std::optional<int> moves = test::plainSearch(pole, {1, 1}).moves;
        ASSERT_TRUE(moves);
        EXPECT_EQ(hledej(pole, {1, 1}).moveCount(), *moves);
        EXPECT_EQ(hledejWithEveryBound(pole, {1, 1}).moveCount(), *moves);
    }
}

// Two steps are the same whatever their times, and differ in anything else.
TEST(SearchSteps, AreTheSameButForTheirTimes) {
    const SearchStep round{SearchStep::Kind::Round, 12u, 500, SearchStep::End::ForwardRanDry, 1.5};
    SearchStep later = round;
    later.milliseconds = 9.0;
    EXPECT_TRUE(sameStep(round, later));
    SearchStep other = round;
    other.states = 501;
    EXPECT_FALSE(sameStep(round, other));
    other = round;
    other.moves = std::nullopt;
    EXPECT_FALSE(sameStep(round, other));
    other = round;
    other.end = SearchStep::End::Met;
    EXPECT_FALSE(sameStep(round, other));
    other = round;
    other.kind = SearchStep::Kind::WallBounds;
    EXPECT_FALSE(sameStep(round, other));
    other = round;
    other.goesOn = true;
    EXPECT_FALSE(sameStep(round, other));
}

TEST(Hledej, FollowsTheFirstRouteFoundInTheOrderOfTheChanges) {
    // Two shortest routes of one move each: right (tried first) and down.
    const Pole pole = gridFromRows({"SC", "C."});
    const SearchResult result = hledej(pole, {1, 1});
    const std::vector<Cell> rightward{{1, 1}, {2, 1}};
    EXPECT_EQ(result.route, rightward);
}

// A random map: "X" with the given share, a few goals, one start.
Pole randomMap(std::uint32_t seed, int sirka, int vyska, double walls) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> los(0.0, 1.0);
    Pole pole;
    pole.reset(sirka, vyska);
    for (int x = 1; x <= sirka; ++x) {
        for (int y = 1; y <= vyska; ++y) {
            const double r = los(gen);
            pole.set(x, y, r < walls ? kOffPath : r < walls + 0.03 ? kGoal : kPath);
        }
    }
    pole.set(std::uniform_int_distribution<int>(1, sirka)(gen),
             std::uniform_int_distribution<int>(1, vyska)(gen), kStart);
    return pole;
}

struct RandomMaps {
    int count;
    int maxWidth;
    int maxHeight;
    double walls;
};

class AgainstPlainSearch : public testing::TestWithParam<RandomMaps> {};

TEST_P(AgainstPlainSearch, SameNumberOfMovesAndLegalRoutes) {
    const RandomMaps& p = GetParam();
    std::mt19937 sizes(std::uint32_t(p.maxWidth * 1000 + p.maxHeight) + std::uint32_t(p.walls * 100));
    for (int i = 0; i < p.count; ++i) {
        const int sirka = std::uniform_int_distribution<int>(1, p.maxWidth)(sizes);
        const int vyska = std::uniform_int_distribution<int>(1, p.maxHeight)(sizes);
        const Pole pole = randomMap(std::uint32_t(i), sirka, vyska, p.walls);
        const Cell start = *findStart(pole);
        const SearchResult result = hledej(pole, start);
        const test::PlainSearchResult plain = test::plainSearch(pole, start);
        SCOPED_TRACE("map " + std::to_string(i) + ", " + std::to_string(sirka) + " x " +
                     std::to_string(vyska));
        ASSERT_EQ(result.route.empty(), !plain.moves);
        if (!plain.moves) continue;
        ASSERT_EQ(result.moveCount(), *plain.moves);
        ASSERT_TRUE(isLegalRoute(pole, start, result.route));
    }
}

INSTANTIATE_TEST_SUITE_P(Random, AgainstPlainSearch,
                         testing::Values(RandomMaps{400, 8, 8, 0.0}, RandomMaps{400, 12, 12, 0.2},
                                         RandomMaps{300, 16, 10, 0.35}, RandomMaps{200, 40, 30, 0.25},
                                         RandomMaps{100, 60, 60, 0.4}),
                         [](const auto& info) {
                             const RandomMaps& p = info.param;
                             return "UpTo" + std::to_string(p.maxWidth) + "x" + std::to_string(p.maxHeight) +
                                    "Walls" + std::to_string(int(p.walls * 100));
                         });

// An open map parted by a wall along a diagonal: jumped when thin (up to 11 diagonals here), not when
// thicker, on either diagonal.
TEST(Hledej, DiagonalWallsAgreeWithThePlainSearch) {
    constexpr int kSide = 40;
    for (const bool sum : {true, false}) {
        for (const int thickness : {1, 6, 11, 12, 13, 14, 16, 21, 31}) {
            Pole pole;
            pole.reset(kSide, kSide);
            for (int x = 1; x <= kSide; ++x) {
                for (int y = 1; y <= kSide; ++y) {
                    const int d = sum ? x + y - kSide - 1 : x - y;
                    pole.set(x, y, d >= 0 && d < thickness ? kOffPath : kPath);
                }
            }
            const Cell start = sum ? Cell{1, 1} : Cell{1, kSide};
            const Cell goal = sum ? Cell{kSide, kSide} : Cell{kSide, 1};
            pole.set(start.x, start.y, kStart);
            pole.set(goal.x, goal.y, kGoal);
            const SearchResult result = hledej(pole, start);
            const test::PlainSearchResult plain = test::plainSearch(pole, start);
            SCOPED_TRACE(std::string(sum ? "x + y" : "x - y") + ", thickness " + std::to_string(thickness));
            ASSERT_EQ(result.route.empty(), !plain.moves);
            if (plain.moves) {
                EXPECT_EQ(result.moveCount(), *plain.moves);
                EXPECT_TRUE(isLegalRoute(pole, start, result.route));
            }
        }
    }
}

TEST(Hledej, TheSameMapGivesTheSameRoute) {
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        const Pole pole = randomMap(seed, 30, 20, 0.2);
        const Cell start = *findStart(pole);
        EXPECT_EQ(hledej(pole, start).route, hledej(pole, start).route) << "map " << seed;
    }
}

// The steps a search reports account for it: its rounds' states add up to all it visited, and the last
// round is the one that found the route, or proved there is none, unless the bounds made last proved it.
TEST(Hledej, ItsStepsAccountForTheSearch) {
    struct Case {
        const char* name;
        std::vector<std::string_view> rows;
        bool everyBound;
        int moves;  // 0: no route
    };
    const Case cases[] = {
        {"open", {"S....", ".....", "....C"}, false, 3},
        {"wall beside the route", {"S.X..", "..X..", "....C"}, true, 3},
        {"goal walled in",
         {"S......", ".XXXXX.", ".XXXXX.", ".XXCXX.", ".XXXXX.", ".XXXXX.", "......."},
         true,
         0},
    };
    for (const Case& c : cases) {
        const Pole pole = gridFromRows(c.rows);
        const Cell start = *findStart(pole);
        const SearchResult result = c.everyBound ? hledejWithEveryBound(pole, start) : hledej(pole, start);
        ASSERT_EQ(result.moveCount(), c.moves) << c.name;
        ASSERT_FALSE(result.steps.empty()) << c.name;
        std::uint64_t states = 0;
        for (const SearchStep& step : result.steps) {
            if (step.kind == SearchStep::Kind::Round) states += step.states;
            EXPECT_GE(step.milliseconds, 0.0) << c.name;
        }
        EXPECT_EQ(states, result.visited) << c.name;
        const SearchStep& last = result.steps.back();
        if (last.kind != SearchStep::Kind::Round) {
            EXPECT_EQ(c.moves, 0) << c.name;
            EXPECT_EQ(last.moves, std::optional<std::uint32_t>(kUnreachable)) << c.name;
        } else if (c.moves > 0) {
            EXPECT_EQ(last.end, SearchStep::End::Met) << c.name;
            if (last.moves) {
                EXPECT_GE(*last.moves, std::uint32_t(c.moves)) << c.name;
            }
        } else {
            EXPECT_NE(last.end, SearchStep::End::Met) << c.name;
            EXPECT_NE(last.end, SearchStep::End::OverBudget) << c.name;
        }
        // With every bound from the start, the first round ends at once and the bounds that see the walls
        // are made before the second.
        if (c.everyBound) {
            ASSERT_GE(result.steps.size(), 3u) << c.name;
            EXPECT_EQ(result.steps[0].end, SearchStep::End::OverBudget) << c.name;
            EXPECT_EQ(result.steps[1].kind, SearchStep::Kind::WallBounds) << c.name;
        }
    }
}

// Where the bounds alone prove that no route exists, the search needs no round.
TEST(Hledej, NoRoundWhereTheBoundsAloneFindNoRoute) {
    const SearchResult result = hledej(gridFromRows({"SXC"}), {1, 1});
    EXPECT_TRUE(result.route.empty());
    EXPECT_TRUE(result.steps.empty());
    EXPECT_EQ(result.visited, 0u);
}

}  // namespace
}  // namespace trovanka
