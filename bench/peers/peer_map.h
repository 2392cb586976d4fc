// The map file and the move rule as the two peer programs read them, written apart from the program's own
// reader so that the peers compare with it as outsiders would. Header only, standard library only.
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

}  // namespace peer
