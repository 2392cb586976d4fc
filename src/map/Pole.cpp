/*
 * Sizes and blanks the search grid.
 */
#include "map/Pole.h"

namespace trovanka {

void Pole::reset(int sirka, int vyska) {
    // Both sides become 0 together, so empty() can test the width alone.
    if (sirka < 1 || vyska < 1) sirka = vyska = 0;
    sirka_ = sirka;
    vyska_ = vyska;
    cells_.assign(std::size_t(sirka) * std::size_t(vyska), kNoMeaning);
}

}  // namespace trovanka
