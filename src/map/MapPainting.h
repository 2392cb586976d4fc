// Painting a map into the map picture: one filled rectangle per cell, in the colour of its symbol.
#pragma once

#include <string_view>

#include "platform/Canvas.h"

namespace trovanka {

// The size in pixels of a cell along an axis of `cells` cells (1..255): 255 divided by it, truncated.
int cellSize(int cells);

// Paints row `row` (from 1) of a map `sirka` cells wide, with cells krokx x kroky pixels, from the line's
// text. A map symbol sets the canvas's brush, any other character and every cell past the end of the text
// keep it, so the fill colour carries over from cell to cell, row to row and map to map.
void paintRow(Canvas& canvas, int row, std::string_view text, int sirka, int krokx, int kroky);

}  // namespace trovanka
