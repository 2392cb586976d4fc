// The velocity changes of the move rule, in the order in which the search tries them.
#pragma once

#include <array>

namespace trovanka::detail {

struct Change {
    int dx;
    int dy;
};

// The velocity changes in the order in which the search tries them: clockwise from "right".
inline constexpr std::array<Change, 8> kChanges{
    {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

}  // namespace trovanka::detail
