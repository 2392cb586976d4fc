#include "search/Projections.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/CellBits.h"

namespace trovanka::detail {

namespace {

// A set of bits, bit i of the set in word i / 64.
using Bits = std::vector<std::uint64_t>;

// ORs the `words` words of `from` into `to`, bit i of `from` becoming bit `at` + i.
void orShifted(Bits& to, const std::uint64_t* from, std::size_t words, std::size_t at) {
    const std::size_t word = at / 64;
    const unsigned shift = unsigned(at % 64);
    for (std::size_t i = 0; i < words; ++i) {
        to[word + i] |= from[i] << shift;
        if (shift != 0) to[word + i + 1] |= from[i] >> (64 - shift);
    }
}

// The first `count` bits of `bits`, reversed: bit i becomes bit count - 1 - i.
void reverseBits(const std::uint64_t* bits, std::size_t words, std::size_t count, std::uint64_t* reversed) {
    auto reverseWord = [](std::uint64_t v) {
        v = ((v >> 1) & 0x5555555555555555u) | ((v & 0x5555555555555555u) << 1);
        v = ((v >> 2) & 0x3333333333333333u) | ((v & 0x3333333333333333u) << 2);
        v = ((v >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((v & 0x0F0F0F0F0F0F0F0Fu) << 4);
        return __builtin_bswap64(v);
    };
    // Reversing all words * 64 bits puts bit i at words * 64 - 1 - i; the spare bits then drop off the low
    // end.
    const unsigned spare = unsigned(words * 64 - count);
    for (std::size_t i = 0; i < words; ++i) {
        const std::uint64_t low = reverseWord(bits[words - 1 - i]);
        const std::uint64_t high = i + 1 < words ? reverseWord(bits[words - 2 - i]) : 0;
        reversed[i] = spare == 0 ? low : (low >> spare) | (high << (64 - spare));
    }
}

// Each entry of `to` from index `from` on: 1 where its bit of `bits` (counted from `from`) is set, else 0.
void toChars(const Bits& bits, std::vector<char>& to, std::size_t from) {
    for (std::size_t i = from; i < to.size(); ++i)
        to[i] = char((bits[(i - from) / 64] >> ((i - from) % 64)) & 1);
}

}  // namespace

Projections::Projections(const CellBits& cells)
    : openColumns(cells.width + 1),
      goalColumns(openColumns.size()),
      openRows(cells.height + 1),
      goalRows(openRows.size()),
      openSums(cells.width + cells.height - 1),
      goalSums(openSums.size()),
      openDifferences(openSums.size()),
      goalDifferences(openSums.size()) {
    // Column by column, each column's rows as bits: they are ORed into the rows as they stand, into the sums
    // x + y shifted by x, and into the differences x + (height - 1 - y), which fall as y rises, reversed and
    // shifted by x.
    const std::size_t words = cells.words;
    const std::size_t diagonalWords = (openSums.size() + 63) / 64 + 1;
    Bits rowsOpen(words), rowsGoal(words);
    Bits sumsOpen(diagonalWords), sumsGoal(diagonalWords);
    Bits differencesOpen(diagonalWords), differencesGoal(diagonalWords);
    Bits reversed(words);
    for (std::size_t x = 0; x < cells.width; ++x) {
        const std::uint64_t* open = &cells.open[x * words];
        const std::uint64_t* goal = &cells.goals[x * words];
        std::uint64_t anyOpen = 0;
        std::uint64_t anyGoal = 0;
        for (std::size_t k = 0; k < words; ++k) {
            anyOpen |= open[k];
            anyGoal |= goal[k];
        }
        openColumns[x + 1] = anyOpen != 0;
        goalColumns[x + 1] = anyGoal != 0;
        if (anyOpen == 0) continue;
        for (std::size_t k = 0; k < words; ++k) rowsOpen[k] |= open[k];
        orShifted(sumsOpen, open, words, x);
        reverseBits(open, words, cells.height, reversed.data());
        orShifted(differencesOpen, reversed.data(), words, x);
        if (anyGoal == 0) continue;
        for (std::size_t k = 0; k < words; ++k) rowsGoal[k] |= goal[k];
        orShifted(sumsGoal, goal, words, x);
        reverseBits(goal, words, cells.height, reversed.data());
        orShifted(differencesGoal, reversed.data(), words, x);
    }
    toChars(rowsOpen, openRows, 1);
    toChars(rowsGoal, goalRows, 1);
    toChars(sumsOpen, openSums, 0);
    toChars(sumsGoal, goalSums, 0);
    toChars(differencesOpen, openDifferences, 0);
    toChars(differencesGoal, goalDifferences, 0);
}

}  // namespace trovanka::detail
