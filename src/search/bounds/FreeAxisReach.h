// The reach along the free axis of a bound that sees the walls: how far along that axis a move may come
// from onto each cell, as the bound exact along the other axis knows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/CellBits.h"

namespace trovanka {

class WallBound;

// How far along the free axis of a WallBound a move may come from, per cell it lands on: for each distance d
// from 0 to `speed`, per column, the rows (`words` words) that a move may land on from d cells away along
// that axis or more. A cell outside the rows of distance 0 takes no landing at all. Made by
// reachAlongExactAxis() from what the bounds exact along the other axis know.
struct FreeAxisReach {
    int speed = 0;
    std::size_t columns = 0;
    std::size_t words = 0;
    std::vector<std::uint64_t> rows;  // distance d, column x at (d * columns + x) * words

    const std::uint64_t* atLeast(int d, std::size_t column) const {
        return &rows[(std::size_t(d) * columns + column) * words];
    }
};

// The reach along the exact axis of `toGoals`, as the free axis of the bound exact along the other axis may
// use it: a landing on a cell may come from d cells away along this axis where the relaxed car of `toGoals`
// may arrive on that cell at a velocity of d or more along it, coming from some cell at rest, and has a
// relaxed route to a goal from there. Computes every bound of `toGoals`; `cells` are its map's.
//
// Why the bound that uses it never says more than the true number of moves, for a state the search reached
// from its start at rest: every state (p, v) on a real route from a cell at rest to a goal is such a state.
// The route's moves up to it map to relaxed moves from rest (see above), and those after it to a relaxed
// route to a goal. So a real move of such a route lands on a cell from no farther along this axis than the
// reach allows, and the other bound's relaxed car may still make every move of every real route from a
// state the search reached (each such route's states lie on a route from the start to a goal), as without
// the reach.
FreeAxisReach reachAlongExactAxis(WallBound& toGoals, const CellBits& cells);

}  // namespace trovanka
