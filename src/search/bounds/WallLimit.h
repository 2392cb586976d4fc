// The bounds that see the walls, as the search applies them: one exact along the columns and one exact
// along the rows (WallBound), each made again once with the reach along its free axis (FreeAxisReach).
//
// Why they never say more than the true number of moves: each is the fewest moves of a relaxed car that
// may make every move a real car makes (see WallBound.h), so each is a lower bound, and a state is kept
// only where both keep within the limit. Made again with the reach, a bound still lets its relaxed car
// make every move of a real route from a state the search reached from its start (see
// reachAlongExactAxis()), and such are the only states the forward side asks about. A state whose bound
// is infinite has no route at all, and so no limit keeps it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "runtime/BothAtOnce.h"
#include "search/Axis.h"
#include "search/CellBits.h"
#include "search/RouteSearch.h"
#include "search/RowSet.h"
#include "search/Tuning.h"
#include "search/bounds/Bound.h"
#include "search/bounds/WallBound.h"

namespace trovanka::detail {

template <std::size_t W>
class WallLimit {
  public:
    // The bounds of the map of `cells` from `start`, its column axis `axisX`, top speeds `columnSpeed` along
    // the columns and `rowSpeed` along the rows; none made yet. `cells` and `axisX` must outlive it.
    WallLimit(const CellBits& cells, const Axis& axisX, Cell start, int columnSpeed, int rowSpeed)
        : cells_(cells), axisX_(axisX), start_(start), columnSpeed_(columnSpeed), rowSpeed_(rowSpeed) {}

    bool inUse() const { return columns_.has_value(); }
    void setLimit(LevelLimit at) {
        if (!inUse() || at.nothingPasses) return;
        columns_->setLimit(at.threshold);
        rows_->setLimit(at.threshold);
    }

    // A row is kept where both bounds keep within the limit; dropped with both finite, a larger limit
    // would keep it.
    [[gnu::always_inline]] bool keep(RowSet<W>& rows, const Landing& at, DroppedTally& dropped) const {
        const int vx = axisX_.velocity(at.pair);
        const std::uint64_t* byColumns = columns_->withinLimit(vx, at.column);
        const std::uint64_t* byRows = rows_->withinLimit(at.vy, at.column);
        const std::uint64_t* finiteByColumns = columns_->finite(vx, at.column);
        const std::uint64_t* finiteByRows = rows_->finite(at.vy, at.column);
        RowSet<W> within;
        RowSet<W> finite;
        for (std::size_t i = 0; i < W; ++i) {
            within[i] = byColumns[i] & byRows[i];
            finite[i] = finiteByColumns[i] & finiteByRows[i];
        }
        dropped.note(without(rows, within) & finite);
        for (std::size_t i = 0; i < W; ++i) rows[i] &= within[i];
        return !isEmpty(rows);
    }

    // Makes both bounds, each on a thread of its own, and returns the larger of their starts. The masks up
    // to its start are the bulk of a bound's work, and every round with it needs them: a bound makes them
    // unless `kept(start)` says false for the larger start known when it is done (its own, or both where the
    // other is done), so that bounds about to be set aside spare them.
    template <class Kept>
    std::uint32_t make(Kept kept) {
        constexpr std::uint32_t kNotYet = std::numeric_limits<std::uint32_t>::max();
        std::atomic<std::uint32_t> byRows{kNotYet};
        std::atomic<std::uint32_t> byColumns{kNotYet};
        const auto startWithMasksIfKept = [&](WallBound& bound, std::atomic<std::uint32_t>& mine,
                                              const std::atomic<std::uint32_t>& other) {
            const std::uint32_t moves = fromStart(bound);
            mine.store(moves);
            const std::uint32_t others = other.load();
            if (moves < kUnreachable && (others == kNotYet || kept(std::max(moves, others))))
                bound.setLimit(moves);
        };
        bothAtOnce(
            [&] {
                rows_.emplace(cells_, WallBound::ExactAxis::Rows, rowSpeed_, columnSpeed_);
                startWithMasksIfKept(*rows_, byRows, byColumns);
            },
            [&] {
                columns_.emplace(cells_, WallBound::ExactAxis::Columns, columnSpeed_, rowSpeed_);
                startWithMasksIfKept(*columns_, byColumns, byRows);
            },
            apart());
        startByRows_ = byRows.load();
        startByColumns_ = byColumns.load();
        return std::max(startByColumns_, startByRows_);
    }

