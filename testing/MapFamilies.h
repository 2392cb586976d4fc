// Generated map files of the shapes that reach every part of the route search and its bounds: random walls,
// one-cell diagonal corridors, stripes, rooms with one-cell doors, a goal behind a thin wall, spirals. The property
// test, the soak run and the fuzz seed corpus share them.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "map/Pole.h"

namespace trovanka::test {

enum class MapFamily {
    RandomWalls,
    DiagonalCorridor,      // along x - y = const
    AntiDiagonalCorridor,  // along x + y = const
    Stripes,
    Rooms,
    GoalBehindThinWall,
    Spiral,  // a lane winding inward, its legs along both axes
};

inline constexpr MapFamily kAllFamilies[] = {
    MapFamily::RandomWalls, MapFamily::DiagonalCorridor,  MapFamily::AntiDiagonalCorridor, MapFamily::Stripes,
    MapFamily::Rooms,       MapFamily::GoalBehindThinWall, MapFamily::Spiral};

// The family's name, for test names and file names.
const char* familyName(MapFamily family);

// The largest sides a generated map may have; the smallest is 1 x 1.
struct MapLimits {
    int maxWidth = 64;
    int maxHeight = 80;
};

// A map file of `family` drawn from `random`: its bytes as a file holds them, with LF or CR LF line ends
// (and a final line break or not), sometimes several starts and goals, sometimes lower-case "s", "c", "x"
// and other bytes without meaning, sometimes rows shorter or longer than the first. Every map is at most
// `limits` in size and 255 x 255.
std::string generateMapFile(MapFamily family, std::mt19937_64& random, MapLimits limits = {});

// The grid's rows as a C++ initializer list of strings, e.g. {"XC", "SX"}, ready to be pasted into a table of
// maps; bytes that are not printable are written as hex escapes.
std::string gridAsRows(const Pole& pole);

}  // namespace trovanka::test
