// The search grid: one byte per map cell, addressed by column, then row, both from 1.
#pragma once

#include <cstdint>
#include <vector>

namespace trovanka {

// Map symbols, compared by exact byte value.
constexpr std::uint8_t kPath = '.';
constexpr std::uint8_t kSafePath = ':';
constexpr std::uint8_t kGoal = 'C';
constexpr std::uint8_t kStart = 'S';
constexpr std::uint8_t kOffPath = 'X';
// What a cell past the end of a short line holds: a character without meaning.
constexpr std::uint8_t kNoMeaning = ' ';

class Pole {
  public:
    // An empty grid: no columns, every position outside it.
    Pole() = default;

    // Makes the grid sirka x vyska, every cell kNoMeaning; a size below 1 empties it.
    void reset(int sirka, int vyska);
    // Removes every cell.
    void clear() { reset(0, 0); }

    bool empty() const { return sirka_ == 0; }
    int sirka() const { return sirka_; }
    int vyska() const { return vyska_; }

    // True when 1 <= column <= sirka and 1 <= row <= vyska.
    bool contains(int column, int row) const {
        return column >= 1 && column <= sirka_ && row >= 1 && row <= vyska_;
    }
    // The cell at (column, row); the position must be contained.
    std::uint8_t operator()(int column, int row) const { return cells_[index(column, row)]; }
    void set(int column, int row, std::uint8_t symbol) { cells_[index(column, row)] = symbol; }

    // Column-major cells: column 1 rows 1..vyska, then column 2, ...
    const std::vector<std::uint8_t>& cells() const { return cells_; }

  private:
    std::size_t index(int column, int row) const {
        return std::size_t(column - 1) * std::size_t(vyska_) + std::size_t(row - 1);
    }
    int sirka_ = 0;
    int vyska_ = 0;
    std::vector<std::uint8_t> cells_;
};

}  // namespace trovanka
