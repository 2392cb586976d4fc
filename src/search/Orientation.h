// Which way the search lays a map: as it is, or turned about its diagonal (columns for rows).
//
// The search holds the states of a column and a velocity as one set of rows, so a level costs about one
// step per column and velocity it touches, however many rows each holds. On a track whose corridors run
// along the rows and are few cells high, every such set holds a row or two, and the steps come close to one
// a state; turned about the diagonal, the same corridors run down the columns and each set holds a stretch
// of the corridor. The move rule treats both axes alike, so the turned map has the same routes, turned:
// the shortest route of one, turned back, is a shortest route of the other.
#pragma once

#include <cstddef>
#include <vector>

#include "map/Pole.h"
#include "search/RouteSearch.h"

namespace trovanka::detail {

// The mean length of the run of open cells (any cell but kOffPath) that an open cell lies in, down its
// column and along its row: the sum of the squares of the runs' lengths over the sum of their lengths.
struct RunLengths {
    double alongColumns = 0;
    double alongRows = 0;
    std::size_t openCells = 0;
};

// The run lengths of `pole`; zero along both where it has no open cell.
RunLengths runLengths(const Pole& pole);

// Whether the search lays `pole` turned about its diagonal: where its runs down the columns are short and
// those along the rows markedly longer, on a map of many open cells (kShortColumnRun, kTurnRunFactor,
// kTurnFromOpenCells in Tuning.h).
bool searchesTurned(const Pole& pole);

// `pole` turned about its diagonal: the cell (x, y) of the result is the cell (y, x) of `pole`.
Pole turned(const Pole& pole);

// `cell` with its column and row swapped.
inline Cell turned(Cell cell) {
    return {cell.y, cell.x};
}

// `route` with every cell's column and row swapped, in place.
void turnBack(std::vector<Cell>& route);

}  // namespace trovanka::detail
