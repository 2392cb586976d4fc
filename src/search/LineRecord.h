// What the route search records of each line of states, and the states that the route is rebuilt from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "search/Axis.h"
#include "search/RowSet.h"
#include "search/ZeroedMemory.h"

namespace trovanka::detail {

// What is known of each line of states: the states (column pair, row velocity) with every row at once. For
// each side the rows it has visited, the rows it reaches at the level being expanded, and for each visited
// row the index of the change that led there (forward) or that leads on towards the goal (backward), one bit
// of the index per set. A state is visited by one side only: the other side finding it is the meeting.
template <std::size_t W>
struct Line {
    RowSet<W> forward;
    RowSet<W> backward;
    RowSet<W> next;
    std::array<RowSet<W>, 3> changeBits;
};

// A state: its line (column pair and row velocity, from 0) and its row (from 0).
struct RowState {
    std::uint32_t pairX;
    std::uint32_t velocity;
    int row;
};

// The move where the two sides met: from state `before`, held by the forward side, to state `after`.
struct Meeting {
    RowState before;
    RowState after;
};

// A line of a level with the rows it holds there.
template <std::size_t W>
struct LevelLine {
    std::uint32_t pairX;
    std::uint32_t velocity;
    RowSet<W> rows;
};

// The lines of one level of a side, and how many states they hold.
template <std::size_t W>
struct Level {
    std::vector<LevelLine<W>> lines;
    std::uint64_t states = 0;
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

// Asks for the marks of the lines that the moves of `p` reach: `pairs` are the column pairs after
// (forward) or before (backward) a move, `sign` the sign of the row velocity change.
template <std::size_t W>
void prefetchLines(const ZeroedMemory<Line<W>>& lines, std::uint32_t velocities, const LevelLine<W>& p,
                   const std::int32_t* pairs, int sign) {
    for (std::size_t j = 0; j < 3; ++j) {
        const std::int32_t px = pairs[std::size_t(p.pairX) * 3 + j];
        if (px == Axis::kNone) continue;
        for (int dy = -1; dy <= 1; ++dy) {
            const int r = int(p.velocity) + sign * dy;
            if (r >= 0 && r < int(velocities))
                __builtin_prefetch(&lines[lineIndex(std::uint32_t(px), std::uint32_t(r), velocities)]);
        }
    }
}

// The index of the change recorded for row `row` of the visited line `l`.
template <std::size_t W>
std::size_t changeOf(const Line<W>& l, int row) {
    return std::size_t(hasBit(l.changeBits[0], row)) | std::size_t(hasBit(l.changeBits[1], row)) << 1 |
           std::size_t(hasBit(l.changeBits[2], row)) << 2;
}

}  // namespace trovanka::detail
