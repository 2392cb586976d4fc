// The bounds of one search: those the forward side's moves pass through, those of the backward side, and
// the start's bound, the largest of what they say at the start (the first round's limit).
//
// A new bound: its file here, answering LandingBound (Bound.h) with its proof; its type in ForwardBounds
// below, after the cheaper ones; its making as a step of the schedule (Schedule.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/Axis.h"
#include "search/Projections.h"
#include "search/SearchGrid.h"
#include "search/bounds/AxisLimit.h"
#include "search/bounds/Bound.h"
#include "search/bounds/BoundMasks.h"
#include "search/bounds/SplitLimit.h"
#include "search/bounds/WallLimit.h"

namespace trovanka::detail {

// Towards the goals: along the axes, then the two that see the walls, then the split bound.
template <std::size_t W>
using ForwardBounds = BoundChain<W, AxisLimit<W>, WallLimit<W>, SplitLimit<W>>;
// Towards the start: along the axes.
template <std::size_t W>
using BackwardBounds = BoundChain<W, AxisLimit<W>>;

template <std::size_t W>
struct SearchBounds {
    // The bounds of `grid` with its `projections`; those along the axes made, the others not yet.
    SearchBounds(const SearchGrid<W>& grid, const Projections& projections)
        : forward(towardsGoals(grid, projections),
                  WallLimit<W>(grid.cells, grid.axisX, grid.start, grid.columnSpeed, grid.vmax),
                  SplitLimit<W>(grid.cells, grid.axisX, grid.start, grid.columnSpeed, grid.vmax)),
          backward(towardsStart(grid, projections)) {
        // The diagonals x + y and x - y: a move changes each by at most the two top speeds together.
        const Cell s = grid.start;
        const int diagonalSpeed = grid.columnSpeed + grid.vmax;
        const AxisLimit<W>& axes = forward.template get<AxisLimit<W>>();
        start = std::max(
            {axes.ofColumnPair(grid.startX), axes.ofRowPair(grid.axisY.index(s.y, 0)),
             movesAlongDiagonal(projections.openSums, projections.goalSums, s.x + s.y - 2, diagonalSpeed),
             movesAlongDiagonal(projections.openDifferences, projections.goalDifferences,
                                s.x - 1 + grid.pole.vyska() - s.y, diagonalSpeed)});
    }

    WallLimit<W>& walls() { return forward.template get<WallLimit<W>>(); }
    const WallLimit<W>& walls() const { return forward.template get<WallLimit<W>>(); }
    SplitLimit<W>& split() { return forward.template get<SplitLimit<W>>(); }
    const SplitLimit<W>& split() const { return forward.template get<SplitLimit<W>>(); }

    ForwardBounds<W> forward;
    BackwardBounds<W> backward;
    // What the start's bound is: the largest of what every bound made says at the start, at rest.
    std::uint32_t start = 0;

  private:
    // Along the columns to a goal column, along the rows to a goal row.
    static AxisLimit<W> towardsGoals(const SearchGrid<W>& grid, const Projections& p) {
        return AxisLimit<W>(grid.axisX.movesTo(p.goalColumns, p.openColumns),
                            BoundMasks<W>::ofFlood(
                                [&](std::vector<std::int32_t>* byBound) {
                                    return grid.axisY.movesTo(p.goalRows, p.openRows, byBound);
                                },
                                grid.rowPairs, grid.velocities));
    }
    // Along the columns from the start's column, along the rows from its row.
    static AxisLimit<W> towardsStart(const SearchGrid<W>& grid, const Projections& p) {
        return AxisLimit<W>(grid.axisX.movesFrom(grid.axisX.index(grid.start.x, 0), p.openColumns),
                            BoundMasks<W>::ofFlood(
                                [&](std::vector<std::int32_t>* byBound) {
                                    return grid.axisY.movesFrom(grid.axisY.index(grid.start.y, 0), p.openRows,
                                                                byBound);
                                },
                                grid.rowPairs, grid.velocities));
    }
};

}  // namespace trovanka::detail
