#include "search/Projections.h"

#include <cstddef>
#include <cstdint>

namespace trovanka::detail {

Projections::Projections(const Pole& pole)
    : openColumns(std::size_t(pole.sirka()) + 1),
      goalColumns(openColumns.size()),
      openRows(std::size_t(pole.vyska()) + 1),
      goalRows(openRows.size()),
      openSums(std::size_t(pole.sirka() + pole.vyska() - 1)),
      goalSums(openSums.size()),
      openDifferences(openSums.size()),
      goalDifferences(openSums.size()) {
    // Column by column, as the cells lie in memory: first what each row of the column holds, then simple
    // loops that OR it into the rows and the diagonals, which vectorize; no cell needs a branch or a
    // division.
    const std::size_t vyska = std::size_t(pole.vyska());
    const std::uint8_t* column = pole.cells().data();
    std::vector<char> open(vyska);
    std::vector<char> goal(vyska);
    auto addTo = [vyska](char* to, const std::vector<char>& from) {
        for (std::size_t y = 0; y < vyska; ++y) to[y] |= from[y];
    };
    // The differences x + (vyska - 1 - y) fall as y rises: the column's rows from the last.
    auto addReversedTo = [vyska](char* to, const std::vector<char>& from) {
        for (std::size_t y = 0; y < vyska; ++y) to[y] |= from[vyska - 1 - y];
    };
    for (std::size_t x = 0; x < std::size_t(pole.sirka()); ++x, column += vyska) {
        char anyOpen = 0;
        char anyGoal = 0;
        for (std::size_t y = 0; y < vyska; ++y) {
            open[y] = column[y] != kOffPath;
            goal[y] = column[y] == kGoal;
            anyOpen |= open[y];
            anyGoal |= goal[y];
        }
        openColumns[x + 1] = anyOpen;
        goalColumns[x + 1] = anyGoal;
        if (!anyOpen) continue;
        addTo(openRows.data() + 1, open);
        addTo(openSums.data() + x, open);
        addReversedTo(openDifferences.data() + x, open);
        if (!anyGoal) continue;
        addTo(goalRows.data() + 1, goal);
        addTo(goalSums.data() + x, goal);
        addReversedTo(goalDifferences.data() + x, goal);
    }
}

}  // namespace trovanka::detail
