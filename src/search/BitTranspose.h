// Transpositions of bit and byte matrices: the map's cells with their columns and rows swapped (CellBits),
// and the layers of a bound that sees the walls made on the swapped map (WallBound). The SSE2 ones live
// here, each with a plain loop for what is left over and for machines without SSE2.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trovanka {

// Bit j of word i becomes bit i of word j, for i and j from 0 to 63.
void transpose64(std::uint64_t bits[64]);

// The bits of `columns` columns of `rows` rows (per column `words` words, from `from`, no bit set past the
// last row) as `rows` columns of `columns` rows (per column `intoWords` words, into `into`): the bit of
// column x, row y becomes that of column y, row x.
void transposeBits(const std::uint64_t* from, std::size_t columns, std::size_t words, std::size_t rows,
                   std::uint64_t* into, std::size_t intoWords);

// Bytes `columns` columns of `rows` rows (column c at from + c * stride) into `rows` columns of `columns`
// rows (into + r * intoStride): byte r of column c becomes byte c of column r.
void transposeBytes(const std::uint8_t* from, std::size_t stride, std::size_t columns, std::size_t rows,
                    std::uint8_t* into, std::size_t intoStride);

}  // namespace trovanka
