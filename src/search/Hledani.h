// The route search: from the start cell to a goal cell in the fewest moves, under the move rule of the race.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "map/Pole.h"

namespace trovanka {

struct Pozice {
    int x = 0;  // column, from 1
    int y = 0;  // row, from 1
    friend bool operator==(const Pozice&, const Pozice&) = default;
};

// A search state: the cell the car stands on and the velocity of the move that led there.
struct Stav {
    int x = 0;
    int y = 0;
    int vx = 0;
    int vy = 0;
    friend bool operator==(const Stav&, const Stav&) = default;
};

// The eight successors of `s`, in the order in which the search tries them (clockwise from "right").
std::array<Stav, 8> nasledovnici(const Stav& s);

// The first "S" scanning column by column from column 1, each column from row 1 down; none in an empty grid.
std::optional<Pozice> najdiStart(const Pole& pole);

struct VysledekHledani {
    // The positions of a shortest route from the start to the goal cell it lands on; empty when there is
    // none.
    std::vector<Pozice> trasa;
    // How many states the search marked, over all its rounds, goal states included (for the benchmark).
    std::uint64_t navstiveno = 0;
    // The number of moves: trasa.size() - 1, or 0 without a route.
    int pocetTahu() const { return trasa.empty() ? 0 : int(trasa.size()) - 1; }
};

// A shortest route from `start`, at rest, to the first "C" it lands on, or none: a move that lands off the
// grid or on "X" goes no further. The same grid always gives the same route. Throws std::length_error for a
// grid of more than 256 rows, which no map file gives.
VysledekHledani hledej(const Pole& pole, Pozice start);

}  // namespace trovanka
