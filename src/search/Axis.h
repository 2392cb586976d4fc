// One axis of the search's state space: every (position, velocity) pair a car can hold along a line of
// cells, numbered densely, with the moves between pairs and the fewest moves along the axis alone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace trovanka {

// The number of moves to a target that no sequence of moves reaches.
inline constexpr std::uint32_t kUnreachable = 0x3FFFFFFF;

class Axis {
  public:
    // The pairs of a line of `length` cells. A car holding velocity v > 0 at p has come at least through
    // p - v, p - v - (v - 1), ..., p - v(v+1)/2, all on the line, so p >= 1 + v(v+1)/2; likewise
    // p <= length - |v|(|v|+1)/2 for v < 0. Other pairs are never reached and get no number.
    explicit Axis(int length);

    static constexpr std::int32_t kNone = -1;

    std::int32_t count() const { return std::int32_t(position_.size()); }
    int position(std::int32_t i) const { return position_[std::size_t(i)]; }
    int velocity(std::int32_t i) const { return velocity_[std::size_t(i)]; }
    // The pairs at position p are first(p) .. first(p) + countAt(p) - 1, by rising velocity.
    std::int32_t first(int p) const { return first_[std::size_t(p)]; }
    std::int32_t countAt(int p) const { return first_[std::size_t(p) + 1] - first_[std::size_t(p)]; }

    // The pair (p, v), or kNone when the car can never hold it.
    std::int32_t index(int p, int v) const;

    // The pair after a move from pair i that changes the velocity by dv (-1, 0 or +1), and the pair that
    // reaches i by such a move; kNone off the line. Three entries per pair, for dv = -1, 0, +1.
    const std::int32_t* next() const { return next_.data(); }
    const std::int32_t* previous() const { return previous_.data(); }

    // For each pair, the fewest moves along this axis to any position where `goal` is set, landing only on
    // positions where `open` is set (both indexed by position, 1 .. length); kUnreachable where none do.
    // With `byMoves`, also the pairs whose number is finite, by rising number.
    std::vector<std::uint32_t> movesTo(const std::vector<char>& goal, const std::vector<char>& open,
                                       std::vector<std::int32_t>* byMoves = nullptr) const;
    // For each pair, the fewest moves along this axis from pair `from`, landing only where `open` is set;
    // `byMoves` as for movesTo().
    std::vector<std::uint32_t> movesFrom(std::int32_t from, const std::vector<char>& open,
                                         std::vector<std::int32_t>* byMoves = nullptr) const;

  private:
    int length_;
    std::vector<std::int32_t> first_;
    std::vector<int> lowest_;
    std::vector<int> position_;
    std::vector<int> velocity_;
    std::vector<std::int32_t> next_;
    std::vector<std::int32_t> previous_;
};

// The axis of a line of `length` cells, made once for the last few lengths asked on this thread: a search
// needs two, the same ones for every map of a size, and on a small map making them costs more than the
// search itself.
std::shared_ptr<const Axis> axisOfLength(int length);

// The largest speed |v| of any pair of `axis`.
int largestSpeed(const Axis& axis);

// The fewest moves along a diagonal of the map alone: positions 0 .. open.size() - 1 (one per diagonal),
// velocity changing by at most 2 per move (both axes change by at most 1) and never beyond `maxSpeed`,
// from position `from` at rest to any position where `goal` is set, landing only where `open` is set;
// kUnreachable where none does. A lower bound on the moves of any route whose diagonals these are.
std::uint32_t movesAlongDiagonal(const std::vector<char>& open, const std::vector<char>& goal, int from,
                                 int maxSpeed);

}  // namespace trovanka
