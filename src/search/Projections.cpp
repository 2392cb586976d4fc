#include "search/Projections.h"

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
    const std::vector<std::uint8_t>& cells = pole.cells();
    const std::size_t vyska = std::size_t(pole.vyska());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == kOffPath) continue;
        const std::size_t x = i / vyska + 1;
        const std::size_t y = i % vyska + 1;
        const std::size_t sum = x + y - 2;
        const std::size_t difference = x - 1 + vyska - y;
        openColumns[x] = openRows[y] = openSums[sum] = openDifferences[difference] = 1;
        if (cells[i] == kGoal) goalColumns[x] = goalRows[y] = goalSums[sum] = goalDifferences[difference] = 1;
    }
}

}  // namespace trovanka::detail
