// What any lower bound can gain on a map at best: the fewest moves from every state to a goal, found by a
// breadth-first search backward from the goals, and how many states a round of the search would keep if that
// exact distance were its bound, with the limit at the route's length or a few moves above it.
//
//     bound_ceiling MAP [SLACK ...]      (SLACK: moves above the route's length; 0 1 4 12 without any)
//
// A round keeps the states reached from the start whose depth plus bound stays within its limit. With the
// exact distance as the bound that is the fewest any bound can keep, so a bound that keeps about as many is
// as good as bounds get, and one that keeps far more leaves that much to gain.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "map/MapLoader.h"
#include "platform/Canvas.h"
#include "search/RouteSearch.h"

namespace {

using namespace trovanka;

constexpr std::uint16_t kNoRoute = 0xFFFF;

class StateSpace {
  public:
    explicit StateSpace(const Pole& pole)
        : pole_(pole),
          width_(pole.sirka()),
          height_(pole.vyska()),
          speed_(largestSpeed()),
          velocities_(2 * speed_ + 1) {}

    std::size_t size() const {
        return std::size_t(width_) * std::size_t(height_) * std::size_t(velocities_) *
               std::size_t(velocities_);
    }
    std::size_t index(const State& s) const {
        return ((std::size_t(s.x - 1) * std::size_t(height_) + std::size_t(s.y - 1)) *
                    std::size_t(velocities_) +
                std::size_t(s.vx + speed_)) *
                   std::size_t(velocities_) +
               std::size_t(s.vy + speed_);
    }
    State state(std::size_t i) const {
        State s;
        s.vy = int(i % std::size_t(velocities_)) - speed_;
        i /= std::size_t(velocities_);
        s.vx = int(i % std::size_t(velocities_)) - speed_;
        i /= std::size_t(velocities_);
        s.y = int(i % std::size_t(height_)) + 1;
        s.x = int(i / std::size_t(height_)) + 1;
        return s;
    }
    bool fits(int vx, int vy) const { return std::abs(vx) <= speed_ && std::abs(vy) <= speed_; }
    // A cell a move may land on: on the grid and not "X".
    bool open(int x, int y) const { return pole_.contains(x, y) && pole_(x, y) != kOffPath; }
    bool goal(int x, int y) const { return pole_(x, y) == kGoal; }
    int speed() const { return speed_; }

  private:
    // Faster than this along either axis, a car has been off the grid.
    int largestSpeed() const {
        int v = 0;
        while ((v + 1) * (v + 2) / 2 <= std::max(width_, height_) - 1) ++v;
        return v;
    }

    const Pole& pole_;
    int width_;
    int height_;
    int speed_;
    int velocities_;
};

// The fewest moves from every state to a goal: backward from every goal state, at any velocity.
std::vector<std::uint16_t> distancesToGoal(const StateSpace& space, const Pole& pole) {
    std::vector<std::uint16_t> moves(space.size(), kNoRoute);
    std::vector<std::size_t> level;
    std::vector<std::size_t> next;
    for (int x = 1; x <= pole.sirka(); ++x) {
        for (int y = 1; y <= pole.vyska(); ++y) {
            if (!space.goal(x, y)) continue;
            for (int vx = -space.speed(); vx <= space.speed(); ++vx) {
                for (int vy = -space.speed(); vy <= space.speed(); ++vy) {
                    const std::size_t i = space.index({x, y, vx, vy});
                    moves[i] = 0;
                    level.push_back(i);
                }
            }
        }
    }
    for (std::uint16_t depth = 1; !level.empty(); ++depth) {
        next.clear();
        for (const std::size_t i : level) {
            const State s = space.state(i);
            // The cell the move came from: the route went on from it, so it is neither "X" nor a goal.
            const int x = s.x - s.vx;
            const int y = s.y - s.vy;
            if (!space.open(x, y) || space.goal(x, y)) continue;
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    if ((dx == 0 && dy == 0) || !space.fits(s.vx - dx, s.vy - dy)) continue;
                    const std::size_t p = space.index({x, y, s.vx - dx, s.vy - dy});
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

// The states that a round with limit `limit` keeps when `moves` is its bound: forward from the start.
std::uint64_t keptStates(const StateSpace& space, const std::vector<std::uint16_t>& moves, Cell start,
                         std::uint32_t limit) {
    std::vector<char> seen(space.size(), 0);
    const std::size_t first = space.index({start.x, start.y, 0, 0});
    std::vector<std::size_t> level{first};
    std::vector<std::size_t> next;
    seen[first] = 1;
    std::uint64_t kept = 1;
    for (std::uint32_t depth = 1; !level.empty(); ++depth) {
        next.clear();
        for (const std::size_t i : level) {
            const State s = space.state(i);
            if (space.goal(s.x, s.y)) continue;
            for (const State& n : successors(s)) {
                if (!space.fits(n.vx, n.vy) || !space.open(n.x, n.y)) continue;
                const std::size_t j = space.index(n);
                if (seen[j] || moves[j] == kNoRoute || depth + moves[j] > limit) continue;
                seen[j] = 1;
                next.push_back(j);
                ++kept;
            }
        }
        level.swap(next);
    }
    return kept;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bound_ceiling MAP [SLACK ...]\n");
        return 2;
    }
    Canvas canvas(kMaxSide, kMaxSide);
    std::int32_t sirka = 0;
    std::int32_t vyska = 0;
    Pole pole;
    const LoadResult loaded = loadMap(
        argv[1], sirka, vyska, [&]() -> Canvas& { return canvas; }, pole);
    if (loaded.outcome != LoadOutcome::Painted) {
        std::fprintf(stderr, "%s: %s\n", argv[1], loaded.message.c_str());
        return 1;
    }
    const std::optional<Cell> start = findStart(pole);
    if (!start) {
        std::fprintf(stderr, "%s: no start\n", argv[1]);
        return 1;
    }
    const StateSpace space(pole);
    const std::vector<std::uint16_t> moves = distancesToGoal(space, pole);
    const std::uint16_t route = moves[space.index({start->x, start->y, 0, 0})];
    if (route == kNoRoute) {
        std::printf("%s: no route\n", argv[1]);
        return 0;
    }
    std::printf("%s: %u moves\n", argv[1], unsigned(route));
    std::vector<int> slacks;
    for (int a = 2; a < argc; ++a) slacks.push_back(std::atoi(argv[a]));
    if (slacks.empty()) slacks = {0, 1, 4, 12};
    for (const int slack : slacks) {
        std::printf(
            "  limit %u (+%d): %llu states kept\n", unsigned(route) + unsigned(slack), slack,
            static_cast<unsigned long long>(keptStates(space, moves, *start, route + std::uint32_t(slack))));
    }
    return 0;
}
