/*
 * Judges a route position by position. add() measures each move against the velocity of the move
 * before it and keeps the first break found, while verdict() adds what only the end can show.
 * checkRoute() runs a whole vector through the same two steps.
 */
#include "route/RouteRules.h"

#include <cstdlib>

namespace trovanka {

void RouteChecker::add(Cell p) {
    const std::size_t k = count_++;
    if (broken_.broken != RouteBreak::None) return;
    if (k == 0) {
        last_ = p;
        if (p != start_) broken_ = {RouteBreak::NotFromStart, 0, 0, 0, p};
        return;
    }
    // The move before this one landed on a goal, so the route went on from it.
    if (lastOnGoal_) {
        broken_ = {RouteBreak::GoalBeforeEnd, k - 1, 0, 0, last_};
        return;
    }
    // The velocity starts at 0, 0; after a move of (1, 0), a move of (2, 1) is a change of (1, 1)
    // and passes.
    const int nx = p.x - last_.x;
    const int ny = p.y - last_.y;
    const int changeX = nx - vx_;
    const int changeY = ny - vy_;
    if (std::abs(changeX) > 1 || std::abs(changeY) > 1) {
        broken_ = {RouteBreak::ChangeTooLarge, k, changeX, changeY, p};
    } else if (changeX == 0 && changeY == 0) {
        broken_ = {RouteBreak::NoChange, k, 0, 0, p};
    } else if (!pole_.contains(p.x, p.y)) {
        broken_ = {RouteBreak::OffMap, k, 0, 0, p};
    } else if (pole_(p.x, p.y) == kOffPath) {
        broken_ = {RouteBreak::OnWall, k, 0, 0, p};
    } else {
        // Only moves set this, so a route may leave a start that is itself a goal.
        lastOnGoal_ = pole_(p.x, p.y) == kGoal;
    }
    last_ = p;
    vx_ = nx;
    vy_ = ny;
}

RouteVerdict RouteChecker::verdict() const {
    if (count_ == 0) return {RouteBreak::Empty};
    if (broken_.broken != RouteBreak::None) return broken_;
    // A one-position route stands on the start, which is inside the map.
    if (!pole_.contains(last_.x, last_.y) || pole_(last_.x, last_.y) != kGoal)
        return {RouteBreak::EndsShortOfGoal, count_ - 1, 0, 0, last_};
    return {};
}

RouteVerdict checkRoute(const Pole& pole, Cell start, const std::vector<Cell>& route) {
    RouteChecker checker(pole, start);
    for (const Cell& p : route) checker.add(p);
    return checker.verdict();
}

}  // namespace trovanka
