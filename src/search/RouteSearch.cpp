#include "search/RouteSearch.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

#include "search/Axis.h"
#include "search/BidirectionalSearch.h"
#include "search/CellBits.h"
#include "search/Moves.h"

namespace trovanka {

namespace {

template <std::size_t W>
SearchResult searchWithWords(const Pole& pole, Cell start, bool everyBound) {
    const Axis axisX(pole.sirka());
    const std::optional<Axis> separateAxisY =
        pole.vyska() == pole.sirka() ? std::nullopt : std::optional<Axis>(std::in_place, pole.vyska());
    const Axis& axisY = separateAxisY ? *separateAxisY : axisX;
    // The cells are read into bits once, for the projections, the search and its bounds.
    const CellBits cells = cellBits(pole);
    return detail::BidirectionalSearch<W>(pole, cells, start, axisX, axisY, detail::Projections(cells),
                                          everyBound)
        .hledej();
}

// The search of hledej(), with every bound from the first round when `everyBound`.
SearchResult search(const Pole& pole, Cell start, bool everyBound) {
    if (!pole.contains(start.x, start.y) || pole(start.x, start.y) == kOffPath) return {};
    if (pole(start.x, start.y) == kGoal) return {{start}, 1, {}};
    // A column's rows as bits: one word for every 64 rows.
    switch ((pole.vyska() + 63) / 64) {
        case 1:
            return searchWithWords<1>(pole, start, everyBound);
        case 2:
            return searchWithWords<2>(pole, start, everyBound);
        case 3:
            return searchWithWords<3>(pole, start, everyBound);
        case 4:
            return searchWithWords<4>(pole, start, everyBound);
        default:
            throw std::length_error("map too high to search");
    }
}

}  // namespace

std::array<State, 8> successors(const State& s) {
    std::array<State, 8> result;
    for (std::size_t k = 0; k < detail::kChanges.size(); ++k) {
        const int vx = s.vx + detail::kChanges[k].dx;
        const int vy = s.vy + detail::kChanges[k].dy;
        result[k] = {s.x + vx, s.y + vy, vx, vy};
    }
    return result;
}

std::optional<Cell> findStart(const Pole& pole) {
    for (int x = 1; x <= pole.sirka(); ++x) {
        for (int y = 1; y <= pole.vyska(); ++y) {
            if (pole(x, y) == kStart) return Cell{x, y};
        }
    }
    return std::nullopt;
}

SearchResult hledej(const Pole& pole, Cell start) {
    return search(pole, start, false);
}

SearchResult hledejWithEveryBound(const Pole& pole, Cell start) {
    return search(pole, start, true);
}

}  // namespace trovanka
