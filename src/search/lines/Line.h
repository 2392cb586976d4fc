// What the search knows of each line of states: the rows each side has visited.
#pragma once

#include <cstddef>

#include "search/RowSet.h"

namespace trovanka::detail {

// What is known of each line of states, the states (column pair, row velocity) with every row at once: the
// rows each side has visited. A state is visited by one side only: the other side finding it is the meeting.
// Every move that lands on a line reads this, so it holds nothing else: the fewer bytes, the fewer pages and
// cache lines a level touches.
template <std::size_t W>
struct Line {
    RowSet<W> forward;
    RowSet<W> backward;
};

}  // namespace trovanka::detail
