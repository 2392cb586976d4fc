// The rules a found route keeps, checked from outside the search: the fuzzers and the regression test share
// them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "map/Pole.h"
#include "search/RouteSearch.h"

namespace trovanka::fuzz {

// The largest map side the route check takes on: its plain search is quick only on small maps.
inline constexpr int kMaxSearchSide = 24;

// Runs findRoute twice on `pole` (a loaded map of at most kMaxSearchSide a side) and returns the first rule
// broken, or "": the outcome and its message, the route's legality and length, the same route both times.
std::string checkRouteSearch(const Pole& pole);

}  // namespace trovanka::fuzz
