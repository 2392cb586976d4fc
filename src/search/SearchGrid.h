// The map as the route search sees it: its cells as row sets per column, its velocities, its goal columns
// and the start, fixed for a whole search.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/Pole.h"
#include "search/Axis.h"
#include "search/CellBits.h"
#include "search/RouteSearch.h"
#include "search/RowPairs.h"
#include "search/RowSet.h"
#include "search/lines/Level.h"

namespace trovanka::detail {

// The states (x, y, vx, vy) are lines (column pair (x, vx) of axisX, row velocity vy) of rows: the rows of
// a line are one RowSet of W words.
template <std::size_t W>
struct SearchGrid {
    // The grid of `pole` (its cells as bits `cells`) from `start`; `pole`, `cells` and the axes must outlive
    // it.
    SearchGrid(const Pole& pole, const CellBits& cells, Cell start, const Axis& axisX, const Axis& axisY)
        : pole(pole),
          cells(cells),
          axisX(axisX),
          axisY(axisY),
          columnSpeed(largestSpeed(axisX)),
          vmax(largestSpeed(axisY)),
          velocities(std::uint32_t(2 * vmax + 1)),
          open(std::size_t(pole.sirka())),
          goals(std::size_t(pole.sirka())),
          possible(velocities),
          rowPairs(detail::rowPairs(axisY, vmax)),
          hasWalls(cells.openCount < cells.width * cells.height),
          start(start),
          startX(std::uint32_t(axisX.index(start.x, 0))),
          startRow(start.y - 1),
          startVelocity(std::uint32_t(vmax)) {
        for (std::size_t x = 0; x < std::size_t(pole.sirka()); ++x) {
            std::copy_n(&cells.open[x * cells.words], W, open[x].begin());
            std::copy_n(&cells.goals[x * cells.words], W, goals[x].begin());
        }
        for (const RowPair& p : rowPairs) setBit(possible[p.velocity], p.row);
        for (int x = 1; x <= pole.sirka(); ++x) {
            if (!isEmpty(goals[std::size_t(x - 1)])) goalColumns.push_back(x);
        }
    }

    std::size_t lineIndex(std::uint32_t pairX, std::uint32_t velocity) const {
        return detail::lineIndex(pairX, velocity, velocities);
    }
    // The row velocity of index `velocity`.
    int velocityY(std::uint32_t velocity) const { return int(velocity) - vmax; }
    // The column (from 0) of column pair `pairX`.
    std::size_t column(std::uint32_t pairX) const {
        return std::size_t(axisX.position(std::int32_t(pairX)) - 1);
    }
    int width() const { return pole.sirka(); }

    const Pole& pole;
    const CellBits& cells;
    const Axis& axisX;
    const Axis& axisY;
    int columnSpeed;                  // the largest column speed
    int vmax;                         // the largest row speed
    std::uint32_t velocities;         // row velocities -vmax .. vmax, numbered from 0
    std::vector<RowSet<W>> open;      // per column: the rows not "X"
    std::vector<RowSet<W>> goals;     // per column: the goal rows
    std::vector<RowSet<W>> possible;  // per row velocity: the rows a car can hold it on
    std::vector<RowPair> rowPairs;
    std::vector<int> goalColumns;  // from 1, those with a goal cell
    bool hasWalls;                 // whether any cell is "X"
    Cell start;
    std::uint32_t startX;  // the start's column pair, at rest
    int startRow;          // from 0
    std::uint32_t startVelocity;
};

}  // namespace trovanka::detail
