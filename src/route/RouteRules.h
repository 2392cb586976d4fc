// The move rule as a check of a given route: the command line judges a route a player drew, and the tests and
// fuzzers judge the routes the search finds, all by this one check.
#pragma once

#include <cstddef>
#include <vector>

#include "map/Pole.h"
#include "search/RouteSearch.h"

namespace trovanka {

// The first rule a route breaks.
enum class RouteBreak {
    None,             // every move keeps the rule, and only the last position is a goal
    Empty,            // there is no position at all
    NotFromStart,     // the first position is not the start
    ChangeTooLarge,   // a move changes a velocity component by more than 1
    NoChange,         // a move keeps the velocity as it was
    OffMap,           // a move lands outside the map
    OnWall,           // a move lands on "X"
    GoalBeforeEnd,    // a move lands on "C", and the route goes on
    EndsShortOfGoal,  // the last position is no "C"
};

struct RouteVerdict {
    RouteBreak broken = RouteBreak::None;
    // The index of the position where the rule breaks (for EndsShortOfGoal the last one).
    std::size_t at = 0;
    // The velocity change of the move to that position (ChangeTooLarge and NoChange).
    int changeX = 0;
    int changeY = 0;
    // The position at `at` (not for Empty).
    Cell position{};
};

// The same check one position at a time, for a route read as a stream: it keeps no more than the last
// position and velocity, so that a route of any length is checked in the same memory.
class RouteChecker {
  public:
    RouteChecker(const Pole& pole, Cell start) : pole_(pole), start_(start) {}

    // Takes the next position; once a rule is broken the rest is counted and not checked.
    void add(Cell p);
    // The number of positions taken.
    std::size_t count() const { return count_; }
    // The verdict on the positions taken, as checkRoute gives it for them.
    RouteVerdict verdict() const;

  private:
    const Pole& pole_;
    Cell start_;
    std::size_t count_ = 0;
    Cell last_{};
    int vx_ = 0;
    int vy_ = 0;
    bool lastOnGoal_ = false;  // the last move landed on "C"
    RouteVerdict broken_;
};

// Checks `route` on `pole` from `start` at rest: the route begins on the start, each move changes each
// velocity component by -1, 0 or +1 but not both by 0, lands on the map and not on "X", and only the last
// lands on "C".
RouteVerdict checkRoute(const Pole& pole, Cell start, const std::vector<Cell>& route);

}  // namespace trovanka
