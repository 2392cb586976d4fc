// The map file and the move rule as the two peer programs read them, and what else they share (the moves
// from a state, the zeroed state marks, the command line and the answer printed), written apart from the
// program's own code so that the peers compare with it as outsiders would. Header only, standard library
// only.
//
// A map file: its data ends at the first byte 26 (Ctrl-Z) or at the end of the file; LF and CR LF end a
// line, and a line break at the end of the data starts no new line. The width is the number of bytes of the
// first line before its first CR or LF (at least 1), the height the number of lines; both at most 255. A
// longer line is cut to the width, a shorter one padded with cells without meaning. "X" is a wall, "C" a
// goal, "S" a start; every other byte is a cell the car may land on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace peer {

enum Cell : std::uint8_t { kFree = 0, kWall = 1, kGoal = 2 };

struct Map {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> cells;  // row by row, kFree / kWall / kGoal
    int startX = -1;                  // from 0; -1 when the map has no "S"
    int startY = -1;
    std::uint8_t at(int x, int y) const {
        return cells[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

inline constexpr int kMaxSide = 255;

// The map of the file `path`; prints why and exits with status 2 when it cannot be read or is larger than
// 255 x 255.
inline Map readMap(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::perror(path);
        std::exit(2);
    }
    std::string data;
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) data.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        std::fprintf(stderr, "%s: read error\n", path);
        std::exit(2);
    }
    if (const std::size_t end = data.find('\x1a'); end != std::string::npos) data.resize(end);

    Map map;
    map.width = std::max<int>(1, int(std::min(data.find_first_of("\r\n"), data.size())));
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\n') {
            if (i + 1 < data.size()) lines.emplace_back();
        } else if (data[i] != '\r') {
            lines.back().push_back(data[i]);
        }
    }
    map.height = int(lines.size());
    if (map.width > kMaxSide || map.height > kMaxSide) {
        std::fprintf(stderr, "%s: larger than 255 x 255\n", path);
        std::exit(2);
    }
    map.cells.assign(std::size_t(map.width) * std::size_t(map.height), kFree);
    for (int y = 0; y < map.height; ++y) {
        const std::string& line = lines[std::size_t(y)];
        for (int x = 0; x < map.width && x < int(line.size()); ++x) {
            const char c = line[std::size_t(x)];
            map.cells[std::size_t(y) * std::size_t(map.width) + std::size_t(x)] =
                c == 'X' ? kWall : (c == 'C' ? kGoal : kFree);
        }
    }
    // The start is the first "S" column by column from the left, top to bottom within a column.
    for (int x = 0; x < map.width && map.startX < 0; ++x) {
        for (int y = 0; y < map.height; ++y) {
            if (x < int(lines[std::size_t(y)].size()) && lines[std::size_t(y)][std::size_t(x)] == 'S') {
                map.startX = x;
                map.startY = y;
                break;
            }
        }
    }
    return map;
}

// The largest speed along an axis of `side` cells. From rest, speed v takes v moves whose speeds along the
// axis are at least v, v - 1, ..., 1 and of one sign, so their landings span v (v + 1) / 2 cells, all on
// the map: v (v + 1) / 2 <= side - 1.
inline int topSpeed(int side) {
    int v = 0;
    while ((v + 1) * (v + 2) / 2 <= side - 1) ++v;
    return v;
}

// A car's state: its cell and its velocity.
struct State {
    int x = 0;
    int y = 0;
    int vx = 0;
    int vy = 0;
};

