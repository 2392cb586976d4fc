// What each direction alone knows of a map: which columns, rows and diagonals are open and which hold a goal.
#pragma once

#include <vector>

#include "search/CellBits.h"

namespace trovanka::detail {

// Which columns, rows and diagonals hold a cell that is not "X", and which hold a goal: what each of these
// directions alone knows of the map. Columns and rows count from 1; the diagonals x + y and x - y from 0.
struct Projections {
    std::vector<char> openColumns;
    std::vector<char> goalColumns;
    std::vector<char> openRows;
    std::vector<char> goalRows;
    std::vector<char> openSums;
    std::vector<char> goalSums;
    std::vector<char> openDifferences;
    std::vector<char> goalDifferences;

    // The projections of the map whose cells are `cells`.
    explicit Projections(const CellBits& cells);
};

}  // namespace trovanka::detail
