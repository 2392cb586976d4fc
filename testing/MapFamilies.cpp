#include "testing/MapFamilies.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace trovanka::test {

namespace {

using Random = std::mt19937_64;

int uniform(Random& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}
bool chance(Random& random, double p) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p;
}

// Rows of map symbols, all of one width while the map is drawn.
class Sketch {
  public:
    Sketch(int width, int height, char fill)
        : rows_(std::size_t(height), std::string(std::size_t(width), fill)) {}

    int width() const { return int(rows_.front().size()); }
    int height() const { return int(rows_.size()); }
    bool contains(int x, int y) const { return x >= 1 && x <= width() && y >= 1 && y <= height(); }
    char& at(int x, int y) { return rows_[std::size_t(y - 1)][std::size_t(x - 1)]; }
    std::vector<std::string>& rows() { return rows_; }

    // Sets a cell that the map holds; others are ignored.
    void set(int x, int y, char symbol) {
        if (contains(x, y)) at(x, y) = symbol;
    }
    void fill(int x0, int y0, int x1, int y1, char symbol) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) set(x, y, symbol);
    }
    // A random cell, preferably one that holds `wanted`.
    std::pair<int, int> cellHolding(Random& random, char wanted) {
        for (int attempt = 0; attempt < 64; ++attempt) {
            const int x = uniform(random, 1, width());
            const int y = uniform(random, 1, height());
            if (at(x, y) == wanted) return {x, y};
        }
        return {uniform(random, 1, width()), uniform(random, 1, height())};
    }
    void placeRandomly(Random& random, char symbol) {
        const auto [x, y] = cellHolding(random, '.');
        at(x, y) = symbol;
    }

  private:
    std::vector<std::string> rows_;
};

// Small maps often, larger ones up to the limit.
int side(Random& random, int limit) {
    if (chance(random, 0.4)) return uniform(random, 1, std::min(limit, 8));
    return uniform(random, 1, limit);
}

Sketch randomWalls(Random& random, MapLimits limits) {
    constexpr double kDensities[] = {0.0, 0.1, 0.2, 0.3, 0.45, 0.6};
    const double walls = kDensities[uniform(random, 0, 5)];
    Sketch map(side(random, limits.maxWidth), side(random, limits.maxHeight), '.');
    for (int x = 1; x <= map.width(); ++x)
        for (int y = 1; y <= map.height(); ++y) {
            if (chance(random, walls)) {
                map.at(x, y) = 'X';
            } else if (chance(random, 0.1)) {
                map.at(x, y) = ':';
            }
        }
    map.placeRandomly(random, 'S');
    for (int goals = uniform(random, 1, 3); goals > 0; --goals) map.placeRandomly(random, 'C');
    return map;
}

// A one-cell corridor along a diagonal with walls on both sides, start and goal at its two ends.
Sketch corridor(Random& random, MapLimits limits, bool antiDiagonal) {
    Sketch map(uniform(random, 2, limits.maxWidth), uniform(random, 2, limits.maxHeight), 'X');
    std::vector<std::pair<int, int>> cells;
    // x - y = offset, or x + y = offset; the offset leaves at least two cells on the map.
    const int low = antiDiagonal ? 3 : 2 - map.height();
    const int high = antiDiagonal ? map.width() + map.height() - 1 : map.width() - 2;
    const int offset = uniform(random, low, std::max(low, high));
    for (int x = 1; x <= map.width(); ++x) {
        const int y = antiDiagonal ? offset - x : x - offset;
        if (map.contains(x, y)) cells.push_back({x, y});
    }
    for (const auto& [x, y] : cells) map.at(x, y) = '.';
    // Now and then a few open cells off the corridor.
    if (chance(random, 0.3))
        for (int n = uniform(random, 1, 4); n > 0; --n) map.placeRandomly(random, '.');
    if (chance(random, 0.5)) std::reverse(cells.begin(), cells.end());
    map.at(cells.front().first, cells.front().second) = 'S';
    map.at(cells.back().first, cells.back().second) = 'C';
    // Sometimes the goal part way along.
    if (cells.size() > 2 && chance(random, 0.3)) {
        const auto& [x, y] = cells[std::size_t(uniform(random, 1, int(cells.size()) - 1))];
        map.at(x, y) = 'C';
    }
    return map;
}

