// The split bound as the search applies it: the sum of two bounds that see the walls over a split of the
// cells between the columns and the rows (SplitBound), made where the track has long legs along both axes.
//
// Why it never says more than the true number of moves: every move of a real route lands on one cell, of
// one part; each part's bound charges at most the moves landing on its part, so the two add up to at most
// the route's length (the proof in full is in SplitBound.h). It changes by at most one over a move, so it
// keeps the rounds' limits whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "map/Pole.h"
#include "search/Axis.h"
#include "search/CellBits.h"
#include "search/RouteSearch.h"
#include "search/RowSet.h"
#include "search/Tuning.h"
#include "search/bounds/Bound.h"
#include "search/bounds/SplitBound.h"

namespace trovanka::detail {

template <std::size_t W>
class SplitLimit {
  public:
    // The bound on the map of `cells` from `start`, as for WallLimit; not made yet. `cells` and `axisX`
    // must outlive it.
    SplitLimit(const CellBits& cells, const Axis& axisX, Cell start, int columnSpeed, int rowSpeed)
        : cells_(cells), axisX_(axisX), start_(start), columnSpeed_(columnSpeed), rowSpeed_(rowSpeed) {}

    bool inUse() const { return bound_.has_value(); }
    void setLimit(LevelLimit at) { threshold_ = at.threshold; }

    // A row is kept where the sum keeps within the limit; dropped with a finite sum, a larger limit would
    // keep it.
    [[gnu::always_inline]] bool keep(RowSet<W>& rows, const Landing& at, DroppedTally& dropped) const {
        RowSet<W> finite;
        bound_->filter(rows.data(), axisX_.velocity(at.pair), at.vy, at.column, threshold_, rows.data(),
                       finite.data());
        dropped.note(without(finite, rows));
        return !isEmpty(rows);
    }

    // The split of `pole`'s cells, the weaker axis at the start the one whose legs are asked for (the
    // columns-exact bound is the stronger where `columnsStronger`); none where its cells on legs are below
    // `legsFrom` of the track.
    static std::optional<CellSplit> splitWithLegs(const Pole& pole, bool columnsStronger, Share legsFrom) {
        CellSplit split = splitCells(pole, columnsStronger);
        const std::size_t legs = columnsStronger ? split.rowCells : split.columnCells;
        if (legsFrom.below(legs, split.columnCells + split.rowCells)) return std::nullopt;
        return split;
    }

    // Makes the bound of `split`, each part with the reach along its free axis where there is one, and
    // returns what it says at the start.
    std::uint32_t make(const CellSplit& split, const FreeAxisReach* alongColumns,
                       const FreeAxisReach* alongRows) {
        bound_.emplace(cells_, split, columnSpeed_, rowSpeed_, alongColumns, alongRows);
        return bound_->fromRest(start_.x, start_.y);
    }

    // Drops the bound; the search goes on without it.
    void drop() { bound_.reset(); }

  private:
    const CellBits& cells_;
    const Axis& axisX_;
    Cell start_;
    int columnSpeed_;
    int rowSpeed_;
    std::optional<SplitBound> bound_;
    std::uint32_t threshold_ = 0;
};

}  // namespace trovanka::detail
