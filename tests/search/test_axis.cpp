// The bounds of one axis and of a diagonal alone, worked by hand on short lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "search/Axis.h"

namespace trovanka {
namespace {

// Positions 1 .. n set where `cells` (from position 1) holds 1; index 0 stands for no position.
std::vector<char> positions(const std::vector<int>& cells) {
    std::vector<char> set(cells.size() + 1, 0);
    for (std::size_t i = 0; i < cells.size(); ++i) set[i + 1] = char(cells[i]);
    return set;
}

struct AxisCase {
    const char* name;
    std::vector<int> open;  // positions 1 .. 6
    std::vector<int> goal;
    int p;
    int v;
    std::uint32_t moves;
};

TEST(Axis, MovesToAGoalPosition) {
    const std::vector<AxisCase> cases = {
        // 1 -> 2 -> 4 -> 6; after two moves nothing is past 4.
        {"from rest", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 1}, 1, 0, 3},
        {"one short", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 1}, 5, 1, 1},
        {"fast, one short", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 1}, 5, 2, 1},
        // Backward first: 5 -> 5 -> 6, or 5 -> 4 -> 6.
        {"going away", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 1}, 5, -1, 2},
        {"on the goal", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 1}, 6, 0, 0},
        // Position 4 closed: 1 -> 2 -> 3 -> 5 -> 6.
        {"around a closed position", {1, 1, 1, 0, 1, 1}, {0, 0, 0, 0, 0, 1}, 1, 0, 4},
        {"position 2 closed: never off 1", {1, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 1}, 1, 0, kUnreachable},
        {"no goal", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}, 1, 0, kUnreachable},
    };
    const Axis axis(6);
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> moves = axis.movesTo(positions(c.goal), positions(c.open));
        ASSERT_NE(axis.index(c.p, c.v), Axis::kNone);
        EXPECT_EQ(moves[std::size_t(axis.index(c.p, c.v))], c.moves);
    }
}

TEST(Axis, MovesFromAPair) {
    const std::vector<AxisCase> cases = {
        {"to itself", {1, 1, 1, 1, 1, 1}, {}, 1, 0, 0},
        {"1 -> 2 -> 4", {1, 1, 1, 1, 1, 1}, {}, 4, 2, 2},
        {"1 -> 2 -> 3", {1, 1, 1, 1, 1, 1}, {}, 3, 1, 2},
        {"1 -> 2 -> 4 -> 6", {1, 1, 1, 1, 1, 1}, {}, 6, 2, 3},
        // Turning back: 1 -> 2 -> 3 -> 3 -> 2.
        {"back again", {1, 1, 1, 1, 1, 1}, {}, 2, -1, 4},
        {"position 2 closed", {1, 0, 1, 1, 1, 1}, {}, 3, 1, kUnreachable},
    };
    const Axis axis(6);
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> moves = axis.movesFrom(axis.index(1, 0), positions(c.open));
        ASSERT_NE(axis.index(c.p, c.v), Axis::kNone);
        EXPECT_EQ(moves[std::size_t(axis.index(c.p, c.v))], c.moves);
    }
}

// A line of three cells, the goal at 3: pairs (3, 0) and (3, 1) at 0 moves, (2, 0) and (2, 1) one move
// short, (2, -1) and (1, 0) two, (1, -1) three; the pairs come out in that order of moves, each once.
TEST(Axis, PairsByRisingMoves) {
    const Axis axis(3);
    std::vector<std::int32_t> byMoves;
    const std::vector<std::uint32_t> moves =
        axis.movesTo(positions({0, 0, 1}), positions({1, 1, 1}), &byMoves);
    std::vector<std::uint32_t> inOrder;
    std::vector<int> seen(std::size_t(axis.count()), 0);
    for (const std::int32_t i : byMoves) {
        inOrder.push_back(moves[std::size_t(i)]);
        ++seen[std::size_t(i)];
    }
    EXPECT_EQ(inOrder, (std::vector<std::uint32_t>{0, 0, 1, 1, 2, 2, 3}));
    EXPECT_EQ(seen, std::vector<int>(7, 1));
    EXPECT_EQ(moves[std::size_t(axis.index(1, -1))], 3u);
    EXPECT_EQ(moves[std::size_t(axis.index(2, -1))], 2u);
}

