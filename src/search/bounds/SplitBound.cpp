/*
 * Sorts the cells of a map that are not "X" into two bit sets by the shape of the runs through
 * them, then looks up sums of two bounds, each charged for one of the sets. The split has to exist
 * first, since the constructor hands one set to each WallBound. What stays afterwards is two byte
 * tables with the same column and row layout, and both lookups only read them.
 */
#include "search/bounds/SplitBound.h"

#include <algorithm>
#include <utility>

#include "runtime/BothAtOnce.h"
#include "search/Axis.h"
#include "search/Tuning.h"
#include "search/bounds/WallBound.h"

namespace trovanka {

namespace {

// The shortest run of cells that is a leg of the track (see kLegSideDivisor): shorter ones are the turns
// between legs, where both axes move.
int legLength(const Pole& pole) {
    // The quotient shrinks with the map and can reach 0, which every run would pass, so kLeastLeg
    // is the floor.
    return std::max(detail::kLeastLeg, std::max(pole.sirka(), pole.vyska()) / detail::kLegSideDivisor);
}

}  // namespace

CellSplit splitCells(const Pole& pole, bool restToColumns) {
    const int width = pole.sirka();
    const int height = pole.vyska();
    const std::size_t words = std::size_t(height + 63) / 64;
    // Column by column whichever way a run goes, so both length tables are read with one index.
    auto cell = [&](int x, int y) { return std::size_t(x - 1) * std::size_t(height) + std::size_t(y - 1); };
    // The length of the run of cells that are not "X" through each cell, along its row or along its column:
    // `lines` lines of `along` cells, cell i of line `line` at column and row `at(line, i)`.
    auto runs = [&](int lines, int along, auto at) {
        std::vector<int> length(pole.cells().size());
        auto open = [&](int line, int i) {
            const auto [x, y] = at(line, i);
            return pole(x, y) != kOffPath;
        };
        for (int line = 1; line <= lines; ++line) {
            for (int i = 1; i <= along;) {
                if (!open(line, i)) {
                    ++i;
                    continue;
                }
                int end = i;
                while (end + 1 <= along && open(line, end + 1)) ++end;
                // The length is known only once the run has ended, so it is written back over the
                // whole run; "X" cells keep 0.
                for (int j = i; j <= end; ++j) {
                    const auto [x, y] = at(line, j);
                    length[cell(x, y)] = end - i + 1;
                }
                i = end + 1;
            }
        }
        return length;
    };
    const std::vector<int> alongRow = runs(height, width, [](int y, int x) { return std::pair{x, y}; });
    const std::vector<int> alongColumn = runs(width, height, [](int x, int y) { return std::pair{x, y}; });
    const int leg = legLength(pole);
    CellSplit split;
    split.columns.resize(std::size_t(width) * words);
    split.rows.resize(split.columns.size());
    for (int x = 1; x <= width; ++x) {
        for (int y = 1; y <= height; ++y) {
            if (pole(x, y) == kOffPath) continue;
            const int h = alongRow[cell(x, y)];
            const int v = alongColumn[cell(x, y)];
            const bool legAlongRow = h >= leg && h >= detail::kLegRunFactor * v;
            const bool legAlongColumn = v >= leg && v >= detail::kLegRunFactor * h;
            // Exactly one part per cell: in both, a landing there would be charged twice and the
            // sum could exceed the true number of moves.
            const bool toColumns = legAlongRow || (!legAlongColumn && restToColumns);
            std::vector<std::uint64_t>& part = toColumns ? split.columns : split.rows;
            // With 70 rows a column takes 2 words, so column 3, row 70 is bit 5 of word 2 * 2 + 1
            // = 5.
            part[std::size_t(x - 1) * words + std::size_t(y - 1) / 64] |= std::uint64_t(1) << ((y - 1) % 64);
            ++(toColumns ? split.columnCells : split.rowCells);
        }
    }
    return split;
}

// Each WallBound is a temporary that works out all its layers; only its bytes are kept, one per
// velocity, column and row slot. For speed 5, 100 columns and 70 rows that is 11 * 100 * 128 =
// 140800 bytes.
SplitBound::SplitBound(const CellBits& cells, const CellSplit& split, int columnSpeed, int rowSpeed,
                       const FreeAxisReach* alongColumns, const FreeAxisReach* alongRows)
    : columns_(cells.width),
      words_(int(cells.words)),
      stride_(std::size_t(words_) * 64),
      columnSpeed_(columnSpeed),
      rowSpeed_(rowSpeed) {
    // The two parts share nothing, so they are made at once.
    bothAtOnce(
        [&] {
            byRows_ =
                WallBound(cells, WallBound::ExactAxis::Rows, rowSpeed, columnSpeed, &split.rows, alongColumns)
                    .saturatedMoves();
        },
        [&] {
            byColumns_ = WallBound(cells, WallBound::ExactAxis::Columns, columnSpeed, rowSpeed,
                                   &split.columns, alongRows)
                             .saturatedMoves();
        },
        cells.width * cells.height >= detail::kBoundsApartFromCells);
}

std::uint32_t SplitBound::fromRest(int column, int row) const {
    const std::uint8_t a = byColumns_[at(columnSpeed_, 0, std::size_t(column - 1)) + std::size_t(row - 1)];
    const std::uint8_t b = byRows_[at(rowSpeed_, 0, std::size_t(column - 1)) + std::size_t(row - 1)];
    // 255 marks a missing route, not a count, so it must be caught before adding: 255 + 3 would
    // pass for a finite 258. A capped 254 may be added, as it only makes the sum smaller.
    if (a == 255 || b == 255) return kUnreachable;
    return std::uint32_t(a) + b;
}

void SplitBound::filter(const std::uint64_t* rows, int vx, int vy, std::size_t column, std::uint32_t limit,
                        std::uint64_t* within, std::uint64_t* finite) const {
    // Velocities are shifted by the top speed to start at 0, so vx and vy must lie within their
    // own axis's top speed; nothing here checks it.
    const std::uint8_t* a = &byColumns_[at(columnSpeed_, vx, column)];
    const std::uint8_t* b = &byRows_[at(rowSpeed_, vy, column)];
    for (int k = 0; k < words_; ++k) {
        std::uint64_t in = 0;
        std::uint64_t known = 0;
        for (std::uint64_t bits = rows[k]; bits != 0; bits &= bits - 1) {
            const int i = __builtin_ctzll(bits);
            const std::size_t row = std::size_t(k) * 64 + std::size_t(i);
            if (a[row] == 255 || b[row] == 255) continue;
            const std::uint64_t bit = std::uint64_t(1) << i;
            known |= bit;
            if (std::uint32_t(a[row]) + b[row] <= limit) in |= bit;
        }
        // Stored only after all bits of rows[k] are read, which is what lets `within` be `rows`.
        within[k] = in;
        finite[k] = known;
    }
}

}  // namespace trovanka