    // Drops both bounds; the search goes on without them.
    void setAside() {
        columns_.reset();
        rows_.reset();
    }

    // Makes the reach along the columns (from the columns-exact bound) and along the rows where asked and
    // not made yet, both at once where both are wanted. The bounds must be made.
    void makeReaches(bool alongColumns, bool alongRows) {
        wantedAtOnce(
            alongRows && !reachAlongRows_, [&] { reachAlongRows_ = reachAlongExactAxis(*rows_, cells_); },
            alongColumns && !reachAlongColumns_,
            [&] { reachAlongColumns_ = reachAlongExactAxis(*columns_, cells_); }, apart());
    }

    // Makes the bounds again with the reach along their free axis that the other bound's states allow, in
    // place of those before, and returns the larger of their starts. They are never below the bounds they
    // replace: their relaxed cars make fewer moves. A bound whose start is below `remakeFrom` of the
    // other's is kept as it is.
    std::uint32_t remakeWithReach(Share remakeFrom) {
        const bool columns = !remakeFrom.below(startByColumns_, startByRows_);
        const bool rows = !remakeFrom.below(startByRows_, startByColumns_);
        // Each bound with a reach needs the other's.
        makeReaches(rows, columns);
        wantedAtOnce(
            rows,
            [&] {
                rows_.emplace(cells_, WallBound::ExactAxis::Rows, rowSpeed_, columnSpeed_, nullptr,
                              &*reachAlongColumns_);
                startByRows_ = fromStartWithMasks(*rows_);
            },
            columns,
            [&] {
                columns_.emplace(cells_, WallBound::ExactAxis::Columns, columnSpeed_, rowSpeed_, nullptr,
                                 &*reachAlongRows_);
                startByColumns_ = fromStartWithMasks(*columns_);
            },
            apart());
        return std::max(startByColumns_, startByRows_);
    }

    // Whether the columns-exact bound says at least as much as the rows-exact one at the start.
    bool columnsStronger() const { return startByColumns_ >= startByRows_; }
    // The reach along each axis, where made; none otherwise.
    const FreeAxisReach* reachAlongColumns() const {
        return reachAlongColumns_ ? &*reachAlongColumns_ : nullptr;
    }
    const FreeAxisReach* reachAlongRows() const { return reachAlongRows_ ? &*reachAlongRows_ : nullptr; }

  private:
    // Whether the two bounds of a pair are made at once, one on a thread of its own (kBoundsApartFromCells).
    bool apart() const { return cells_.width * cells_.height >= kBoundsApartFromCells; }

    std::uint32_t fromStart(WallBound& bound) const { return bound.fromRest(start_.x, start_.y); }
    // The start's bound, with the masks made up to it (see make()).
    std::uint32_t fromStartWithMasks(WallBound& bound) const {
        const std::uint32_t moves = fromStart(bound);
        if (moves < kUnreachable) bound.setLimit(moves);
        return moves;
    }

    const CellBits& cells_;
    const Axis& axisX_;
    Cell start_;
    int columnSpeed_;
    int rowSpeed_;
    std::optional<WallBound> columns_;  // exact along the columns
    std::optional<WallBound> rows_;     // exact along the rows
    std::optional<FreeAxisReach> reachAlongColumns_;
    std::optional<FreeAxisReach> reachAlongRows_;
    // What each says at the start at rest, once made.
    std::uint32_t startByColumns_ = 0;
    std::uint32_t startByRows_ = 0;
};

}  // namespace trovanka::detail
