// One axis of the search's state space: every (position, velocity) pair a car can hold along a line of
// cells, numbered densely, with the moves between pairs and the fewest moves along the axis alone.
#pragma once

#include <cstdint>
#include <vector>

namespace trovanka {

// The number of moves to a target that no sequence of moves reaches.
inline constexpr std::uint32_t kNedosazitelne = 0x3FFFFFFF;

class Osa {
  public:
    // The pairs of a line of `delka` cells. A car holding velocity v > 0 at p has come at least through
    // p - v, p - v - (v - 1), ..., p - v(v+1)/2, all on the line, so p >= 1 + v(v+1)/2; likewise
    // p <= delka - |v|(|v|+1)/2 for v < 0. Other pairs are never reached and get no number.
    explicit Osa(int delka);

    static constexpr std::int32_t kZadny = -1;

    std::int32_t pocet() const { return std::int32_t(poloha_.size()); }
    int poloha(std::int32_t i) const { return poloha_[std::size_t(i)]; }
    int rychlost(std::int32_t i) const { return rychlost_[std::size_t(i)]; }
    // The pairs at position p are prvni(p) .. prvni(p) + pocetNa(p) - 1, by rising velocity.
    std::int32_t prvni(int p) const { return prvni_[std::size_t(p)]; }
    std::int32_t pocetNa(int p) const { return prvni_[std::size_t(p) + 1] - prvni_[std::size_t(p)]; }

    // The pair (p, v), or kZadny when the car can never hold it.
    std::int32_t index(int p, int v) const;

    // The pair after a move from pair i that changes the velocity by dv (-1, 0 or +1), and the pair that
    // reaches i by such a move; kZadny off the line. Three entries per pair, for dv = -1, 0, +1.
    const std::int32_t* dalsi() const { return dalsi_.data(); }
    const std::int32_t* predchozi() const { return predchozi_.data(); }

    // For each pair, the fewest moves along this axis to any position where `cil` is set, landing only on
    // positions where `volno` is set (both indexed by position, 1 .. delka); kNedosazitelne where none do.
    std::vector<std::uint32_t> tahuDo(const std::vector<char>& cil, const std::vector<char>& volno) const;
    // For each pair, the fewest moves along this axis from pair `od`, landing only where `volno` is set.
    std::vector<std::uint32_t> tahuOd(std::int32_t od, const std::vector<char>& volno) const;

  private:
    int delka_;
    std::vector<std::int32_t> prvni_;
    std::vector<int> nejmensi_;
    std::vector<int> poloha_;
    std::vector<int> rychlost_;
    std::vector<std::int32_t> dalsi_;
    std::vector<std::int32_t> predchozi_;
};

// The fewest moves along a diagonal of the map alone: positions 0 .. volno.size() - 1 (one per diagonal),
// velocity changing by at most 2 per move (both axes change by at most 1) and never beyond `nejvicRychlost`,
// from position `od` at rest to any position where `cil` is set, landing only where `volno` is set;
// kNedosazitelne where none does. A lower bound on the moves of any route whose diagonals these are.
std::uint32_t tahuPoUhlopricce(const std::vector<char>& volno, const std::vector<char>& cil, int od,
                               int nejvicRychlost);

}  // namespace trovanka
