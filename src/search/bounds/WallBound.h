// A lower bound on the moves from a search state to a goal that sees the walls: the fewest moves of a
// relaxed car whose velocity along one axis follows the move rule exactly, while along the other axis it
// may land anywhere within the top speed of that axis. Computed backward from the goals, one number of
// moves at a time, and kept as bit sets of rows per column and velocity, so that the search can mask whole
// lines of states with it.
//
// Why it never says more than the true number of moves (columns exact; rows exact is the same with the
// axes swapped): map a real state (x, y, vx, vy) to (x, y, vx). A real move changes vx by -1, 0 or +1 and
// lands on (x + vx', y + vy') with |vy'| at most the row axis' top speed (a faster car has been off the
// map, which ends a branch). The relaxed car may make the same move: it may change vx so (or keep it, which
// the real car may not, and which only adds moves) and land on any cell within that many rows. Both test
// only the landing cell: it must be on the map and not "X", a goal ends the route, and the cells a move
// passes over count for neither, so a fast move jumps a wall in both. A landing off the map ends a real
// branch and is no relaxed move at all. The relaxed car stands only where a real car can hold its velocity
// (see the open rows below), and every real state is such a place. So every real route from a state maps
// to a relaxed route of as many moves, and the relaxed minimum is at most the real one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/ZeroedVector.h"
#include "search/CellBits.h"
#include "search/bounds/FreeAxisReach.h"

namespace trovanka {

namespace detail {

// The shifts that spread a row over `reach` rows one way: each step at most one more than the rows covered
// so far (1, 2, 4, ... and what is left), so that the rows covered stay one run with no gap.
struct SpreadSteps {
    explicit SpreadSteps(int reach) {
        for (int done = 0; done < reach; done += steps[count++])
            steps[count] = std::min(done + 1, reach - done);
    }
    int count = 0;
    int steps[8] = {};  // reach < 128 takes at most 7
};

}  // namespace detail

class WallBound {
  public:
    enum class ExactAxis { Columns, Rows };
    // Rows of states per slot, zero until written: most slots of a large map are never written.
    using Words = ZeroedVector<std::uint64_t>;

    // The bound on the goals of the map whose cells are `cells`, exact along `axis`: velocities -exactSpeed
    // .. exactSpeed along it, landing anywhere within freeSpeed cells along the other axis. The grid must
    // have 256 columns and 256 rows at most. With `counted` (per column, words() words of rows), only a move
    // that lands on a counted cell counts; one that lands elsewhere is free. With `reach` (made by
    // reachAlongExactAxis() for the same map, its speed freeSpeed), a move lands on a cell only from as far
    // along the free axis as `reach` allows there, and the bound then holds for the states a car reaches from
    // a cell at rest, the only ones the search asks about.
    WallBound(const CellBits& cells, ExactAxis axis, int exactSpeed, int freeSpeed,
              const std::vector<std::uint64_t>* counted = nullptr, const FreeAxisReach* reach = nullptr);

    // The bound from (column, row), both from 1, at rest; kUnreachable when no relaxed route exists.
    // Computes as many numbers of moves as that takes.
    std::uint32_t fromRest(int column, int row);

    // Makes withinLimit() hold the states whose bound is at most `limit`, computing what it needs.
    void setLimit(std::uint32_t limit);

    // The rows (bit i: row i + 1) of `column` (from 0) whose states at velocity `velocity` along the exact
    // axis have a bound within the limit: words() words.
    const std::uint64_t* withinLimit(int velocity, std::size_t column) const {
        return &mask_[outSlot(velocity, column) * std::size_t(layout_.outWords)];
    }
    // The rows whose bound is finite; every row while not all bounds are known.
    const std::uint64_t* finite(int velocity, std::size_t column) const {
        const Words& reached = layout_.transposed ? outReached_ : reached_;
        return complete_ ? &reached[outSlot(velocity, column) * std::size_t(layout_.outWords)] : ones_.data();
    }
    int words() const { return layout_.outWords; }

    // Every state's bound, all of them computed: at (((velocity + exactSpeed) * columns + column) * words() *
    // 64 + row - 1), the number of moves, 254 for 254 or more, 255 where no relaxed route exists.
    ZeroedVector<std::uint8_t> saturatedMoves();

    // Every state that has a relaxed route, all bounds computed: per slot, at ((velocity + exactSpeed) *
    // columns + column) * words(), the rows.
    const Words& finiteStates();
    ExactAxis axis() const { return axis_; }
    int exactSpeed() const { return exactSpeed_; }
    int freeSpeed() const { return freeSpeed_; }

  private:
    // One word of one layer: the rows whose bound is that layer's number of moves.
    struct Change {
        std::uint32_t word;
        std::uint64_t bits;
    };

