// The route search's yardsticks, knowing nothing of it: a plain breadth-first search over every (cell,
// velocity) state, which gives only the number of moves, and the move-rule check of a route in words.
// The tests, the benchmark and the fuzzers share them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "map/Pole.h"
#include "route/RouteRules.h"
#include "search/RouteSearch.h"

namespace trovanka::test {

// Every (cell, velocity) state of a grid, numbered densely: cell by cell (column after column), each with
// its velocities from -vmax to vmax along x, then along y. No velocity above vmax, the largest v with
// v(v+1)/2 <= the longer side - 1, fits on the grid.
class StateGrid {
  public:
    explicit StateGrid(const Pole& pole) : height_(std::uint64_t(pole.vyska())) {
        while ((vmax_ + 1) * (vmax_ + 2) / 2 <= std::max(pole.sirka(), pole.vyska()) - 1) ++vmax_;
        span_ = std::uint64_t(2 * vmax_ + 1);
        size_ = std::uint64_t(pole.sirka()) * height_ * span_ * span_;
    }
    int vmax() const { return vmax_; }
    std::uint64_t size() const { return size_; }
    // Whether a velocity is one of the grid's.
    bool holds(int vx, int vy) const { return std::max(std::abs(vx), std::abs(vy)) <= vmax_; }
    std::uint64_t index(const State& s) const {
        const std::uint64_t cell = std::uint64_t(s.x - 1) * height_ + std::uint64_t(s.y - 1);
        return (cell * span_ + std::uint64_t(s.vx + vmax_)) * span_ + std::uint64_t(s.vy + vmax_);
    }
    State state(std::uint64_t i) const {
        State s;
        s.vy = int(i % span_) - vmax_;
        i /= span_;
        s.vx = int(i % span_) - vmax_;
        i /= span_;
        s.y = int(i % height_) + 1;
        s.x = int(i / height_) + 1;
        return s;
    }

  private:
    std::uint64_t height_;
    int vmax_ = 0;
    std::uint64_t span_ = 1;
    std::uint64_t size_ = 0;
};

struct PlainSearchResult {
    std::optional<int> moves;  // the fewest moves to a goal, none without a route
    std::uint64_t visited = 0;
};

// The fewest moves from `start` (velocity 0) to any "C", searching every state level by level.
inline PlainSearchResult plainSearch(const Pole& pole, Cell start) {
    PlainSearchResult result;
    if (!pole.contains(start.x, start.y) || pole(start.x, start.y) == kOffPath) return result;
    if (pole(start.x, start.y) == kGoal) {
        result.moves = 0;
        return result;
    }
    const StateGrid grid(pole);
    std::vector<std::uint64_t> visited((grid.size() + 63) / 64);
    auto mark = [&](const State& s) {
        const std::uint64_t i = grid.index(s);
        std::uint64_t& word = visited[i / 64];
        const std::uint64_t bit = std::uint64_t(1) << (i % 64);
        if (word & bit) return false;
        word |= bit;
        return true;
    };

    // Every change of velocity except none; the order does not matter for the number of moves.
    constexpr std::array<std::array<int, 2>, 8> changes{
        {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}};
    std::vector<State> level{{start.x, start.y, 0, 0}};
    std::vector<State> next;
    mark(level.front());
    result.visited = 1;
    for (int moves = 1; !level.empty(); ++moves) {
        next.clear();
        for (const State& s : level) {
            for (const auto& [dx, dy] : changes) {
                const State n{s.x + s.vx + dx, s.y + s.vy + dy, s.vx + dx, s.vy + dy};
                if (!pole.contains(n.x, n.y)) continue;
                const std::uint8_t cell = pole(n.x, n.y);
                if (cell == kOffPath) continue;
                if (cell == kGoal) {
                    result.moves = moves;
                    return result;
                }
                if (!grid.holds(n.vx, n.vy) || !mark(n)) continue;
                ++result.visited;
                next.push_back(n);
            }
        }
        level.swap(next);
    }
    return result;
}

inline constexpr std::uint16_t kNoRoute = 0xFFFF;

// The fewest moves from every state of `grid` to a goal of `pole`, kNoRoute where there is no route:
// backward from every goal state, at any velocity.
inline std::vector<std::uint16_t> distancesToGoal(const StateGrid& grid, const Pole& pole) {
    auto open = [&](int x, int y) { return pole.contains(x, y) && pole(x, y) != kOffPath; };
    std::vector<std::uint16_t> moves(grid.size(), kNoRoute);
    std::vector<std::uint64_t> level;
    std::vector<std::uint64_t> next;
    for (int x = 1; x <= pole.sirka(); ++x) {
        for (int y = 1; y <= pole.vyska(); ++y) {
            if (pole(x, y) != kGoal) continue;
            for (int vx = -grid.vmax(); vx <= grid.vmax(); ++vx) {
                for (int vy = -grid.vmax(); vy <= grid.vmax(); ++vy) {
                    const std::uint64_t i = grid.index({x, y, vx, vy});
                    moves[i] = 0;
                    level.push_back(i);
                }
            }
        }
    }
    for (std::uint16_t depth = 1; !level.empty(); ++depth) {
        next.clear();
        for (const std::uint64_t i : level) {
            const State s = grid.state(i);
            // The cell the move came from: the route went on from it, so it is neither "X" nor a goal.
            const int x = s.x - s.vx;
            const int y = s.y - s.vy;
            if (!open(x, y) || pole(x, y) == kGoal) continue;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    if ((dx == 0 && dy == 0) || !grid.holds(s.vx - dx, s.vy - dy)) continue;
                    const std::uint64_t p = grid.index({x, y, s.vx - dx, s.vy - dy});
                    if (moves[p] != kNoRoute) continue;
                    moves[p] = depth;
                    next.push_back(p);
                }
            }
        }
        level.swap(next);
    }
    return moves;
}

namespace detail {
inline std::string at(Cell p) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of operator+ here.
    std::string text = "(";
    text.append(std::to_string(p.x)).append(", ").append(std::to_string(p.y)).append(")");
    return text;
}
}  // namespace detail

// Why `route` breaks the move rules on `pole` from `start`, or "" when it keeps them (checkRoute's rules), in
// words for a failing test.
inline std::string routeFault(const Pole& pole, Cell start, const std::vector<Cell>& route) {
    const RouteVerdict verdict = checkRoute(pole, start, route);
    const auto move = [&] {
        return "move " + std::to_string(verdict.at) + " to " + detail::at(route[verdict.at]);
    };
    switch (verdict.broken) {
        case RouteBreak::None:
            return "";
        case RouteBreak::Empty:
            return "the route is empty";
        case RouteBreak::NotFromStart:
            return "the route begins at " + detail::at(route.front()) + ", not on the start " +
                   detail::at(start);
        case RouteBreak::ChangeTooLarge:
            return move() + " changes the velocity by more than 1";
        case RouteBreak::NoChange:
            return move() + " keeps the velocity";
        case RouteBreak::OffMap:
            return move() + " leaves the map";
        case RouteBreak::OnWall:
            return move() + " lands on \"X\"";
        case RouteBreak::GoalBeforeEnd:
            return move() + " lands on \"C\" before the route ends";
        case RouteBreak::EndsShortOfGoal:
            return "the route ends on " + detail::at(route.back()) + ", which is no \"C\"";
    }
    return "an unknown rule is broken";
}

}  // namespace trovanka::test
