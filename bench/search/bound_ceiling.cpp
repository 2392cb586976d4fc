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
#include "search/RouteSearch.h"
#include "testing/PlainSearch.h"

namespace {

using namespace trovanka;

using test::distancesToGoal;
using test::kNoRoute;
using test::StateGrid;

// A cell a move may land on: on the grid and not "X".
bool open(const Pole& pole, int x, int y) {
    return pole.contains(x, y) && pole(x, y) != kOffPath;
}

// The states that a round with limit `limit` keeps when `moves` is its bound: forward from the start.
std::uint64_t keptStates(const StateGrid& grid, const Pole& pole, const std::vector<std::uint16_t>& moves,
                         Cell start, std::uint32_t limit) {
    std::vector<char> seen(grid.size(), 0);
    const std::uint64_t first = grid.index({start.x, start.y, 0, 0});
    std::vector<std::uint64_t> level{first};
    std::vector<std::uint64_t> next;
    seen[first] = 1;
    std::uint64_t kept = 1;
    for (std::uint32_t depth = 1; !level.empty(); ++depth) {
        next.clear();
        for (const std::uint64_t i : level) {
            const State s = grid.state(i);
            if (pole(s.x, s.y) == kGoal) continue;
            for (const State& n : successors(s)) {
                if (!grid.holds(n.vx, n.vy) || !open(pole, n.x, n.y)) continue;
                const std::uint64_t j = grid.index(n);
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
    Pole pole;
    const LoadResult loaded = loadGrid(argv[1], pole);
    if (loaded.outcome != LoadOutcome::Painted) {
        std::fprintf(stderr, "%s: %s\n", argv[1], loaded.message.c_str());
        return 1;
    }
    const std::optional<Cell> start = findStart(pole);
    if (!start) {
        std::fprintf(stderr, "%s: no start\n", argv[1]);
        return 1;
    }
    const StateGrid grid(pole);
    const std::vector<std::uint16_t> moves = distancesToGoal(grid, pole);
    const std::uint16_t route = moves[grid.index({start->x, start->y, 0, 0})];
    if (route == kNoRoute) {
        std::printf("%s: no route\n", argv[1]);
        return 0;
    }
    std::printf("%s: %u moves\n", argv[1], unsigned(route));
    std::vector<int> slacks;
    for (int a = 2; a < argc; ++a) slacks.push_back(std::atoi(argv[a]));
    if (slacks.empty()) slacks = {0, 1, 4, 12};
    for (const int slack : slacks) {
        std::printf("  limit %u (+%d): %llu states kept\n", unsigned(route) + unsigned(slack), slack,
                    static_cast<unsigned long long>(
                        keptStates(grid, pole, moves, *start, route + std::uint32_t(slack))));
    }
    return 0;
}