// Lanes between walls, each wall with a gap at alternate ends: a serpentine from the first lane to the last.
Sketch stripes(Random& random, MapLimits limits) {
    const bool across = chance(random, 0.5);
    const int lane = uniform(random, 1, 6);
    const int wall = uniform(random, 1, 4);
    const int gap = uniform(random, 1, 3);
    Sketch map(uniform(random, 3, limits.maxWidth), uniform(random, 3, limits.maxHeight), '.');
    const int length = across ? map.width() : map.height();
    const int depth = across ? map.height() : map.width();
    bool gapAtEnd = chance(random, 0.5);
    for (int from = lane + 1; from <= depth; from += lane + wall) {
        for (int d = from; d < from + wall && d <= depth; ++d)
            for (int l = 1; l <= length; ++l) {
                const bool inGap = gapAtEnd ? l > length - gap : l <= gap;
                if (!inGap) (across ? map.at(l, d) : map.at(d, l)) = 'X';
            }
        gapAtEnd = !gapAtEnd;
    }
    map.at(1, 1) = 'S';
    const auto [x, y] = map.cellHolding(random, '.');
    map.at(across ? x : map.width(), across ? map.height() : y) = 'C';
    return map;
}

// Square rooms in a grid, parted by walls, each pair of neighbours joined by a one-cell door (or not).
Sketch rooms(Random& random, MapLimits limits) {
    const int room = uniform(random, 1, 8);
    const int wall = uniform(random, 1, 3);
    Sketch map(uniform(random, 3, limits.maxWidth), uniform(random, 3, limits.maxHeight), 'X');
    const int pitch = room + wall;
    for (int rx = 1; rx <= map.width(); rx += pitch)
        for (int ry = 1; ry <= map.height(); ry += pitch) {
            map.fill(rx, ry, rx + room - 1, ry + room - 1, '.');
            // The door to the right and the door below, each a one-cell tunnel through the wall.
            if (chance(random, 0.85)) {
                const int y = ry + uniform(random, 0, room - 1);
                map.fill(rx + room, y, rx + pitch - 1, y, '.');
            }
            if (chance(random, 0.85)) {
                const int x = rx + uniform(random, 0, room - 1);
                map.fill(x, ry + room, x, ry + pitch - 1, '.');
            }
        }
    map.placeRandomly(random, 'S');
    map.placeRandomly(random, 'C');
    return map;
}

// An open map with a goal inside a ring of walls one to three cells thick, now and then with a gap.
Sketch goalBehindThinWall(Random& random, MapLimits limits) {
    Sketch map(uniform(random, 5, limits.maxWidth), uniform(random, 5, limits.maxHeight), '.');
    for (int x = 1; x <= map.width(); ++x)
        for (int y = 1; y <= map.height(); ++y)
            if (chance(random, 0.05)) map.at(x, y) = 'X';
    const int thickness = uniform(random, 1, 3);
    const int inner = uniform(random, 0, 2);
    const int gx = uniform(random, 1, map.width());
    const int gy = uniform(random, 1, map.height());
    const int reach = inner + thickness;
    map.fill(gx - reach, gy - reach, gx + reach, gy + reach, 'X');
    map.fill(gx - inner, gy - inner, gx + inner, gy + inner, '.');
    if (chance(random, 0.3)) map.fill(gx - reach, gy, gx, gy, '.');
    map.at(gx, gy) = 'C';
    map.placeRandomly(random, 'S');
    return map;
}

// A lane winding inward from the top left corner, between walls: blocks of lane x lane cells on a grid of
// pitch lane + wall, visited ring by ring, each joined to the next. The start in the first block, the goal
// in the last.
Sketch spiral(Random& random, MapLimits limits) {
    const int lane = uniform(random, 1, 6);
    const int wall = uniform(random, 1, 4);
    const int pitch = lane + wall;
    Sketch map(uniform(random, 3, limits.maxWidth), uniform(random, 3, limits.maxHeight), 'X');
    const int across = std::max(1, (map.width() + wall) / pitch);
    const int down = std::max(1, (map.height() + wall) / pitch);
    std::vector<std::pair<int, int>> blocks;
    for (int left = 0, top = 0, right = across - 1, bottom = down - 1; left <= right && top <= bottom;
         ++left, ++top, --right, --bottom) {
        for (int i = left; i <= right; ++i) blocks.push_back({i, top});
        for (int j = top + 1; j <= bottom; ++j) blocks.push_back({right, j});
        if (top < bottom)
            for (int i = right - 1; i >= left; --i) blocks.push_back({i, bottom});
        if (left < right)
            for (int j = bottom - 1; j > top; --j) blocks.push_back({left, j});
    }
    const auto corner = [&](std::pair<int, int> b) {
        return std::pair<int, int>{1 + b.first * pitch, 1 + b.second * pitch};
    };
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const auto [x, y] = corner(blocks[k]);
        const auto [px, py] = corner(blocks[k == 0 ? 0 : k - 1]);
        map.fill(std::min(x, px), std::min(y, py), std::max(x, px) + lane - 1, std::max(y, py) + lane - 1,
                 '.');
    }
    const auto [sx, sy] = corner(blocks.front());
    const auto [gx, gy] = corner(blocks.back());
    map.set(gx + uniform(random, 0, lane - 1), gy + uniform(random, 0, lane - 1), 'C');
    map.set(sx, sy, 'S');
    return map;
}

