// A raster as the bytes of a PNG file (libpng), for the pictures the command line writes.
#pragma once

#include <string>

#include "platform/Canvas.h"

namespace trovanka {

struct EncodedPng {
    std::string bytes;  // the whole PNG file: 8-bit RGB, no transparency; empty on failure
    std::string error;  // libpng's reason when encoding failed, empty otherwise
};

// Encodes every pixel of `picture` (at least 1 x 1) as a PNG file in memory. Throws std::bad_alloc when
// memory runs out.
EncodedPng encodePng(const Canvas& picture);

}  // namespace trovanka
