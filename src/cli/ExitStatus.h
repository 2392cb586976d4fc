// The exit statuses of trovanka-cesta, as its help and its manual page list them.
#pragma once

namespace trovanka::cli {

constexpr int kExitFound = 0;    // a route was found (and written); the checked route is valid
constexpr int kExitNoRoute = 1;  // no start or no route
// The map or the route to check cannot be read or is refused; wrong arguments; no memory left; the help,
// the version or the check's verdict cannot be written.
constexpr int kExitMapError = 2;
constexpr int kExitRouteError = 3;    // the route or the picture cannot be written
constexpr int kExitInvalidRoute = 4;  // the checked route breaks the move rule or stops short of a goal
constexpr int kExitNotARoute = 5;     // the route file holds something else than a route; kept (no --force)

}  // namespace trovanka::cli
