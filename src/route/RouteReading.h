// Reading a route file back: one line "column row" per position, as the route file is written.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/RouteSearch.h"

namespace trovanka {

struct ReadRoute {
    std::vector<Cell> route;  // the positions up to the first line that is none
    std::size_t badLine = 0;  // the number (from 1) of the first line that is no position; 0 when all are
};

// The positions of a route file's text. A line is two decimal numbers (at most 9 digits each) parted by
// spaces or tabs, with blanks allowed around them; lines end in LF or CR LF, and a line break at the end of
// the text starts no new line. Reading stops at the first line that is no position.
ReadRoute parseRoute(std::string_view text);

// Reads the route file `path` by parseRoute's rules, stopping at its first bad line (so that an endless or
// binary file is not read to its end). Throws EInOutError when the file cannot be opened or read.
ReadRoute readRouteFile(const std::string& path);

// Reads the route file `path` as readRouteFile does, but hands each position to `take` as it is read
// instead of keeping it, so that a route of any length is read in the same memory. Returns the number
// (from 1) of the first line that is no position, 0 when all are. Throws EInOutError as readRouteFile.
std::size_t readRoutePositions(const std::string& path, const std::function<void(Cell)>& take);

}  // namespace trovanka
