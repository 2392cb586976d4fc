// The route that the bidirectional search found, rebuilt from the changes each side recorded on its lines.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/Axis.h"
#include "search/Moves.h"
#include "search/RouteSearch.h"
#include "search/RowSet.h"
#include "search/lines/Level.h"
#include "search/lines/Meeting.h"
#include "search/lines/Trail.h"

namespace trovanka::detail {

// The cells from `start` through `meeting` to the first goal cell: back from the meeting's forward state to
// the start, following the change each forward state was reached by (`forward`), then on from its other
// state, following the change each backward state leads on by (`backward`). `axisX` are the search's column
// pairs, `vmax` the largest row speed and `goals` the goal rows of each column.
template <std::size_t W>
std::vector<Cell> rebuildRoute(const Trail& forward, const Trail& backward, const Axis& axisX, int vmax,
                               const std::vector<RowSet<W>>& goals, const RowState& start,
                               const Meeting& meeting) {
    const std::uint32_t velocities = std::uint32_t(2 * vmax + 1);
    // Each state of a chain lies a level below the one before it, so each is looked for from there down.
    const auto changeAt = [&](const Trail& trail, const RowState& s, std::size_t& level) -> const Change& {
        const Trail::Found found = trail.changeOf(lineIndex(s.pairX, s.velocity, velocities), s.row, level);
        level = found.level - 1;
        return kChanges[found.change];
    };
    const auto column = [&](const RowState& s) { return axisX.position(std::int32_t(s.pairX)); };
    std::vector<Cell> route;
    std::size_t level = forward.topLevel();
    for (RowState s = meeting.before;;) {
        route.push_back({column(s), s.row + 1});
        if (s.pairX == start.pairX && s.velocity == start.velocity && s.row == start.row) break;
        const Change& z = changeAt(forward, s, level);
        const int vy = int(s.velocity) - vmax;
        s = {std::uint32_t(axisX.previous()[std::size_t(s.pairX) * 3 + std::size_t(z.dx + 1)]),
             std::uint32_t(int(s.velocity) - z.dy), s.row - vy};
    }
    std::reverse(route.begin(), route.end());
    level = backward.topLevel();
    for (RowState s = meeting.after;;) {
        route.push_back({column(s), s.row + 1});
        if (hasBit(goals[std::size_t(column(s) - 1)], s.row)) break;
        const Change& z = changeAt(backward, s, level);
        const int vy2 = int(s.velocity) - vmax + z.dy;
        s = {std::uint32_t(axisX.next()[std::size_t(s.pairX) * 3 + std::size_t(z.dx + 1)]),
             std::uint32_t(vy2 + vmax), s.row + vy2};
    }
    return route;
}

}  // namespace trovanka::detail
