#include "search/RouteSearch.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "search/Axis.h"
#include "search/CellBits.h"
#include "search/Moves.h"
#include "search/Orientation.h"
#include "search/Schedule.h"
#include "search/Tuning.h"

namespace trovanka {

namespace {

template <std::size_t W>
SearchResult searchWithWords(const Pole& pole, Cell start, const detail::SearchTuning& tuning,
                             SearchThreads threads) {
    const std::shared_ptr<const Axis> columns = axisOfLength(pole.sirka());
    const std::shared_ptr<const Axis> rows = axisOfLength(pole.vyska());
    const Axis& axisX = *columns;
    const Axis& axisY = *rows;
    // The cells are read into bits once, for the projections, the search and its bounds.
    const CellBits cells = cellBits(pole);
    return detail::SearchSchedule<W>(pole, cells, start, axisX, axisY, detail::Projections(cells), tuning,
                                     threads)
        .hledej();
}

// The search of `pole` as the search lays it, its rounds steered by `tuning`.
SearchResult searchLaid(const Pole& pole, Cell start, const detail::SearchTuning& tuning,
                        SearchThreads threads) {
    // The bounds that see the walls hold a row or a column of cells in four words at most.
    if (pole.sirka() > 256) throw std::length_error("map too wide to search");
    // A column's rows as bits: one word for every 64 rows.
    switch ((pole.vyska() + 63) / 64) {
        case 1:
            return searchWithWords<1>(pole, start, tuning, threads);
        case 2:
            return searchWithWords<2>(pole, start, tuning, threads);
        case 3:
            return searchWithWords<3>(pole, start, tuning, threads);
        case 4:
            return searchWithWords<4>(pole, start, tuning, threads);
        default:
            throw std::length_error("map too high to search");
    }
}

// The search of hledej(), its rounds steered by `tuning`: on the map as it is or turned about its diagonal
// (Orientation.h), whose shortest routes are those of the map, turned.
SearchResult search(const Pole& pole, Cell start, const detail::SearchTuning& tuning, SearchThreads threads) {
    if (!pole.contains(start.x, start.y) || pole(start.x, start.y) == kOffPath) return {};
    if (pole(start.x, start.y) == kGoal) return {{start}, 1, {}};
    if (!detail::searchesTurned(pole)) return searchLaid(pole, start, tuning, threads);
    SearchResult result = searchLaid(detail::turned(pole), detail::turned(start), tuning, threads);
    detail::turnBack(result.route);
    return result;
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

bool sameStep(const SearchStep& a, const SearchStep& b) {
    return a.kind == b.kind && a.moves == b.moves && a.states == b.states && a.end == b.end &&
           a.goesOn == b.goesOn;
}

std::optional<Cell> findStart(const Pole& pole) {
    for (int x = 1; x <= pole.sirka(); ++x) {
        for (int y = 1; y <= pole.vyska(); ++y) {
            if (pole(x, y) == kStart) return Cell{x, y};
        }
    }
    return std::nullopt;
}

SearchThreads defaultThreads() {
    // Asked once: the system reads it from a file each time.
    static const unsigned cores = std::thread::hardware_concurrency();
    SearchThreads threads{std::clamp(cores, 1u, detail::kMostThreads), detail::kDefaultFromLines, true};
    // "COUNT" or "COUNT,LINES", for measuring; anything else leaves the defaults.
    const char* setting = std::getenv("TROVANKA_SEARCH_THREADS");
    if (!setting) return threads;
    char* end = nullptr;
    const unsigned long count = std::strtoul(setting, &end, 10);
    if (end == setting || count < 1 || count > 64) return threads;
    std::size_t fromLines = threads.fromLines;
    if (*end == ',') {
        const char* lines = end + 1;
        fromLines = std::strtoull(lines, &end, 10);
        if (end == lines) return threads;
    }
    if (*end != '\0') return threads;
    return {unsigned(count), fromLines};
}

SearchResult hledej(const Pole& pole, Cell start, SearchThreads threads) {
    return search(pole, start, detail::SearchTuning::standard(), threads);
}

SearchResult hledejWithEveryBound(const Pole& pole, Cell start, SearchThreads threads) {
    return search(pole, start, detail::SearchTuning::everyBound(), threads);
}

}  // namespace trovanka
