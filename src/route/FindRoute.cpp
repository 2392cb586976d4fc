/*
 * Runs the search on a grid and words its outcome; each early return leaves the route empty.
 */
#include "route/FindRoute.h"

#include <sys/stat.h>

namespace trovanka {

RouteResult findRoute(const Pole& pole) {
    RouteResult result;
    // The outcome is still NoMap here, its default.
    if (pole.empty()) return result;
    const std::optional<Cell> start = findStart(pole);
    if (!start) {
        result.outcome = RouteOutcome::NoStart;
        return result;
    }
    SearchResult searched = hledej(pole, *start);
    result.visited = searched.visited;
    result.route = std::move(searched.route);
    // Tests result.route, since searched.route has been moved from.
    result.outcome = result.route.empty() ? RouteOutcome::NoRoute : RouteOutcome::Found;
    return result;
}

std::string routeMessage(const RouteResult& result) {
    switch (result.outcome) {
        case RouteOutcome::NoMap:
            return {};
        case RouteOutcome::NoStart:
            return kNoStartMessage;
        case RouteOutcome::NoRoute:
            return kNoRouteMessage;
        case RouteOutcome::Found:
            break;
    }
    // Moves are one fewer than cells: a route of 5 cells reports 4.
    return "Cesta nalezena, počet tahů: " + std::to_string(result.moveCount()) + ".";
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    // stat follows symbolic links, so a link and its target count as one file. A name that cannot
    // be examined, such as a file not yet created, gives false.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace trovanka
