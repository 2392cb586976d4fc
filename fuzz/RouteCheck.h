// The rules a found route keeps, checked from outside the search: the fuzzers and the regression test share
// them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "search/Hledani.h"
#include "search/Pole.h"

namespace trovanka::fuzz {

// The largest map side the route check takes on: its plain search is quick only on small maps.
inline constexpr int kMaxSearchSide = 24;

// Why `trasa` breaks the move rules on `pole` from `start`, or "" when it keeps them: it begins on the start
// at velocity 0, each move changes the velocity by at most 1 per axis and not by (0, 0), each landing is on
// the map and not "X", only the last landing is on "C".
std::string routeFault(const Pole& pole, Pozice start, const std::vector<Pozice>& trasa);

// The fewest moves from `start` to a "C", by a plain breadth-first search over every state; none without a
// route.
std::optional<int> shortestMoves(const Pole& pole, Pozice start);

// Runs najdiCestu twice on `pole` (a loaded map of at most kMaxSearchSide a side) and returns the first rule
// broken, or "": the outcome and its message, the route's legality and length, the same route both times.
std::string checkRouteSearch(const Pole& pole);

}  // namespace trovanka::fuzz
