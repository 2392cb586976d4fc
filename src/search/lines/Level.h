// A level of one side of the search: its lines with their rows; and where each line lies in the line store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "search/Axis.h"
#include "search/RowSet.h"
#include "search/lines/UnclearedAllocator.h"

namespace trovanka::detail {

// A line of a level with the rows it holds there.
template <std::size_t W>
struct LevelLine {
    std::uint32_t pairX;
    std::uint32_t velocity;
    RowSet<W> rows;
};

// Plain records resized without clearing (see UnclearedAllocator).
template <class T>
using UnclearedVector = std::vector<T, UnclearedAllocator<T>>;

// The lines of a level.
template <std::size_t W>
using LevelLines = UnclearedVector<LevelLine<W>>;

// The lines of one level of a side, and how many states they hold.
template <std::size_t W>
struct Level {
    LevelLines<W> lines;
    std::uint64_t states = 0;
    // Where threads gathered it: per column from 1 (at 0 nothing), how many of its lines' moves land there
    // with no change along the columns, on the forward side, or come from there, on the backward side (a
    // level is expanded only the way of its side). Empty otherwise.
    std::vector<std::uint32_t> landings;
    // Where threads gathered it: per line, that column, clamped to the map's columns. Empty otherwise.
    UnclearedVector<std::uint16_t> columns;

    // No record of where its moves land, as a level gathered on one thread has none.
    void clearLandings() {
        landings.clear();
        columns.clear();
    }
};

// The index of the line of column pair `pairX` and row velocity index `velocity`, with `velocities` row
// velocities to each column pair.
inline std::size_t lineIndex(std::uint32_t pairX, std::uint32_t velocity, std::uint32_t velocities) {
    return std::size_t(pairX) * velocities + velocity;
}

// How many lines the column pairs of `axisX` have with `velocities` row velocities each; throws
// std::length_error where their indices would not fit in 32 bits.
inline std::size_t lineCount(const Axis& axisX, std::uint32_t velocities) {
    const std::uint64_t lines = std::uint64_t(axisX.count()) * velocities;
    if (lines > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("map too large to search");
    return std::size_t(lines);
}

}  // namespace trovanka::detail
