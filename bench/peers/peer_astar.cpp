// peer_astar MAP: the fewest moves from the start to a goal by A* over (cell, velocity) states. Prints
// "moves N", "no route" or "no start". The benchmark runs it beside trovanka-cesta as the textbook
// informed search.
//
// The bound: along each axis alone, walls ignored, the fewest moves from (position, velocity) to any
// coordinate of a goal on that axis, the car staying on the map; the larger of the two axes. Each axis is a
// relaxation of the real move (it drops the other axis and the walls, and lets the velocity stay), so the
// bound never overstates the moves left; a move changes either axis's distance by at most one, so it is
// consistent, and a state taken from the queue with its cost is final. The queue has one bucket for each
// total estimate (cost + bound), taken in rising order; the costs lie in one zeroed allocation that the
// system hands out page by page as the search touches it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "peer_map.h"

namespace {

constexpr std::uint16_t kUnreachable = 0xffff;

// distance[pos * speeds + (v + top)]: the fewest moves of a car on one axis of `side` cells from (pos, v)
// to a position where `goal[pos]` holds, by a breadth-first search backwards from those positions.
std::vector<std::uint16_t> axisDistances(int side, int top, const std::vector<bool>& goal) {
    const int speeds = 2 * top + 1;
    std::vector<std::uint16_t> distance(std::size_t(side) * std::size_t(speeds), kUnreachable);
    std::deque<std::pair<int, int>> queue;
    for (int pos = 0; pos < side; ++pos) {
        if (!goal[std::size_t(pos)]) continue;
        for (int v = -top; v <= top; ++v) {
            distance[std::size_t(pos * speeds + v + top)] = 0;
            queue.emplace_back(pos, v);
        }
    }
    while (!queue.empty()) {
        const auto [pos, v] = queue.front();
        queue.pop_front();
        // (pos, v) is reached from (pos - v, w) for each w within one of v.
        const int from = pos - v;
        if (from < 0 || from >= side) continue;
        const std::uint16_t d = std::uint16_t(distance[std::size_t(pos * speeds + v + top)] + 1);
        for (int w = std::max(-top, v - 1); w <= std::min(top, v + 1); ++w) {
            std::uint16_t& there = distance[std::size_t(from * speeds + w + top)];
            if (there != kUnreachable) continue;
            there = d;
            queue.emplace_back(from, w);
        }
    }
    return distance;
}

long fewestMoves(const peer::Map& map) {
    const peer::Packing p(map);
    std::vector<bool> goalColumn(std::size_t(map.width), false);
    std::vector<bool> goalRow(std::size_t(map.height), false);
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
            if (map.at(x, y) == peer::kGoal) goalColumn[std::size_t(x)] = goalRow[std::size_t(y)] = true;
    const std::vector<std::uint16_t> toColumn = axisDistances(map.width, p.topX, goalColumn);
    const std::vector<std::uint16_t> toRow = axisDistances(map.height, p.topY, goalRow);
    auto bound = [&](int x, int y, int vx, int vy) {
        return std::max(toColumn[std::size_t(x * p.speedsX + vx + p.topX)],
                        toRow[std::size_t(y * p.speedsY + vy + p.topY)]);
    };

    // cost + 1 of each state reached so far; 0: not reached.
    const auto costs = peer::zeroed<std::uint16_t>(p.states(map), "peer_astar");
    std::uint16_t* cost = costs.get();

    std::vector<std::vector<std::uint32_t>> buckets;
    auto push = [&](std::uint32_t s, std::size_t estimate) {
        if (estimate >= buckets.size()) buckets.resize(estimate + 1);
        buckets[estimate].push_back(s);
    };
    const std::uint16_t startBound = bound(map.startX, map.startY, 0, 0);
    if (startBound == kUnreachable) return -1;
    cost[p.index(map.startX, map.startY, 0, 0, map.width, map.height)] = 1;
    push(peer::Packing::pack(map.startX, map.startY, 0, 0, p), startBound);

    for (std::size_t estimate = startBound; estimate < buckets.size(); ++estimate) {
        // Taken last in, first out: among equal estimates the deeper state first. A move keeps the
        // estimate or raises it, so this bucket may grow while it is emptied.
        while (!buckets[estimate].empty()) {
            const std::uint32_t s = buckets[estimate].back();
            buckets[estimate].pop_back();
            const peer::State from = p.unpack(s);
            const auto [x, y, vx, vy] = from;
            const long g = long(cost[p.index(x, y, vx, vy, map.width, map.height)]) - 1;
            // A state reached again more cheaply was queued again: this entry is stale.
            if (std::size_t(g) + bound(x, y, vx, vy) != estimate) continue;
            if (map.at(x, y) == peer::kGoal) return g;
            if (g + 2 >= kUnreachable) {
                std::fprintf(stderr, "peer_astar: a route of more than %d moves\n", kUnreachable - 3);
                std::exit(3);
            }
            const std::uint16_t next = std::uint16_t(g + 2);  // cost + 1 of a successor
            peer::forEachMove(map, p, from, [&](const peer::State& n, std::uint8_t) {
                std::uint16_t& c = cost[p.index(n.x, n.y, n.vx, n.vy, map.width, map.height)];
                if (c != 0 && c <= next) return false;
                const std::uint16_t h = bound(n.x, n.y, n.vx, n.vy);
                if (h == kUnreachable) return false;
                c = next;
                push(peer::Packing::pack(n.x, n.y, n.vx, n.vy, p), std::size_t(g + 1) + h);
                return false;
            });
        }
        std::vector<std::uint32_t>().swap(buckets[estimate]);  // no state goes into a lower bucket
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    return peer::runPeer(argc, argv, "peer_astar", fewestMoves);
}