    // A slot of the bound as it is made (columns and rows swapped where exact along the rows).
    std::size_t slot(int velocity, std::size_t column) const {
        return std::size_t(velocity + exactSpeed_) * std::size_t(layout_.columns) + column;
    }
    // A slot as the map lies.
    std::size_t outSlot(int velocity, std::size_t column) const {
        return std::size_t(velocity + exactSpeed_) * std::size_t(layout_.outColumns) + column;
    }
    // Computes the states with the next number of moves; false when there are none, all bounds known.
    bool nextLayer();
    // The work of the layers, for W words of rows, so that each loop over the words is unrolled.
    template <int W>
    bool nextLayerOf();
    // Adds to the latest layer the states whose free moves reach it, until there are no more.
    template <int W>
    void closeOverFreeMoves();
    // Marks pending the predecessors of the rows `source` holds in the slots `slots`.
    template <int W>
    void predecessorsOf(const std::vector<std::size_t>& slots, const Words& source);
    template <int W>
    void predecessorsByColumns(std::size_t changed, const Words& source);
    // Every bound is known: complete_, and outReached_ where columns and rows are swapped.
    void markComplete();
    // Where columns and rows are swapped: layers_.outChanges and layers_.outStarts hold the first `layers`
    // layers.
    void swapLayers(std::size_t layers);
    // Adds the changes from .. to (one layer's) to layers_.outChanges as the map lies.
    void swapLayer(std::size_t from, std::size_t to);
    // Moves the pending rows into reached_ and the latest layer (and into source_, where there is one),
    // with their slots in `slots`; false when there were none.
    template <int W>
    bool takePending(std::vector<std::size_t>& slots);
    // `source` in the slots `slots` becomes the rows of latest_ there where a landing counts (`counted`)
    // or where it is free.
    template <int W>
    void maskLatest(const std::vector<std::size_t>& slots, bool counted, Words& source);
    template <int W>
    void touch(std::size_t target, const std::uint64_t* rows);

    // How the bound lies in memory. Made with the map's columns and rows swapped (`transposed`): `columns`
    // and `words` are those of the swapped map, and everything but mask_ and what is named out... lies as
    // they do.
    struct Layout {
        bool transposed;
        int velocities;
        int outColumns;  // the map's own
        int outWords;
        int columns = 0;
        int words = 0;
    };
    // Swapped, per block of 64 columns by one word of rows, while a layer is swapped (zero between): the
    // layer's rows, which of the block's 64 words hold any (a bit each), and how many rows they hold.
    struct SwapBlocks {
        Words blocks;
        Words blockWords;
        std::vector<int> blockRows;
        std::vector<std::size_t> usedBlocks;
    };
    // Which landings are free: per column, the rows where a landing counts as a move (empty when every
    // landing does); with a reach along the free axis, it, and per column whether every cell of it takes a
    // landing from as far as the free speed (then the column's moves need no reach).
    struct FreeMoves {
        std::vector<std::uint64_t> counted;
        std::vector<std::uint64_t> reach;
        std::vector<char> fullReach;
    };
    // The work of closeOverFreeMoves(): the slots that gained rows in the latest step, those it added, and
    // per slot whether it is among slots_.changed.
    struct Closure {
        std::vector<std::size_t> fresh;
        std::vector<std::size_t> added;
        std::vector<char> inLayer;
    };
    // Every layer's rows, layer after layer, and where each begins; swapped, the first layers' rows as the
    // map lies, swapped when a limit first needs them; and how many layers the mask holds.
    struct Layers {
        std::vector<Change> changes;
        std::vector<std::size_t> starts;
        std::vector<Change> outChanges;
        std::vector<std::size_t> outStarts;
        std::size_t applied = 0;
    };
    // The slots of the latest layer, and those with candidates for the next (and per slot whether it is).
    struct Slots {
        std::vector<std::size_t> changed;
        std::vector<std::size_t> pending;
        std::vector<char> isPending;
    };

    ExactAxis axis_;
    int exactSpeed_;
    int freeSpeed_;
    detail::SpreadSteps spread_;  // the shifts of a spread over freeSpeed_ rows
    Layout layout_;
    // Per slot: the rows a state may stand on, neither "X" nor a goal, with a velocity a car can hold there.
    std::vector<std::uint64_t> open_;
    Words reached_;     // per slot: the rows whose bound is known (within the layers made)
    Words latest_;      // per slot: the rows of the latest layer
    Words pending_;     // per slot: the candidates for the next layer
    Words mask_;        // per slot as the map lies: the rows within the limit
    Words outReached_;  // swapped, once every bound is known: reached_ as the map lies
    std::vector<std::uint64_t> ones_;
    std::vector<char> done_;  // per slot: every open row has its bound
    Words source_;            // per slot: the rows whose predecessors are being found
    Slots slots_;
    SwapBlocks swap_;
    FreeMoves free_;
    Closure closure_;
    Layers layers_;
    bool complete_ = false;
};

}  // namespace trovanka
