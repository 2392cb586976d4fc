// A lower bound that adds two bounds that see the walls, each of which counts only some of the moves: the
// cells of the map are split between the columns and the rows, and a move counts for the columns-exact bound
// when it lands on a cell of theirs, for the rows-exact one otherwise. On a track of long legs along both
// axes (a spiral) each leg is then counted by the bound that follows its motion exactly.
//
// Why the sum never says more than the true number of moves: take any real route from a state. Each of its
// moves lands on one cell, which belongs to exactly one part, so the moves that count for the columns plus
// those that count for the rows are all its moves. The route maps to a relaxed route of each bound (see
// WallBound: a relaxed car may make every real move), which that bound charges only for the moves landing on
// its own part; each bound's minimum is at most that charge, so the two minima add up to at most the route's
// length. Each is the fewest charged moves of a relaxed route, so neither falls by more than a move's charge
// over a move, and their sum by at most one: the sum is consistent, as the search's rounds need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/Pole.h"
#include "search/CellBits.h"
#include "search/bounds/WallBound.h"

namespace trovanka {

// Which cells count for the columns-exact bound and which for the rows-exact one: per column, the rows as
// bits, (vyska + 63) / 64 words each.
struct CellSplit {
    std::vector<std::uint64_t> columns;
    std::vector<std::uint64_t> rows;
    std::size_t columnCells = 0;  // cells that are not "X" in each part
    std::size_t rowCells = 0;
};

// The split of `pole`: a cell on a leg along the rows (its run of cells that are not "X" along its row long
// enough beside its run along its column and beside the map, as kLegRunFactor, kLegSideDivisor and kLeastLeg
// in search/Tuning.h say, so a leg and not a turn) goes to the columns, one on a leg along the columns to the
// rows, any other to the columns when `restToColumns`, else to the rows.
CellSplit splitCells(const Pole& pole, bool restToColumns);

class SplitBound {
  public:
    // The two bounds of `split` on the map whose cells are `cells`, computed whole: top speeds `columnSpeed`
    // along the rows of cells (x) and `rowSpeed` along the columns (y), as for WallBound.
    // With a reach along an axis (see reachAlongExactAxis()), the part whose free axis it is uses it.
    SplitBound(const CellBits& cells, const CellSplit& split, int columnSpeed, int rowSpeed,
               const FreeAxisReach* alongColumns = nullptr, const FreeAxisReach* alongRows = nullptr);

    // The bound from (column, row), both from 1, at rest; kUnreachable when either has no relaxed route.
    std::uint32_t fromRest(int column, int row) const;

    // The rows of `rows` (bit i: row i + 1, `words` words) of column `column` (from 0), at velocity (vx, vy),
    // whose bound is at most `limit` into `within`, and those whose bound is finite into `finite`. `within`
    // may be `rows`.
    void filter(const std::uint64_t* rows, int vx, int vy, std::size_t column, std::uint32_t limit,
                std::uint64_t* within, std::uint64_t* finite) const;

  private:
    std::size_t at(int speed, int velocity, std::size_t column) const {
        return (std::size_t(velocity + speed) * columns_ + column) * stride_;
    }

    std::size_t columns_;
    int words_;
    std::size_t stride_;  // rows per slot in the tables
    int columnSpeed_;
    int rowSpeed_;
    // Per state of each bound: its moves, 254 for 254 or more, 255 for none (see WallBound::saturatedMoves).
    ZeroedVector<std::uint8_t> byColumns_;
    ZeroedVector<std::uint8_t> byRows_;
};

}  // namespace trovanka
