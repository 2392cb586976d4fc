// The moves of the relaxed car of a bound that sees the walls (WallBound) as row sets: what the layers of
// the bound and the reach along its free axis share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "search/RowSet.h"
#include "search/bounds/WallBound.h"

namespace trovanka::detail {

// Every row within `steps` rows of a row of `rows`. First towards higher rows, then towards lower ones: each
// pass then needs only rows that exist, so that rows lost at the ends of the words cost no result.
template <int W>
[[gnu::always_inline]] inline void spreadRows(std::uint64_t* rows, const SpreadSteps& steps) {
    std::uint64_t moved[W];
    for (int i = 0; i < steps.count; ++i) {
        shiftRows<W>(rows, steps.steps[i], moved);
        for (int k = 0; k < W; ++k) rows[k] |= moved[k];
    }
    for (int i = 0; i < steps.count; ++i) {
        shiftRows<W>(rows, -steps.steps[i], moved);
        for (int k = 0; k < W; ++k) rows[k] |= moved[k];
    }
}

// Calls `landFrom(d, rows)` for each distance d from 1 to `speed` with the rows of `active` (W words, cut
// down as d grows) whose cells take a landing from d cells away or more along the free axis, while there are
// any: `reach` is the landing column's rows at distance 0 in a FreeAxisReach, whose distances lie
// `perDistance` words apart.
template <int W, class LandFrom>
[[gnu::always_inline]] inline void forEachReachDistance(std::uint64_t* active, const std::uint64_t* reach,
                                                        std::size_t perDistance, int speed,
                                                        LandFrom&& landFrom) {
    for (int d = 1; d <= speed; ++d) {
        reach += perDistance;
        std::uint64_t any = 0;
        for (int k = 0; k < W; ++k) {
            active[k] &= reach[k];
            any |= active[k];
        }
        if (any == 0) return;
        landFrom(d, active);
    }
}

// `work` called with the number of words of a column, 1 to 4, as a std::integral_constant, so that the
// loops over the words unroll; what it returns.
template <class Work>
inline decltype(auto) withWords(int words, Work&& work) {
    switch (words) {
        case 1:
            return work(std::integral_constant<int, 1>{});
        case 2:
            return work(std::integral_constant<int, 2>{});
        case 3:
            return work(std::integral_constant<int, 3>{});
        default:
            return work(std::integral_constant<int, 4>{});
    }
}

// Whether a car holding velocity v at p along a line of n cells may have come that far: it has come through
// p - v, ..., p - v(v+1)/2 (v > 0), so p >= 1 + v(v+1)/2; likewise p <= n - |v|(|v|+1)/2 for v < 0.
inline bool canHold(int p, int v, int n) {
    const int run = std::abs(v) * (std::abs(v) + 1) / 2;
    return v >= 0 ? p >= 1 + run : p <= n - run;
}

// Per slot ((velocity + speed) * columns + column, `words` words of rows): the rows of `cells` (per column,
// as CellBits keeps them) where a car can hold that velocity along `axis`.
inline std::vector<std::uint64_t> heldOn(const std::vector<std::uint64_t>& cells, WallBound::ExactAxis axis,
                                         int speed, std::size_t columns, int height, std::size_t words) {
    std::vector<std::uint64_t> held(std::size_t(2 * speed + 1) * columns * words);
    std::uint64_t rows[4];
    for (int v = -speed; v <= speed; ++v) {
        std::fill_n(rows, words, ~std::uint64_t(0));
        if (axis == WallBound::ExactAxis::Rows) {
            std::fill_n(rows, words, 0);
            for (int y = 1; y <= height; ++y) {
                if (canHold(y, v, height))
                    rows[std::size_t(y - 1) / 64] |= std::uint64_t(1) << ((y - 1) % 64);
            }
        }
        for (std::size_t x = 0; x < columns; ++x) {
            if (axis == WallBound::ExactAxis::Columns && !canHold(int(x) + 1, v, int(columns))) continue;
            std::uint64_t* at = &held[(std::size_t(v + speed) * columns + x) * words];
            for (std::size_t k = 0; k < words; ++k) at[k] = cells[x * words + k] & rows[k];
        }
    }
    return held;
}

}  // namespace trovanka::detail
