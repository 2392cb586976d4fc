// The rows of each row velocity whose lower bound keeps within the search's limit, as bit sets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "search/RowPairs.h"
#include "search/RowSet.h"

namespace trovanka::detail {

// For each row velocity, the rows whose bound stays within a limit, kept up to date as the limit falls from
// level to level: each change touches only the pairs whose bound lies between the old and the new limit.
template <std::size_t W>
class BoundMasks {
  public:
    // `bounds` is the bound of each row pair, `byBound` the pairs whose bound is finite by rising bound, and
    // `pairs` says where each lies.
    BoundMasks(std::vector<std::uint32_t> bounds, const std::vector<std::int32_t>& byBound,
               const std::vector<RowPair>& pairs, std::uint32_t velocities)
        : pairs_(pairs),
          byPair_(std::move(bounds)),
          masks_(velocities),
          finite_(velocities),
          order_(byBound.size()),
          bounds_(byBound.size()) {
        for (std::size_t k = 0; k < byBound.size(); ++k) {
            const std::size_t i = std::size_t(byBound[k]);
            order_[k] = std::uint32_t(i);
            bounds_[k] = byPair_[i];
            setBit(finite_[pairs[i].velocity], pairs[i].row);
        }
    }

    // The masks of an axis flood (Axis::movesTo() or movesFrom()): `flood(&byBound)` returns the bound of
    // each row pair and puts the pairs whose bound is finite into byBound, by rising bound.
    template <class Flood>
    static BoundMasks ofFlood(Flood&& flood, const std::vector<RowPair>& pairs, std::uint32_t velocities) {
        std::vector<std::int32_t> byBound;
        std::vector<std::uint32_t> bounds = flood(&byBound);
        return BoundMasks(std::move(bounds), byBound, pairs, velocities);
    }

    // The bound of row pair `pair`.
    std::uint32_t bound(std::int32_t pair) const { return byPair_[std::size_t(pair)]; }

    // Sets the limit to `threshold`.
    void setLimit(std::uint32_t threshold) {
        const std::size_t count =
            std::size_t(std::upper_bound(bounds_.begin(), bounds_.end(), threshold) - bounds_.begin());
        for (std::size_t i = std::min(count, within_); i < std::max(count, within_); ++i) toggle(order_[i]);
        within_ = count;
    }

    const RowSet<W>& withinLimit(std::uint32_t velocity) const { return masks_[velocity]; }
    const RowSet<W>& finite(std::uint32_t velocity) const { return finite_[velocity]; }

  private:
    void toggle(std::uint32_t i) {
        const RowPair& p = pairs_[i];
        masks_[p.velocity][std::size_t(p.row) / 64] ^= std::uint64_t(1) << (p.row % 64);
    }

    const std::vector<RowPair>& pairs_;
    std::vector<std::uint32_t> byPair_;  // the bound of each pair
    std::vector<RowSet<W>> masks_;
    std::vector<RowSet<W>> finite_;
    std::vector<std::uint32_t> order_;   // the pairs with a finite bound, by rising bound
    std::vector<std::uint32_t> bounds_;  // their bounds, in that order
    std::size_t within_ = 0;             // how many of them lie within the limit
};

}  // namespace trovanka::detail
