#include "search/CellBits.h"

namespace trovanka {

CellBits cellBits(const Pole& pole) {
    const std::size_t vyska = std::size_t(pole.vyska());
    CellBits bits;
    bits.words = (vyska + 63) / 64;
    bits.open.resize(std::size_t(pole.sirka()) * bits.words);
    bits.goals.resize(bits.open.size());
    // Without a branch or a division per cell: each word gathers its 64 rows.
    const std::uint8_t* column = pole.cells().data();
    for (std::size_t x = 0; x < std::size_t(pole.sirka()); ++x, column += vyska) {
        for (std::size_t k = 0; k < bits.words; ++k) {
            std::uint64_t open = 0;
            std::uint64_t goal = 0;
            for (std::size_t b = 0; b < 64 && k * 64 + b < vyska; ++b) {
                open |= std::uint64_t(column[k * 64 + b] != kOffPath) << b;
                goal |= std::uint64_t(column[k * 64 + b] == kGoal) << b;
            }
            bits.open[x * bits.words + k] = open;
            bits.goals[x * bits.words + k] = goal;
            bits.openCount += std::size_t(__builtin_popcountll(open));
        }
    }
    return bits;
}

}  // namespace trovanka
