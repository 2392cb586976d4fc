#include "search/Orientation.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "search/Tuning.h"

namespace trovanka::detail {

namespace {

// The sums of the squares and of the lengths of the runs of open cells of one line, fed cell by cell.
struct RunSums {
    std::uint64_t squares = 0;
    std::uint64_t cells = 0;
    std::uint64_t run = 0;
    void cell(bool open) {
        if (open) {
            ++run;
        } else {
            end();
        }
    }
    void end() {
        squares += run * run;
        cells += run;
        run = 0;
    }
    double mean() const { return cells == 0 ? 0.0 : double(squares) / double(cells); }
};

}  // namespace

RunLengths runLengths(const Pole& pole) {
    RunSums columns;
    RunSums rows;
    for (int x = 1; x <= pole.sirka(); ++x) {
        for (int y = 1; y <= pole.vyska(); ++y) columns.cell(pole(x, y) != kOffPath);
        columns.end();
    }
    for (int y = 1; y <= pole.vyska(); ++y) {
        for (int x = 1; x <= pole.sirka(); ++x) rows.cell(pole(x, y) != kOffPath);
        rows.end();
    }
    return {columns.mean(), rows.mean(), std::size_t(columns.cells)};
}

bool searchesTurned(const Pole& pole) {
    const RunLengths runs = runLengths(pole);
    return runs.openCells >= kTurnFromOpenCells && runs.alongColumns < kShortColumnRun &&
           runs.alongRows >= kTurnRunFactor * runs.alongColumns;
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
