// A column's cells as bits: the sixteen-at-a-time compare and the cells after the last sixteen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace trovanka
