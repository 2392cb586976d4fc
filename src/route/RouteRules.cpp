#include "route/RouteRules.h"

#include <cstdlib>

namespace trovanka {

RouteVerdict checkRoute(const Pole& pole, Cell start, const std::vector<Cell>& route) {
    if (route.empty()) return {RouteBreak::Empty};
    if (route.front() != start) return {RouteBreak::NotFromStart};
    int vx = 0;
    int vy = 0;
    for (std::size_t k = 1; k < route.size(); ++k) {
        const Cell p = route[k];
        const int nx = p.x - route[k - 1].x;
        const int ny = p.y - route[k - 1].y;
        const int changeX = nx - vx;
        const int changeY = ny - vy;
        if (std::abs(changeX) > 1 || std::abs(changeY) > 1)
            return {RouteBreak::ChangeTooLarge, k, changeX, changeY};
        if (changeX == 0 && changeY == 0) return {RouteBreak::NoChange, k};
        if (!pole.contains(p.x, p.y)) return {RouteBreak::OffMap, k};
        if (pole(p.x, p.y) == kOffPath) return {RouteBreak::OnWall, k};
        if (pole(p.x, p.y) == kGoal && k + 1 < route.size()) return {RouteBreak::GoalBeforeEnd, k};
        vx = nx;
        vy = ny;
    }
    const Cell end = route.back();
    // A one-position route stands on the start, which is inside the map.
    if (!pole.contains(end.x, end.y) || pole(end.x, end.y) != kGoal)
        return {RouteBreak::EndsShortOfGoal, route.size() - 1};
    return {};
}

}  // namespace trovanka
