// A state by its line and row, and the move where the two sides of the search met.
#pragma once

#include <cstdint>

namespace trovanka::detail {

// A state: its line (column pair and row velocity, from 0) and its row (from 0).
struct RowState {
    std::uint32_t pairX;
    std::uint32_t velocity;
    int row;
};

// The move where the two sides met: from state `before`, held by the forward side, to state `after`.
struct Meeting {
    RowState before;
    RowState after;
};

}  // namespace trovanka::detail
