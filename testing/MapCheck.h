// The rules a map load keeps on any bytes at all, checked from outside the loader: the fuzzers and the
// regression test share them.
#pragma once

#include <string>
#include <string_view>

#include "map/Pole.h"

namespace trovanka::fuzz {

// Loads `bytes` as a map file with loadMap, into a canvas and a grid that an earlier map has used, and
// compares every outcome with what the bytes call for: the refusal and its message, the measured sizes, the
// grid's cells, each pixel of the picture with the fill colour carried in, and the pixels outside the painted
// area left alone. Returns the first rule broken, or "" when the load kept them all; `pole` holds the loaded
// grid afterwards.
std::string checkMapLoad(std::string_view bytes, Pole& pole);

}  // namespace trovanka::fuzz
