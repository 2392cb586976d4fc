// The map's cells as bit sets of rows, one set per column, as the search and its bounds mask with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/Pole.h"

namespace trovanka {

// Per column, the rows (bit i: row i + 1) in `words` words each.
struct CellBits {
    std::size_t width = 0;             // columns
    std::size_t height = 0;            // rows
    std::size_t words = 0;             // per column
    std::vector<std::uint64_t> open;   // the cells that are not "X"
    std::vector<std::uint64_t> goals;  // the goal cells
    std::size_t openCount = 0;         // how many cells are not "X"
};

// Up to 64 cells of a column, bit i for cell i.
struct ColumnWord {
    std::uint64_t open;   // not "X"
    std::uint64_t goals;  // "C"
};

// The bits of the `count` (1 to 64) cells from `cells`.
ColumnWord columnWord(const std::uint8_t* cells, std::size_t count);

// The cells of `pole`, read column by column as they lie in memory.
CellBits cellBits(const Pole& pole);

// `cells` with their columns and rows swapped.
CellBits transposed(const CellBits& cells);

}  // namespace trovanka
