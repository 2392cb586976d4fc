// What every lower bound of the route search answers, and the chain of them that a side's moves pass
// through.
//
// A lower bound gives, for a search state, at most the number of moves still needed to reach the other
// end of the search (admissible, as in A*); a round of the search, at a limit on the moves (its threshold,
// as in iterative deepening A*), drops every state whose depth plus bound exceeds the limit, and so drops
// no state of a route within the limit. A state whose bound is infinite no limit keeps; one dropped with a
// finite bound a larger limit would keep, and so it is counted as dropped (the rounds' schedule reads the
// count). Each bound's file states why it is admissible.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "search/RowSet.h"

namespace trovanka::detail {

// What the depth of a level leaves of the round's limit: the threshold a state's bound must keep within,
// and whether nothing passes (the depth is beyond the limit).
struct LevelLimit {
    std::uint32_t threshold;
    bool nothingPasses;
};

// The limit left at `depth` of a round at `limit`.
inline LevelLimit limitAt(std::uint32_t depth, std::uint32_t limit) {
    return {limit >= depth ? limit - depth : 0, limit < depth};
}

// Where the rows of a move land: the column pair (an index of the column axis, which knows its velocity
// along the columns), its column (from 0), the velocity along the rows and its index (from 0 for -vmax).
struct Landing {
    std::int32_t pair;
    std::size_t column;
    int vy;
    std::uint32_t velocity;
};

// Where dropped states are counted: one by one where `exact`, else one for every landing that drops any
// (where only whether a side dropped some counts).
struct DroppedTally {
    std::uint64_t& count;
    bool exact;

    // Counts the states of `rows`.
    template <std::size_t W>
    [[gnu::always_inline]] void note(const RowSet<W>& rows) {
        if (!isEmpty(rows)) count += exact ? countBits(rows) : 1;
    }
};

// A lower bound as the moves use it (AxisLimit, WallLimit, SplitLimit):
//   bool inUse() const                  whether it is made (and not set aside)
//   void setLimit(LevelLimit)           the limit of the level about to be expanded
//   bool keep(RowSet<W>& rows, const Landing&, DroppedTally&) const
//                                       drops from `rows`, landed at the landing, those over the limit,
//                                       counting those that a larger limit would keep; false when none
//                                       is left (`rows` then need not be written: a landing that keeps no
//                                       row is the common case, and zeroing rows only to test them again
//                                       would stall every such move on memory)
template <class B, std::size_t W>
concept LandingBound = requires(B& b, const B& c, RowSet<W>& rows, const Landing& at, DroppedTally& dropped) {
    { c.inUse() } -> std::same_as<bool>;
    b.setLimit(LevelLimit{});
    { c.keep(rows, at, dropped) } -> std::same_as<bool>;
};

// The bounds a side's moves pass through, in order: each drops what it can, and a landing left with no row
// goes no further. Their order decides only the work, since each drops what is over the limit by itself;
// the cheapest comes first.
template <std::size_t W, LandingBound<W>... Bounds>
class BoundChain {
  public:
    template <class... Made>
    explicit BoundChain(Made&&... made) : bounds_(std::forward<Made>(made)...) {}

    template <class B>
    B& get() {
        return std::get<B>(bounds_);
    }
    template <class B>
    const B& get() const {
        return std::get<B>(bounds_);
    }

    void setLimit(LevelLimit at) {
        std::apply([&](auto&... b) { (b.setLimit(at), ...); }, bounds_);
    }

    // Drops from `rows` (not empty) what a bound in use puts over the limit; false when no row is left.
    [[gnu::always_inline]] bool keep(RowSet<W>& rows, const Landing& at, DroppedTally& dropped) const {
        return keepFrom<0>(rows, at, dropped);
    }

  private:
    // keep() from bound I on, each step inlined into the move that lands.
    template <std::size_t I>
    [[gnu::always_inline]] bool keepFrom(RowSet<W>& rows, const Landing& at, DroppedTally& dropped) const {
        if constexpr (I < sizeof...(Bounds)) {
            const auto& bound = std::get<I>(bounds_);
            if (bound.inUse() && !bound.keep(rows, at, dropped)) return false;
            return keepFrom<I + 1>(rows, at, dropped);
        } else {
            return true;
        }
    }

    std::tuple<Bounds...> bounds_;
};

}  // namespace trovanka::detail