// A state packed in 32 bits: the cell and the velocity, each velocity component offset to be >= 0.
struct Packing {
    int topX = 0;  // largest speed along each axis
    int topY = 0;
    int speedsX = 1;  // 2 top + 1
    int speedsY = 1;
    explicit Packing(const Map& map)
        : topX(topSpeed(map.width)),
          topY(topSpeed(map.height)),
          speedsX(2 * topX + 1),
          speedsY(2 * topY + 1) {}
    static std::uint32_t pack(int x, int y, int vx, int vy, const Packing& p) {
        return std::uint32_t(x) | std::uint32_t(y) << 8 | std::uint32_t(vx + p.topX) << 16 |
               std::uint32_t(vy + p.topY) << 24;
    }
    // The state that pack gave `s` for.
    State unpack(std::uint32_t s) const {
        return {int(s & 0xff), int(s >> 8 & 0xff), int(s >> 16 & 0xff) - topX, int(s >> 24) - topY};
    }
    // The number of states of the map, which index numbers from 0.
    std::size_t states(const Map& map) const {
        return std::size_t(map.width) * std::size_t(map.height) * std::size_t(speedsX) * std::size_t(speedsY);
    }
    // Dense index of a state for the visited marks and the costs: one plane of cells for each velocity, so
    // that the states a search touches lie on the few pages of the velocities it reaches.
    std::size_t index(int x, int y, int vx, int vy, int width, int height) const {
        const std::size_t velocity = std::size_t(vy + topY) * std::size_t(speedsX) + std::size_t(vx + topX);
        return (velocity * std::size_t(height) + std::size_t(y)) * std::size_t(width) + std::size_t(x);
    }
};

// The eight velocity changes of a move; (0, 0) is none of them.
inline constexpr int kChangeX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
inline constexpr int kChangeY[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// Calls `landing(next, cell)` for each move from `from` that lands on the map and not on a wall, in the
// order of kChangeX, until a call returns true; whether one did. A speed past the top speed cannot land
// on the map (see topSpeed); it is kept out all the same.
template <class Landing>
bool forEachMove(const Map& map, const Packing& p, const State& from, Landing landing) {
    for (int k = 0; k < 8; ++k) {
        const int nvx = from.vx + kChangeX[k];
        const int nvy = from.vy + kChangeY[k];
        const int nx = from.x + nvx;
        const int ny = from.y + nvy;
        if (unsigned(nx) >= unsigned(map.width) || unsigned(ny) >= unsigned(map.height)) continue;
        const std::uint8_t cell = map.at(nx, ny);
        if (cell == kWall) continue;
        if (nvx < -p.topX || nvx > p.topX || nvy < -p.topY || nvy > p.topY) continue;
        if (landing(State{nx, ny, nvx, nvy}, cell)) return true;
    }
    return false;
}

// `count` zeroed values, which the system hands out page by page as the search touches them; where they
// cannot be had, prints "`peer`: out of memory" and exits with status 3.
template <class T>
std::unique_ptr<T, decltype(&std::free)> zeroed(std::size_t count, const char* peer) {
    std::unique_ptr<T, decltype(&std::free)> values(static_cast<T*>(std::calloc(count, sizeof(T))),
                                                    &std::free);
    if (!values) {
        std::fprintf(stderr, "%s: out of memory\n", peer);
        std::exit(3);
    }
    return values;
}

// Prints the answer as the benchmark script reads it and gives the exit status: 0 with a route, 1 without.
inline int report(long moves, bool hasStart) {
    if (!hasStart) {
        std::puts("no start");
        return 1;
    }
    if (moves < 0) {
        std::puts("no route");
        return 1;
    }
    std::printf("moves %ld\n", moves);
    return 0;
}

// The whole program `peer MAP`: reads the map, runs `fewestMoves` (the moves of a shortest route, or -1
// for none) from its start and prints the answer; the exit status is 0 with a route, 1 without one and 2
// for a wrong command line or a map that cannot be read.
inline int runPeer(int argc, char** argv, const char* peer, long (*fewestMoves)(const Map&)) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MAP\n", peer);
        return 2;
    }
    const Map map = readMap(argv[1]);
    if (map.startX < 0) return report(-1, false);
    return report(fewestMoves(map), true);
}

}  // namespace peer
