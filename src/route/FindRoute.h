// The Find path command without its window: scan for the start, search, and the texts the user is shown.
#pragma once

#include <string>
#include <vector>

#include "search/RouteSearch.h"

namespace trovanka {

inline constexpr const char* kNoStartMessage = "Na mapě není start!";
inline constexpr const char* kNoRouteMessage = "Cesta do cíle neexistuje!";
// The route file named by the route file name is the loaded map itself.
inline constexpr const char* kRouteIsMapMessage = "Trasa nebyla uložena: soubor trasy je načtená mapa!";

enum class RouteOutcome {
    NoMap,  // the grid is empty: nothing to do, nothing to show
    NoStart,
    NoRoute,
    Found,
};

struct RouteResult {
    RouteOutcome outcome = RouteOutcome::NoMap;
    std::vector<Cell> route;  // from the start to the goal, when found
    std::uint64_t visited = 0;
    int moveCount() const { return route.empty() ? 0 : int(route.size()) - 1; }
};

// Scans `pole` for the start and searches a shortest route from it.
RouteResult findRoute(const Pole& pole);

// The message for the user: empty for NoMap, else the no-start, no-route or "Cesta nalezena, počet tahů: N."
// text.
std::string routeMessage(const RouteResult& result);

// True when both names lead to one existing file (the same device and inode).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace trovanka
