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
// broken, or "": the outcome and its message, the route's legality and length, the same route both times;
// and with every level spread over threads, the same route, states and steps as on one thread.
std::string checkRouteSearch(const Pole& pole);

// How `spread` (a search with its levels spread over threads) differs from `alone` (the same search on one
// thread): "" where it found the same route by the same steps, with the same states.
std::string threadsDiffer(const SearchResult& alone, const SearchResult& spread);

}  // namespace trovanka::fuzz