Sketch draw(MapFamily family, Random& random, MapLimits limits) {
    switch (family) {
        case MapFamily::RandomWalls:
            return randomWalls(random, limits);
        case MapFamily::DiagonalCorridor:
            return corridor(random, limits, false);
        case MapFamily::AntiDiagonalCorridor:
            return corridor(random, limits, true);
        case MapFamily::Stripes:
            return stripes(random, limits);
        case MapFamily::Rooms:
            return rooms(random, limits);
        case MapFamily::GoalBehindThinWall:
            return goalBehindThinWall(random, limits);
        case MapFamily::Spiral:
            return spiral(random, limits);
    }
    return Sketch(1, 1, '.');
}

// Bytes without meaning: lower-case look-alikes of the symbols and others; never a line break or Ctrl-Z.
constexpr char kMeaningless[] = {'s', 'c', 'x', ' ', '#', 'o', '\0', '\t', '\x7f', '\xff', '\xc3'};

void addSurprises(Sketch& map, Random& random) {
    if (chance(random, 0.2))
        for (int n = uniform(random, 1, 3); n > 0; --n) map.placeRandomly(random, 'S');
    if (chance(random, 0.2))
        for (int n = uniform(random, 1, 3); n > 0; --n) map.placeRandomly(random, 'C');
    if (chance(random, 0.25)) {
        const int n = uniform(random, 1, std::max(1, map.width() * map.height() / 8));
        for (int i = 0; i < n; ++i)
            map.placeRandomly(random, kMeaningless[uniform(random, 0, int(sizeof kMeaningless) - 1)]);
    }
    // Rows after the first cut short or run long: cells past a short row mean nothing, a long row is cut.
    if (chance(random, 0.15)) {
        for (std::size_t y = 1; y < map.rows().size(); ++y) {
            std::string& row = map.rows()[y];
            if (!chance(random, 0.3)) continue;
            if (chance(random, 0.5)) {
                row.resize(std::size_t(uniform(random, 0, int(row.size()))));
            } else {
                row.append(std::size_t(uniform(random, 1, 5)), chance(random, 0.5) ? 'C' : 'X');
            }
        }
    }
}

}  // namespace

const char* familyName(MapFamily family) {
    switch (family) {
        case MapFamily::RandomWalls:
            return "RandomWalls";
        case MapFamily::DiagonalCorridor:
            return "DiagonalCorridor";
        case MapFamily::AntiDiagonalCorridor:
            return "AntiDiagonalCorridor";
        case MapFamily::Stripes:
            return "Stripes";
        case MapFamily::Rooms:
            return "Rooms";
        case MapFamily::GoalBehindThinWall:
            return "GoalBehindThinWall";
        case MapFamily::Spiral:
            return "Spiral";
    }
    return "?";
}

std::string generateMapFile(MapFamily family, std::mt19937_64& random, MapLimits limits) {
    limits.maxWidth = std::clamp(limits.maxWidth, 2, 255);
    limits.maxHeight = std::clamp(limits.maxHeight, 2, 255);
    Sketch map = draw(family, random, limits);
    addSurprises(map, random);
    const std::string lineEnd = chance(random, 0.5) ? "\r\n" : "\n";
    const bool finalBreak = chance(random, 0.7);
    std::string file;
    for (std::size_t y = 0; y < map.rows().size(); ++y) {
        file += map.rows()[y];
        if (y + 1 < map.rows().size() || finalBreak) file += lineEnd;
    }
    return file;
}

std::string gridAsRows(const Pole& pole) {
    std::string text = "{";
    for (int y = 1; y <= pole.vyska(); ++y) {
        text += y > 1 ? ", \"" : "\"";
        for (int x = 1; x <= pole.sirka(); ++x) {
            const unsigned char c = pole(x, y);
            if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
                text += char(c);
            } else {
                // A hex escape runs on over hex digits, so the literal is closed after it.
                char escape[12];
                std::snprintf(escape, sizeof escape, "\\x%02x\" \"", c);
                text += escape;
            }
        }
        text += '"';
    }
    return text + "}";
}

}  // namespace trovanka::test
