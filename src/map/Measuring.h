// The two measuring passes over a map file: the height is the number of lines of the map data, the width
// the number of bytes before the first CR or LF of the map data, and never less than 1. Neither pass holds
// a line; both count in 64 bits, so a file of any size is measured. Each stops as soon as its count passes
// a limit, since a larger count changes no answer.
#pragma once

#include <cstdint>
#include <limits>

#include "map/MapText.h"

namespace trovanka {

// No limit: the pass reads the map data to its end.
inline constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max() - 1;

// Counts the lines of the map data into `vyska`, which holds the lines begun so far at every moment, so
// that it is right also when a read fails and throws. Stops once more than `limit` lines are begun, with
// `vyska` then limit + 1.
void measureHeight(MapText& text, std::int64_t& vyska, std::int64_t limit = kNoLimit);

// Counts the width of the map data into `sirka`, which holds the bytes counted so far (at least 1) at
// every moment, so that it is right also when a read fails and throws. Stops once more than `limit` bytes
// are counted, with `sirka` then limit + 1.
void measureWidth(MapText& text, std::int64_t& sirka, std::int64_t limit = kNoLimit);

// A count as the signed 32-bit size keeps it: counts beyond its range become INT32_MAX.
std::int32_t storedSize(std::int64_t count);

}  // namespace trovanka
