// The colours of the five map symbols on the map picture.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/Canvas.h"

namespace trovanka {

inline constexpr TColor clGreen = 0x008000;  // "." path
inline constexpr TColor clLime = 0x00FF00;   // ":" safe path
inline constexpr TColor clRed = 0x0000FF;    // "C" goal
inline constexpr TColor clBlue = 0xFF0000;   // "S" start
inline constexpr TColor clBlack = 0x000000;  // "X" off the path

// The colour of a map symbol, compared by exact byte value; none for a character without meaning.
constexpr std::optional<TColor> symbolColour(std::uint8_t symbol) {
    switch (symbol) {
        case '.':
            return clGreen;
        case ':':
            return clLime;
        case 'C':
            return clRed;
        case 'S':
            return clBlue;
        case 'X':
            return clBlack;
        default:
            return std::nullopt;
    }
}

}  // namespace trovanka
