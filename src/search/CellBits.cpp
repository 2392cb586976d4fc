/*
 * Packs map cells into one bit per cell, 64 rows to a word, and can swap the axes of the result.
 * cellBits walks the columns and has columnWord turn each run of up to 64 cells into an open word
 * and a goal word. transposed works on those words alone, relying on the bits past the last row
 * being zero.
 */
#include "search/CellBits.h"
#include "search/BitTranspose.h"

#include <algorithm>

#include "search/RowSet.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trovanka {

ColumnWord columnWord(const std::uint8_t* cells, std::size_t count) {
    std::uint64_t walls = 0;
    std::uint64_t goals = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen cells at a time: a byte compare and the bytes' top bits gathered into a mask.
    const __m128i wall = _mm_set1_epi8(char(kOffPath));
    const __m128i goal = _mm_set1_epi8(char(kGoal));
    for (; i + 16 <= count; i += 16) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + i));
        walls |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(c, wall)))) << i;
        goals |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(c, goal)))) << i;
    }
#endif
    // Takes the cells after the last full sixteen, or all of them without SSE2; i carries on, so
    // bit positions stay right.
    for (; i < count; ++i) {
        walls |= std::uint64_t(cells[i] == kOffPath) << i;
        goals |= std::uint64_t(cells[i] == kGoal) << i;
    }
    // Cuts off the bits past count, which ~walls would otherwise set: count 6 gives 0x3F. A shift
    // by 64 is undefined, hence the separate case for a full word.
    const std::uint64_t all = count == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << count) - 1;
    return {all & ~walls, goals};
}

CellBits cellBits(const Pole& pole) {
    const std::size_t vyska = std::size_t(pole.vyska());
    CellBits bits;
    bits.width = std::size_t(pole.sirka());
    bits.height = vyska;
    bits.words = (vyska + 63) / 64;
    bits.open.resize(std::size_t(pole.sirka()) * bits.words);
    bits.goals.resize(bits.open.size());
    const std::uint8_t* column = pole.cells().data();
    for (std::size_t x = 0; x < std::size_t(pole.sirka()); ++x, column += vyska) {
        for (std::size_t k = 0; k < bits.words; ++k) {
            // The last word may be partial: with 70 rows, k = 1 reads 6 cells and stays inside the
            // column.
            const ColumnWord word = columnWord(column + k * 64, std::min<std::size_t>(64, vyska - k * 64));
            bits.open[x * bits.words + k] = word.open;
            bits.goals[x * bits.words + k] = word.goals;
            bits.openCount += std::size_t(detail::countBits(word.open));
        }
    }
    return bits;
}

CellBits transposed(const CellBits& cells) {
    CellBits swapped;
    swapped.width = cells.height;
    swapped.height = cells.width;
    // Old columns become rows, so the old width sets the words per column: 130 columns need 3.
    swapped.words = (cells.width + 63) / 64;
    swapped.open.resize(swapped.width * swapped.words);
    swapped.goals.resize(swapped.open.size());
    transposeBits(cells.open.data(), cells.width, cells.words, cells.height, swapped.open.data(),
                  swapped.words);
    transposeBits(cells.goals.data(), cells.width, cells.words, cells.height, swapped.goals.data(),
                  swapped.words);
    swapped.openCount = cells.openCount;
    return swapped;
}

}  // namespace trovanka
