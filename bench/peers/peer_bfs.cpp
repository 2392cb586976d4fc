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
    const std::size_t states =
        std::size_t(map.width) * std::size_t(map.height) * std::size_t(p.speedsX) * std::size_t(p.speedsY);
    // Zeroed by the system page by page as the search touches it.
    const std::unique_ptr<std::uint64_t, decltype(&std::free)> marks(
        static_cast<std::uint64_t*>(std::calloc((states + 63) / 64, sizeof(std::uint64_t))), &std::free);
    if (!marks) {
        std::fprintf(stderr, "peer_bfs: out of memory\n");
        std::exit(3);
    }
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
            const int x = int(s & 0xff);
            const int y = int(s >> 8 & 0xff);
            const int vx = int(s >> 16 & 0xff) - p.topX;
            const int vy = int(s >> 24) - p.topY;
            for (int k = 0; k < 8; ++k) {
                const int nvx = vx + peer::kChangeX[k];
                const int nvy = vy + peer::kChangeY[k];
                const int nx = x + nvx;
                const int ny = y + nvy;
                if (unsigned(nx) >= unsigned(map.width) || unsigned(ny) >= unsigned(map.height)) continue;
                const std::uint8_t cell = map.at(nx, ny);
                if (cell == peer::kWall) continue;
                if (cell == peer::kGoal) return moves;
                // A speed past the top speed cannot land on the map (see topSpeed); kept out all the same.
                if (nvx < -p.topX || nvx > p.topX || nvy < -p.topY || nvy > p.topY) continue;
                if (visit(p.index(nx, ny, nvx, nvy, map.width, map.height)))
                    next.push_back(peer::Packing::pack(nx, ny, nvx, nvy, p));
            }
        }
        level.swap(next);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: peer_bfs MAP\n");
        return 2;
    }
    const peer::Map map = peer::readMap(argv[1]);
    if (map.startX < 0) return peer::report(-1, false);
    return peer::report(fewestMoves(map), true);
}
