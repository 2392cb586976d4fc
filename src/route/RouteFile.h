// The route file: one line "column row" per position, from the start to the goal, each ended by LF.
#pragma once

#include <string>
#include <vector>

#include "files/CarefulWriter.h"
#include "search/RouteSearch.h"

namespace trovanka {

// The route file's text.
std::string routeText(const std::vector<Cell>& route);

// Writes the route's text to `path` through the careful writer (files/CarefulWriter.h), whose rules
// and failures it has.
void writeRouteFile(const std::string& path, const std::vector<Cell>& route);

}  // namespace trovanka
