// A column's cells as bits: the sixteen-at-a-time compare, the cells after the last sixteen, and a map
// higher than a word.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TestMap.h"
#include "search/CellBits.h"

namespace trovanka {
namespace {

TEST(CellBits, WordsOfAColumn) {
    struct Case {
        const char* name;
        std::string cells;
        std::uint64_t open;
        std::uint64_t goals;
    };
    std::string sixtyFour(64, '.');
    sixtyFour[63] = 'X';
    sixtyFour[32] = 'C';
    sixtyFour[48] = 'C';
    std::string seventeen(17, ':');
    seventeen[0] = 'X';
    seventeen[16] = 'X';
    seventeen[15] = 'C';
    const std::vector<Case> cases = {
        {"a wall", "X", 0, 0},
        {"a goal", "C", 1, 1},
        {"a start and a cell without meaning", "S ", 0x3, 0},
        // Sixteen by the compare, the seventeenth alone.
        {"seventeen", seventeen, 0xFFFE, 0x8000},
        {"a whole word", sixtyFour, 0x7FFFFFFFFFFFFFFF, 0x0001000100000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ColumnWord word =
            columnWord(reinterpret_cast<const std::uint8_t*>(c.cells.data()), c.cells.size());
        EXPECT_EQ(word.open, c.open);
        EXPECT_EQ(word.goals, c.goals);
    }
}

// Two columns of 66 rows: the rows past the first 64 go to each column's second word.
TEST(CellBits, MapHigherThanAWord) {
    std::vector<std::string> rows(66, "..");
    rows[0] = "S.";
    rows[1] = "X.";
    rows[2] = ".C";
    rows[64] = "C.";
    rows[65] = "XX";
    const CellBits bits =
        cellBits(test::gridFromRows(std::vector<std::string_view>(rows.begin(), rows.end())));
    EXPECT_EQ(bits.width, 2u);
    EXPECT_EQ(bits.height, 66u);
    EXPECT_EQ(bits.words, 2u);
    EXPECT_EQ(bits.openCount, 129u);
    EXPECT_EQ(bits.open, (std::vector<std::uint64_t>{0xFFFFFFFFFFFFFFFD, 0x1, ~std::uint64_t(0), 0x1}));
    EXPECT_EQ(bits.goals, (std::vector<std::uint64_t>{0, 0x1, 0x4, 0}));
}

}  // namespace
}  // namespace trovanka
