// A column's cells as bits: the sixteen-at-a-time compare, the cells after the last sixteen, a map higher
// than a word, and the bits with columns and rows swapped.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "search/BitTranspose.h"
#include "search/CellBits.h"
#include "support/TestMap.h"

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

TEST(CellBits, Transpose64MovesEachBitAcrossTheDiagonal) {
    struct Case {
        int word;
        int bit;
    };
    for (const Case c : {Case{0, 0}, Case{3, 17}, Case{17, 3}, Case{0, 63}, Case{63, 0}, Case{40, 41}}) {
        SCOPED_TRACE(testing::Message() << "word " << c.word << ", bit " << c.bit);
        std::uint64_t bits[64] = {};
        bits[c.word] = std::uint64_t(1) << c.bit;
        transpose64(bits);
        for (int i = 0; i < 64; ++i) EXPECT_EQ(bits[i], i == c.bit ? std::uint64_t(1) << c.word : 0u) << i;
    }
}

// The map with columns and rows swapped, cell by cell.
Pole swappedPole(const Pole& pole) {
    Pole swapped;
    swapped.reset(pole.vyska(), pole.sirka());
    for (int x = 1; x <= pole.sirka(); ++x) {
        for (int y = 1; y <= pole.vyska(); ++y) swapped.set(y, x, pole(x, y));
    }
    return swapped;
}

// Swapped bits are the bits of the swapped map, on maps narrower and wider than a word, and of several words
// both ways.
TEST(CellBits, TransposedAreTheBitsOfTheSwappedMap) {
    struct Size {
        int width;
        int height;
    };
    std::mt19937 random(20261223);
    for (const Size size :
         {Size{1, 1}, Size{3, 70}, Size{70, 3}, Size{64, 64}, Size{65, 130}, Size{255, 255}, Size{200, 17}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        Pole pole;
        pole.reset(size.width, size.height);
        const char symbols[] = {'.', 'X', 'C', ':', 'S'};
        for (int x = 1; x <= size.width; ++x) {
            for (int y = 1; y <= size.height; ++y) pole.set(x, y, std::uint8_t(symbols[random() % 5]));
        }
        const CellBits swapped = transposed(cellBits(pole));
        const CellBits expected = cellBits(swappedPole(pole));
        EXPECT_EQ(swapped.width, expected.width);
        EXPECT_EQ(swapped.height, expected.height);
        EXPECT_EQ(swapped.words, expected.words);
        EXPECT_EQ(swapped.openCount, expected.openCount);
        EXPECT_EQ(swapped.open, expected.open);
        EXPECT_EQ(swapped.goals, expected.goals);
    }
}

}  // namespace
}  // namespace trovanka
