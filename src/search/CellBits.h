// The map's cells as bit sets of rows, one set per column, as the search and its bounds mask with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/Pole.h"

namespace trovanka {

// Per column, the rows (bit i: row i + 1) in `words` words each.
struct CellBits {
    std::size_t words = 0;
    std::vector<std::uint64_t> open;   // the cells that are not "X"
    std::vector<std::uint64_t> goals;  // the goal cells
    std::size_t openCount = 0;         // how many cells are not "X"
};

// The cells of `pole`, read column by column as they lie in memory.
CellBits cellBits(const Pole& pole);

}  // namespace trovanka
