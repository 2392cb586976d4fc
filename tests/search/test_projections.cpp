// What each direction alone knows of a map, on a small map that is wider than high, so that the diagonals
// x - y run from the bottom left corner.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/TestMap.h"
#include "search/Projections.h"

namespace trovanka {
namespace {

TEST(Projections, OpenAndGoalLinesOfAWideMap) {
    const Pole pole = test::gridFromRows({
        "X.XXX",
        "XXXXC",
        "S.XXX",
    });
    const detail::Projections p(cellBits(pole));
    // Columns and rows from 1, so index 0 is never set.
    EXPECT_EQ(p.openColumns, (std::vector<char>{0, 1, 1, 0, 0, 1}));
    EXPECT_EQ(p.goalColumns, (std::vector<char>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(p.openRows, (std::vector<char>{0, 1, 1, 1}));
    EXPECT_EQ(p.goalRows, (std::vector<char>{0, 0, 1, 0}));
    // x + y - 2: (2,1) 1, (1,3) 2, (2,3) 3, the goal (5,2) 5.
    EXPECT_EQ(p.openSums, (std::vector<char>{0, 1, 1, 1, 0, 1, 0}));
    EXPECT_EQ(p.goalSums, (std::vector<char>{0, 0, 0, 0, 0, 1, 0}));
    // x - 1 + 3 - y: (1,3) 0, (2,3) 1, (2,1) 3, the goal (5,2) 5.
    EXPECT_EQ(p.openDifferences, (std::vector<char>{1, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(p.goalDifferences, (std::vector<char>{0, 0, 0, 0, 0, 1, 0}));
}

TEST(Projections, AColumnOfWallsAndAMapWithoutOpenCells) {
    const Pole walled = test::gridFromRows({
        "SXC",
        ".X.",
    });
    const detail::Projections p(cellBits(walled));
    EXPECT_EQ(p.openColumns, (std::vector<char>{0, 1, 0, 1}));
    EXPECT_EQ(p.openRows, (std::vector<char>{0, 1, 1}));
    // Sums: (1,1) 0, (1,2) 1, (3,1) 2, (3,2) 3; differences x - 1 + 2 - y: (1,2) 0, (1,1) 1, (3,2) 2,
    // (3,1) 3.
    EXPECT_EQ(p.openSums, (std::vector<char>{1, 1, 1, 1}));
    EXPECT_EQ(p.goalSums, (std::vector<char>{0, 0, 1, 0}));
    EXPECT_EQ(p.openDifferences, (std::vector<char>{1, 1, 1, 1}));
    EXPECT_EQ(p.goalDifferences, (std::vector<char>{0, 0, 0, 1}));

    const detail::Projections none(cellBits(test::gridFromRows({"XX", "XX"})));
    EXPECT_EQ(none.openColumns, (std::vector<char>{0, 0, 0}));
    EXPECT_EQ(none.openRows, (std::vector<char>{0, 0, 0}));
    EXPECT_EQ(none.openSums, (std::vector<char>{0, 0, 0}));
    EXPECT_EQ(none.openDifferences, (std::vector<char>{0, 0, 0}));
}

// A map of 130 rows: each column's rows take three words, so the rows and the diagonals cross from word to
// word, and the differences count the rows from the last.
TEST(Projections, AMapHigherThanAWord) {
    std::vector<std::string> rows(130, "XXX");
    rows[0][0] = '.';    // (1, 1)
    rows[69][1] = 'C';   // (2, 70)
    rows[129][2] = '.';  // (3, 130)
    const detail::Projections p(
        cellBits(test::gridFromRows(std::vector<std::string_view>(rows.begin(), rows.end()))));
    auto setAt = [](const std::vector<char>& line) {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i]) at.push_back(i);
        }
        return at;
    };
    using At = std::vector<std::size_t>;
    EXPECT_EQ(setAt(p.openColumns), (At{1, 2, 3}));
    EXPECT_EQ(setAt(p.openRows), (At{1, 70, 130}));
    EXPECT_EQ(setAt(p.goalRows), (At{70}));
    // x + y - 2: 0, 70, 131 of 132 diagonals.
    ASSERT_EQ(p.openSums.size(), 132u);
    EXPECT_EQ(setAt(p.openSums), (At{0, 70, 131}));
    EXPECT_EQ(setAt(p.goalSums), (At{70}));
    // x - 1 + 130 - y: 129, 61, 2.
    EXPECT_EQ(setAt(p.openDifferences), (At{2, 61, 129}));
    EXPECT_EQ(setAt(p.goalDifferences), (At{61}));
}

}  // namespace
}  // namespace trovanka
