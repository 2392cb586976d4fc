/*
 * Turns a line of map text into a row of filled cells, the canvas's brush carrying the last
 * symbol's colour forward.
 */
#include "map/MapPainting.h"

#include <cstdint>

#include "map/MapColors.h"

namespace trovanka {

int cellSize(int cells) {
    // For 100 cells 2.55 becomes 2, so they cover 200 pixels.
    return int(255.0f / float(cells));
}

void paintRow(Canvas& canvas, int row, std::string_view text, int sirka, int krokx, int kroky) {
    const int top = (row - 1) * kroky;
    const int bottom = row * kroky;
    for (int j = 1; j <= sirka; ++j) {
        if (std::size_t(j) <= text.size()) {
            if (const auto colour = symbolColour(std::uint8_t(text[std::size_t(j) - 1])))
                canvas.setBrushColor(*colour);
        }
        canvas.FillRect(TRect{(j - 1) * krokx, top, j * krokx, bottom});
    }
}

}  // namespace trovanka
