// The pairs of the row axis, a row and a row velocity each, as the search's row masks index them.
#pragma once

#include <cstdint>
#include <vector>

#include "search/Axis.h"

namespace trovanka::detail {

// A row of the map with a row velocity: one pair of the row axis.
struct RowPair {
    int row;                 // from 0
    std::uint32_t velocity;  // index of the row velocity, from 0
};

// The pairs of the row axis `axisY`, their velocities numbered from 0 for -vmax.
inline std::vector<RowPair> rowPairs(const Axis& axisY, int vmax) {
    std::vector<RowPair> pairs(std::size_t(axisY.count()));
    for (std::int32_t i = 0; i < axisY.count(); ++i) {
        pairs[std::size_t(i)] = {axisY.position(i) - 1, std::uint32_t(axisY.velocity(i) + vmax)};
    }
    return pairs;
}

}  // namespace trovanka::detail
