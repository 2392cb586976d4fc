// The bounds along the axes: each axis alone, with the walls only where a whole column or row is "X".
//
// Why it never says more than the true number of moves: the columns a real route's cells lie in, with its
// velocities along the columns, are a route of a car on one line of cells (the column axis) under the same
// move rule, landing only on columns not all "X" and ending in a goal column; so the fewest moves of that
// car (Axis::movesTo(), or movesFrom() for the backward side, counted towards the start's column) is at
// most the route's. The same holds for the rows, so the larger of the two is a lower bound too, and a state
// is kept where both keep within the limit. Each changes by at most one over a move, so the rounds' limits
// rise by whole moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "search/Axis.h"
#include "search/RowSet.h"
#include "search/bounds/Bound.h"
#include "search/bounds/BoundMasks.h"

namespace trovanka::detail {

template <std::size_t W>
class AxisLimit {
  public:
    // `byPair` the bound of each column pair, `rows` those of each row pair.
    AxisLimit(std::vector<std::uint32_t> byPair, BoundMasks<W> rows)
        : byPair_(std::move(byPair)), rows_(std::move(rows)) {}

    bool inUse() const { return true; }
    void setLimit(LevelLimit at) {
        threshold_ = at.threshold;
        rows_.setLimit(at.threshold);
    }

    // A row is kept where the bound of its column pair and that of its row pair keep within the limit.
    [[gnu::always_inline]] bool keep(RowSet<W>& rows, const Landing& at, DroppedTally& dropped) const {
        const std::uint32_t boundX = byPair_[std::size_t(at.pair)];
        if (boundX > threshold_) {
            if (boundX < kUnreachable) dropped.note(rows & rows_.finite(at.velocity));
            return false;
        }
        const RowSet<W>& within = rows_.withinLimit(at.velocity);
        const RowSet<W> over = without(rows, within);
        if (!isEmpty(over)) dropped.note(over & rows_.finite(at.velocity));
        rows = rows & within;
        return !isEmpty(rows);
    }

    // The bound of column pair `pair`, and of row pair `pair`.
    std::uint32_t ofColumnPair(std::size_t pair) const { return byPair_[pair]; }
    std::uint32_t ofRowPair(std::int32_t pair) const { return rows_.bound(pair); }

  private:
    std::vector<std::uint32_t> byPair_;
    BoundMasks<W> rows_;
    std::uint32_t threshold_ = 0;
};

}  // namespace trovanka::detail
