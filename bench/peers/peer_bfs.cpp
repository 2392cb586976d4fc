// peer_bfs MAP: the fewest moves from the start to a goal by a plain breadth-first search over every
// (cell, velocity) state, level by level, with one visited bit a state. Prints "moves N", "no route" or
// "no start". The benchmark runs it beside trovanka-cesta as the textbook baseline.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "peer_map.h"

namespace {

long fewestMoves(const peer::Map& map) {
    const peer::Packing p(map);
    const auto marks = peer::zeroed<std::uint64_t>((p.states(map) + 63) / 64, "peer_bfs");
    std::uint64_t* visited = marks.get();
    auto visit = [&](std::size_t i) {
        const std::uint64_t bit = std::uint64_t(1) << (i & 63);
        if (visited[i >> 6] & bit) return false;
        visited[i >> 6] |= bit;
        return true;
    };

    std::vector<std::uint32_t> level{peer::Packing::pack(map.startX, map.startY, 0, 0, p)};
    std::vector<std::uint32_t> next;
    visit(p.index(map.startX, map.startY, 0, 0, map.width, map.height));
    for (long moves = 1; !level.empty(); ++moves) {
        next.clear();
        for (const std::uint32_t s : level) {
            const bool reachedGoal =
                peer::forEachMove(map, p, p.unpack(s), [&](const peer::State& n, std::uint8_t cell) {
                    if (cell == peer::kGoal) return true;
                    if (visit(p.index(n.x, n.y, n.vx, n.vy, map.width, map.height)))
                        next.push_back(peer::Packing::pack(n.x, n.y, n.vx, n.vy, p));
                    return false;
                });
            if (reachedGoal) return moves;
        }
        level.swap(next);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    return peer::runPeer(argc, argv, "peer_bfs", fewestMoves);
}
