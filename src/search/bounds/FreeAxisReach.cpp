/*
 * Finds, for each cell, how far away along one axis a move landing there may have started. A
 * breadth-first flood over bit sets of rows first collects every state the relaxed car may arrive
 * at from rest. reachAlongExactAxis() then keeps the states that also have a finite bound to a
 * goal, and folds their velocities into distances. The flood and the bound's finite states must
 * share one slot layout, since they are combined word by word.
 */
#include "search/bounds/FreeAxisReach.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "search/CellBits.h"
#include "search/RowSet.h"
#include "search/bounds/RelaxedCar.h"
#include "search/bounds/WallBound.h"

namespace trovanka {

namespace {

using detail::heldOn;
using detail::spreadRows;
using detail::withWords;

// The relaxed car of a WallBound exact along `axis` run forward in time from every cell at rest: per slot
// ((velocity + speed) * columns + column, W words of rows), the states it may arrive at, goals included
// (it stops there). Level by level, each from the new states of the one before.
template <int W>
std::vector<std::uint64_t> arrivalsFromRest(const CellBits& cells, WallBound::ExactAxis axis, int speed,
                                            int freeSpeed) {
    const std::size_t columns = cells.width;
    const int height = int(cells.height);
    const std::size_t slots = std::size_t(2 * speed + 1) * columns;
    auto slot = [&](int v, std::size_t x) { return std::size_t(v + speed) * columns + x; };
    // Where a car may arrive at each velocity: on a cell not "X" that it can hold that velocity on.
    const std::vector<std::uint64_t> canArrive = heldOn(cells.open, axis, speed, columns, height, W);
    std::vector<std::uint64_t> arrived(slots * W);
    // Kept apart from `next`, because arrive() writes the coming level while this one is still
    // being read.
    std::vector<std::uint64_t> fresh(slots * W);  // the states of the latest level that lead on
    std::vector<std::uint64_t> next(slots * W);
    std::vector<std::size_t> level;
    std::vector<std::size_t> nextLevel;
    std::vector<char> queued(slots);
    auto arrive = [&](std::size_t t, const std::uint64_t* rows) {
        std::uint64_t added[W];
        std::uint64_t any = 0;
        for (int k = 0; k < W; ++k) {
            // Only states not reached before pass. Each state therefore enters at most one level,
            // which is what ends the flood.
            added[k] = rows[k] & canArrive[t * W + std::size_t(k)] & ~arrived[t * W + std::size_t(k)];
            any |= added[k];
        }
        if (any == 0) return;
        const std::uint64_t* goals = &cells.goals[(t % columns) * W];
        for (int k = 0; k < W; ++k) {
            arrived[t * W + std::size_t(k)] |= added[k];
            // Goal cells count as arrived but are not carried on, so no move starts from them. The
            // goal rows have no velocity part, hence the column alone as index.
            next[t * W + std::size_t(k)] |= added[k] & ~goals[k];
        }
        // Several moves of one level may add rows to the same slot; the flag lists it once while
        // `next` gathers all their rows.
        if (!queued[t]) {
            queued[t] = 1;
            nextLevel.push_back(t);
        }
    };
    for (std::size_t x = 0; x < columns; ++x) arrive(slot(0, x), &cells.open[x * W]);
    std::vector<std::uint64_t> near(columns * W);
    const detail::SpreadSteps spread(freeSpeed);
    while (!nextLevel.empty()) {
        level.swap(nextLevel);
        nextLevel.clear();
        // Slots are numbered velocity first, so sorting puts those of one velocity side by side,
        // as the grouping below needs.
        std::sort(level.begin(), level.end());
        for (const std::size_t t : level) {
            queued[t] = 0;
            std::copy_n(&next[t * W], W, &fresh[t * W]);
            std::fill_n(&next[t * W], W, std::uint64_t(0));
        }
        for (std::size_t i = 0; i < level.size();) {
            // With speed 3 and 10 columns, slot 47 is velocity 47 / 10 - 3 = 1 at column 7.
            const int v = int(level[i] / columns) - speed;
            std::size_t end = i;
            while (end < level.size() && int(level[end] / columns) - speed == v) ++end;
            if (axis == WallBound::ExactAxis::Columns) {
                for (std::size_t j = i; j < end; ++j) {
                    const std::size_t x = level[j] % columns;
                    std::uint64_t rows[W];
                    std::copy_n(&fresh[level[j] * W], W, rows);
                    // The free movement along the rows does not depend on the new velocity, so one
                    // spread serves all the velocities tried below.
                    spreadRows<W>(rows, spread);
                    for (int v2 = std::max(v - 1, -speed); v2 <= std::min(v + 1, speed); ++v2) {
                        // Signed, since a move to the left may end below column 0.
                        const std::ptrdiff_t x2 = std::ptrdiff_t(x) + v2;
                        if (x2 >= 0 && x2 < std::ptrdiff_t(columns)) arrive(slot(v2, std::size_t(x2)), rows);
                    }
                }
            } else {
                // Every column within freeSpeed of one that holds new states, the rows of all of them.
                std::fill(near.begin(), near.end(), std::uint64_t(0));
                std::size_t lo = columns;
                std::size_t hi = 0;
                for (std::size_t j = i; j < end; ++j) {
                    const std::size_t x = level[j] % columns;
                    // Tested before subtracting, as the unsigned difference would wrap: column 2
                    // with freeSpeed 5 gives 0, not a huge index.
                    const std::size_t from = x >= std::size_t(freeSpeed) ? x - std::size_t(freeSpeed) : 0;
                    const std::size_t to = std::min(x + std::size_t(freeSpeed), columns - 1);
                    lo = std::min(lo, from);
                    hi = std::max(hi, to);
                    for (std::size_t x2 = from; x2 <= to; ++x2) {
                        for (int k = 0; k < W; ++k)
                            near[x2 * W + std::size_t(k)] |= fresh[level[j] * W + std::size_t(k)];
                    }
                }
                // Columns in this range that no source reaches hold no rows, and arrive() returns
                // at once for them.
                for (std::size_t x2 = lo; x2 <= hi; ++x2) {
                    for (int v2 = std::max(v - 1, -speed); v2 <= std::min(v + 1, speed); ++v2) {
                        std::uint64_t rows[W];
                        // Slots of one velocity can be merged before this shift because they all
                        // move by the same v2. Rows shifted beyond the map are cut by canArrive.
                        detail::shiftRows<W>(&near[x2 * W], v2, rows);
                        arrive(slot(v2, x2), rows);
                    }
                }
            }
            i = end;
        }
        for (const std::size_t t : level) std::fill_n(&fresh[t * W], W, std::uint64_t(0));
    }
    return arrived;
}

}  // namespace

FreeAxisReach reachAlongExactAxis(WallBound& toGoals, const CellBits& cells) {
    const std::size_t columns = cells.width;
    const std::size_t words = cells.words;
    const int speed = toGoals.exactSpeed();
    const WallBound::Words& ahead = toGoals.finiteStates();
    // The word count becomes a compile-time constant here; it must lie between 1 and 4.
    const std::vector<std::uint64_t> arrivals = withWords(int(words), [&](auto w) {
        return arrivalsFromRest<decltype(w)::value>(cells, toGoals.axis(), speed, toGoals.freeSpeed());
    });
    FreeAxisReach reach{speed, columns, words,
                        std::vector<std::uint64_t>(std::size_t(speed + 1) * columns * words)};
    auto at = [&](int v, std::size_t x) { return (std::size_t(v + speed) * columns + x) * words; };
    // From the largest distance down, each takes what the one above it holds.
    for (int d = speed; d >= 0; --d) {
        for (std::size_t x = 0; x < columns; ++x) {
            std::uint64_t* rows = &reach.rows[(std::size_t(d) * columns + x) * words];
            // Distance d + 1 lies columns * words further on and is already complete. With speed
            // 3, a row held only at velocity -2 is set at distance 2 and copied to 1 and 0, but
            // stays out of 3.
            if (d < speed) std::copy_n(rows + columns * words, words, rows);
            // A move's velocity is also the distance it covers, and either direction counts. At d
            // = 0 both values are the same, and the repeated OR changes nothing.
            for (const int v : {d, -d}) {
                for (std::size_t k = 0; k < words; ++k)
                    rows[k] |= ahead[at(v, x) + k] & arrivals[at(v, x) + k];
            }
        }
    }
    return reach;
}

}  // namespace trovanka
