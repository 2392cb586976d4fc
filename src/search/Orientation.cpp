#include "search/Orientation.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "search/Tuning.h"

namespace trovanka::detail {

namespace {

// The sums of the squares and of the lengths of the runs of open cells. A run of L cells adds 1 + 3 + ... +
// (2L - 1) = L * L to the squares when its k-th cell adds 2k - 1, so each cell adds its own share and no
// run needs to be seen ending: no branch on the cells, which on a map of scattered walls would mispredict
// at every other one.
struct RunSums {
    std::uint64_t squares = 0;
    std::uint64_t cells = 0;
    double mean() const { return cells == 0 ? 0.0 : double(squares) / double(cells); }
};

// The runs down the columns: each column's cells lie one after the other.
RunSums columnRuns(const Pole& pole) {
    RunSums sums;
    const std::size_t vyska = std::size_t(pole.vyska());
    const std::uint8_t* column = pole.cells().data();
    for (int x = 1; x <= pole.sirka(); ++x, column += vyska) {
        // The k-th cell of a run has a run of k; masks rather than a choice, which the compiler would
        // make a branch.
        std::uint64_t run = 0;
        std::uint64_t squares = 0;
        std::uint64_t cells = 0;
        for (std::size_t y = 0; y < vyska; ++y) {
            const std::uint64_t open = column[y] != kOffPath;
            run = (run + 1) & (0 - open);
            squares += 2 * run - open;
            cells += open;
        }
        sums.squares += squares;
        sums.cells += cells;
    }
    return sums;
}

// The runs along the rows, column after column so that the cells are read in the order they lie, every
// row's run carried from one column to the next.
RunSums rowRuns(const Pole& pole) {
    const std::size_t vyska = std::size_t(pole.vyska());
    std::vector<std::uint32_t> run(vyska, 0);
    std::vector<std::uint64_t> squares(vyska, 0);
    const std::uint8_t* column = pole.cells().data();
    for (int x = 1; x <= pole.sirka(); ++x, column += vyska) {
        for (std::size_t y = 0; y < vyska; ++y) {
            const std::uint32_t open = column[y] != kOffPath;
            run[y] = (run[y] + 1) & (0u - open);
            squares[y] += 2 * std::uint64_t(run[y]) - open;
        }
    }
    RunSums sums;
    for (std::size_t y = 0; y < vyska; ++y) sums.squares += squares[y];
    return sums;
}

}  // namespace

RunLengths runLengths(const Pole& pole) {
    const RunSums columns = columnRuns(pole);
    const RunSums rows = rowRuns(pole);
    // Every open cell lies in one run of its column and one of its row.
    return {columns.mean(), double(rows.squares) / double(columns.cells == 0 ? 1 : columns.cells),
            std::size_t(columns.cells)};
}

bool searchesTurned(const Pole& pole) {
    // The runs down the columns decide most maps alone; those along the rows are counted only where needed.
    const RunSums columns = columnRuns(pole);
    if (columns.cells < kTurnFromOpenCells || columns.mean() >= kShortColumnRun) return false;
    return double(rowRuns(pole).squares) / double(columns.cells) >= kTurnRunFactor * columns.mean();
}

Pole turned(const Pole& pole) {
    Pole result;
    result.reset(pole.vyska(), pole.sirka());
    for (int x = 1; x <= pole.sirka(); ++x) {
        for (int y = 1; y <= pole.vyska(); ++y) result.set(y, x, pole(x, y));
    }
    return result;
}

void turnBack(std::vector<Cell>& route) {
    for (Cell& cell : route) std::swap(cell.x, cell.y);
}

}  // namespace trovanka::detail