TEST(Axis, LargestSpeed) {
    struct SpeedCase {
        const char* name;
        int length;
        int speed;
    };
    const std::vector<SpeedCase> cases = {
        {"one cell: never moves", 1, 0},
        {"two cells: one step", 2, 1},
        // 2 + 1 cells behind a car at speed 2, 3 + 2 + 1 = 6 past a line of six.
        {"six cells", 6, 2},
        // 16 * 17 / 2 = 136 cells behind it fit in 149, 17 * 18 / 2 = 153 do not.
        {"past a word", 150, 16},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(largestSpeed(Axis(c.length)), c.speed);
    }
}

TEST(Axis, MovesAlongADiagonal) {
    struct DiagonalCase {
        const char* name;
        std::vector<char> open;  // positions 0 .. 9
        std::vector<char> goal;
        int maxSpeed;
        std::uint32_t moves;
    };
    const std::vector<char> all(10, 1);
    const std::vector<char> last = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const std::vector<DiagonalCase> cases = {
        // 0 -> 2 -> 6 -> 9: the velocity changes by two a move at most.
        {"open", all, last, 4, 3},
        // At most 2 a move: five moves for nine positions.
        {"slow", all, last, 2, 5},
        // At rest on the start's own goal diagonal a move stays on it.
        {"start on a goal", all, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4, 1},
        // Four closed positions and no room to gather the speed to jump them.
        {"a gap too wide", {1, 1, 1, 1, 0, 0, 0, 0, 1, 1}, last, 4, kUnreachable},
        {"a closed goal", {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, last, 4, kUnreachable},
    };
    for (const DiagonalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(movesAlongDiagonal(c.open, c.goal, 0, c.maxSpeed), c.moves);
    }
}

// Lines longer than a word of positions: the sets of positions cross from word to word.
TEST(Axis, LongLinesCrossWords) {
    const Axis axis(150);
    const std::vector<char> open(151, 1);
    std::vector<char> goal(151, 0);
    goal[150] = 1;
    // From rest at 1 to 150: 1 + v(v+1)/2 reaches 121 after 15 moves, 137 after 16, 154 after 17.
    EXPECT_EQ(axis.movesTo(goal, open)[std::size_t(axis.index(1, 0))], 17u);
    EXPECT_EQ(axis.movesFrom(axis.index(1, 0), open)[std::size_t(axis.index(137, 16))], 16u);
    std::vector<char> diagonal(150, 1);
    std::vector<char> far(150, 0);
    far[149] = 1;
    // Velocity 2k after k moves: position k(k+1), 132 after 11 moves, 156 after 12.
    EXPECT_EQ(movesAlongDiagonal(diagonal, far, 0, 40), 12u);
    // Capped at 10: 30 after five moves, then 10 a move; 199 needs 17 more (the last at 9).
    std::vector<char> longer(200, 1);
    std::vector<char> end(200, 0);
    end[199] = 1;
    EXPECT_EQ(movesAlongDiagonal(longer, end, 0, 10), 22u);
}

// The axes kept for reuse are those of the lengths asked, also once more lengths than are kept have been
// asked: the pairs run from the first position to the last, 17 of them on a line of 5 cells (3, 4, 3, 4
// and 3 from the first position on).
TEST(Axis, OfLengthIsTheAxisOfThatLength) {
    for (const int length : {5, 7, 5, 9, 11, 13, 15, 5, 7}) {
        SCOPED_TRACE(length);
        const std::shared_ptr<const Axis> axis = axisOfLength(length);
        EXPECT_EQ(axis->position(0), 1);
        EXPECT_EQ(axis->position(axis->count() - 1), length);
        if (length == 5) {
            EXPECT_EQ(axis->count(), 17);
        }
    }
    EXPECT_EQ(axisOfLength(5).get(), axisOfLength(5).get()) << "made once";
}

}  // namespace
}  // namespace trovanka
