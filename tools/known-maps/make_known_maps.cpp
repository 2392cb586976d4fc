// Makes the large maps with known answers: writes each map file into the given folder and a list
// "file moves" (or "file none") of the fewest moves the plain breadth-first search finds on it.
//   make_known_maps FOLDER
// The maps come from fixed seeds, so the same program makes the same set every time.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "map/MapLoader.h"
#include "platform/Canvas.h"
#include "search/RouteSearch.h"
#include "testing/PlainSearch.h"

namespace {

using Random = std::mt19937_64;
using Rows = std::vector<std::string>;

Rows filled(int width, int height, char symbol) {
    return Rows(std::size_t(height), std::string(std::size_t(width), symbol));
}

char& at(Rows& rows, int x, int y) {
    return rows[std::size_t(y - 1)][std::size_t(x - 1)];
}

void fill(Rows& rows, int x0, int y0, int x1, int y1, char symbol) {
    for (int x = std::max(1, x0); x <= std::min(x1, int(rows.front().size())); ++x)
        for (int y = std::max(1, y0); y <= std::min(y1, int(rows.size())); ++y) at(rows, x, y) = symbol;
}

// Random walls of the given share; the start near the top left, each goal in a far corner region.
Rows randomWalls(std::uint64_t seed, int width, int height, double walls, int goals) {
    Random random(seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    Rows rows = filled(width, height, '.');
    for (std::string& row : rows)
        for (char& cell : row)
            if (share(random) < walls) cell = 'X';
    auto near = [&](int x, int y) {
        std::uniform_int_distribution<int> jitter(0, 5);
        return std::pair{std::clamp(x + jitter(random), 1, width), std::clamp(y + jitter(random), 1, height)};
    };
    const auto [sx, sy] = near(3, 3);
    at(rows, sx, sy) = 'S';
    const std::pair<int, int> corners[] = {{width - 8, height - 8}, {width - 8, 3}, {3, height - 8}};
    for (int g = 0; g < goals; ++g) {
        const auto [gx, gy] = near(corners[g].first, corners[g].second);
        at(rows, gx, gy) = 'C';
    }
    return rows;
}

// A wall `thickness` columns thick between a start and a goal on one row, open only at its far end.
Rows thickWallFarGap(int width, int height, int thickness) {
    Rows rows = filled(width, height, '.');
    const int left = (width - thickness) / 2;
    fill(rows, left, 1, left + thickness - 1, height - 4, 'X');
    at(rows, left - 10, 5) = 'S';
    at(rows, left + thickness + 10, 5) = 'C';
    return rows;
}

// Lanes `lane` rows high between walls `wall` rows thick, each wall open at alternate ends.
Rows serpentine(int width, int height, int lane, int wall, int gap) {
    Rows rows = filled(width, height, '.');
    bool atRight = true;
    int y = lane + 1;
    for (; y + wall - 1 < height - lane; y += lane + wall) {
        if (atRight) {
            fill(rows, 1, y, width - gap, y + wall - 1, 'X');
        } else {
            fill(rows, gap + 1, y, width, y + wall - 1, 'X');
        }
        atRight = !atRight;
    }
    at(rows, 2, 2) = 'S';
    // The last lane is entered through the gap of the wall above it; the goal waits at its other end.
    at(rows, atRight ? width - 1 : 2, height - 1) = 'C';
    return rows;
}

// Square rooms joined by one-cell doors, from a fixed seed.
Rows rooms(std::uint64_t seed, int width, int height, int room, int wall) {
    Random random(seed);
    Rows rows = filled(width, height, 'X');
    std::uniform_int_distribution<int> along(0, room - 1);
    for (int rx = 1; rx <= width; rx += room + wall)
        for (int ry = 1; ry <= height; ry += room + wall) {
            fill(rows, rx, ry, rx + room - 1, ry + room - 1, '.');
            const int dy = ry + along(random);
            fill(rows, rx + room, dy, rx + room + wall - 1, dy, '.');
            const int dx = rx + along(random);
            fill(rows, dx, ry + room, dx, ry + room + wall - 1, '.');
        }
    at(rows, 2, 2) = 'S';
    at(rows, width - 2, height - 2) = 'C';
    return rows;
}

// An open map with the goal (or the start) in the middle of a box of walls too thick to jump.
Rows boxed(int width, int height, int thickness, char inside, char outside) {
    Rows rows = filled(width, height, '.');
    const int cx = width / 2;
    const int cy = height / 2;
    fill(rows, cx - thickness - 1, cy - thickness - 1, cx + thickness + 1, cy + thickness + 1, 'X');
    fill(rows, cx - 1, cy - 1, cx + 1, cy + 1, '.');
    at(rows, cx, cy) = inside;
    at(rows, 5, 5) = outside;
    return rows;
}

// A one-cell corridor along x + y (or x - y), walls all round, start and goal at its ends.
Rows corridor(int width, int height, bool antiDiagonal) {
    Rows rows = filled(width, height, 'X');
    const int cells = std::min(width, height);
    for (int i = 1; i <= cells; ++i) at(rows, i, antiDiagonal ? height + 1 - i : i) = '.';
    at(rows, 1, antiDiagonal ? height : 1) = 'S';
    at(rows, cells, antiDiagonal ? height + 1 - cells : cells) = 'C';
    return rows;
}

struct KnownMap {
    std::string name;
    std::function<Rows()> make;
};

const std::vector<KnownMap>& knownMaps() {
    static const std::vector<KnownMap> maps = {
        {"random-15-110x176-a", [] { return randomWalls(1, 110, 176, 0.15, 1); }},
        {"random-15-110x176-b", [] { return randomWalls(2, 110, 176, 0.15, 1); }},
        {"random-15-176x110", [] { return randomWalls(3, 176, 110, 0.15, 1); }},
        {"random-25-200x140-3-goals", [] { return randomWalls(4, 200, 140, 0.25, 3); }},
        {"random-35-255x255-2-goals", [] { return randomWalls(5, 255, 255, 0.35, 2); }},
        {"random-45-150x230", [] { return randomWalls(6, 150, 230, 0.45, 1); }},
        {"random-60-120x120", [] { return randomWalls(7, 120, 120, 0.60, 2); }},
        {"random-05-255x100-3-goals", [] { return randomWalls(8, 255, 100, 0.05, 3); }},
        {"thick-wall-255x200", [] { return thickWallFarGap(255, 200, 60); }},
        {"serpentine-180x255", [] { return serpentine(180, 255, 5, 3, 2); }},
        {"serpentine-wide-255x130", [] { return serpentine(255, 130, 8, 6, 4); }},
        {"rooms-255x180", [] { return rooms(9, 255, 180, 6, 2); }},
        {"boxed-goal-255x255", [] { return boxed(255, 255, 30, 'C', 'S'); }},
        {"boxed-start-200x150", [] { return boxed(200, 150, 25, 'S', 'C'); }},
        {"nearly-boxed-goal-255x255", [] { return boxed(255, 255, 8, 'C', 'S'); }},
        {"diagonal-255x255", [] { return corridor(255, 255, true); }},
        {"diagonal-200x100", [] { return corridor(200, 100, false); }},
    };
    return maps;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_known_maps FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::ofstream list(folder + "/known-moves.txt", std::ios::binary);
    list << "# map file, then the fewest moves from its start to a goal found by the plain search, or none\n";
    for (const KnownMap& map : knownMaps()) {
        const std::string file = folder + "/" + map.name + ".txt";
        {
            std::ofstream out(file, std::ios::binary);
            for (const std::string& row : map.make()) out << row << "\r\n";
        }
        trovanka::Canvas canvas(trovanka::kMaxSide, trovanka::kMaxSide);
        std::int32_t width = 0;
        std::int32_t height = 0;
        trovanka::Pole pole;
        trovanka::loadMap(
            file, width, height, [&]() -> trovanka::Canvas& { return canvas; }, pole);
        const std::optional<trovanka::Cell> start = trovanka::findStart(pole);
        std::string answer = "none";
        if (start) {
            if (const std::optional<int> moves = trovanka::test::plainSearch(pole, *start).moves)
                answer = std::to_string(*moves);
        }
        list << map.name << ".txt " << answer << "\n";
        std::printf("%s: %s\n", map.name.c_str(), answer.c_str());
    }
    return list ? 0 : 1;
}
