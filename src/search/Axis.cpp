#include "search/Axis.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace trovanka {

Axis::Axis(int length) : length_(length), first_(std::size_t(length) + 2), lowest_(first_.size()) {
    for (int p = 1; p <= length; ++p) {
        int up = 0;
        while ((up + 1) * (up + 2) / 2 <= p - 1) ++up;
        int down = 0;
        while ((down + 1) * (down + 2) / 2 <= length - p) ++down;
        first_[std::size_t(p)] = std::int32_t(position_.size());
        lowest_[std::size_t(p)] = -down;
        for (int v = -down; v <= up; ++v) {
            position_.push_back(p);
            velocity_.push_back(v);
        }
    }
    first_[std::size_t(length) + 1] = std::int32_t(position_.size());
    next_.resize(position_.size() * 3);
    previous_.resize(position_.size() * 3);
    for (std::size_t i = 0; i < position_.size(); ++i) {
        const int v = velocity_[i];
        for (int dv = -1; dv <= 1; ++dv) {
            next_[i * 3 + std::size_t(dv + 1)] = index(position_[i] + v + dv, v + dv);
            previous_[i * 3 + std::size_t(dv + 1)] = index(position_[i] - v, v - dv);
        }
    }
}

std::int32_t Axis::index(int p, int v) const {
    if (p < 1 || p > length_) return kNone;
    const int k = v - lowest_[std::size_t(p)];
    if (k < 0 || k >= countAt(p)) return kNone;
    return first_[std::size_t(p)] + k;
}

namespace {

// Breadth-first over the pairs from the queued ones, following `edges` (three per pair).
void flood(std::vector<std::uint32_t>& moves, std::vector<std::int32_t> queue, const std::int32_t* edges,
           const std::vector<int>& position, const std::vector<char>& open) {
    queue.reserve(moves.size());
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const std::int32_t j = queue[i];
        for (int k = 0; k < 3; ++k) {
            const std::int32_t n = edges[std::size_t(j) * 3 + std::size_t(k)];
            if (n == Axis::kNone || !open[std::size_t(position[std::size_t(n)])]) continue;
            if (moves[std::size_t(n)] != kUnreachable) continue;
            moves[std::size_t(n)] = moves[std::size_t(j)] + 1;
            queue.push_back(n);
        }
    }
}

}  // namespace

std::vector<std::uint32_t> Axis::movesTo(const std::vector<char>& goal, const std::vector<char>& open) const {
    std::vector<std::uint32_t> moves(position_.size(), kUnreachable);
    std::vector<std::int32_t> queue;
    for (int p = 1; p <= length_; ++p) {
        if (!goal[std::size_t(p)]) continue;
        for (std::int32_t i = first(p); i < first(p) + countAt(p); ++i) {
            moves[std::size_t(i)] = 0;
            queue.push_back(i);
        }
    }
    flood(moves, std::move(queue), previous_.data(), position_, open);
    return moves;
}

std::vector<std::uint32_t> Axis::movesFrom(std::int32_t from, const std::vector<char>& open) const {
    std::vector<std::uint32_t> moves(position_.size(), kUnreachable);
    moves[std::size_t(from)] = 0;
    flood(moves, {from}, next_.data(), position_, open);
    return moves;
}

}  // namespace trovanka

namespace trovanka {

int largestSpeed(const Axis& axis) {
    int v = 0;
    for (std::int32_t i = 0; i < axis.count(); ++i) v = std::max(v, std::abs(axis.velocity(i)));
    return v;
}

std::uint32_t movesAlongDiagonal(const std::vector<char>& open, const std::vector<char>& goal, int from,
                                 int maxSpeed) {
    const int positions = int(open.size());
    const int velocities = 2 * maxSpeed + 1;
    auto index = [&](int p, int w) {
        return std::size_t(p) * std::size_t(velocities) + std::size_t(w + maxSpeed);
    };
    std::vector<std::uint32_t> moves(std::size_t(positions) * std::size_t(velocities), kUnreachable);
    std::vector<std::pair<int, int>> queue{{from, 0}};
    moves[index(from, 0)] = 0;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const auto [p, w] = queue[i];
        const std::uint32_t next = moves[index(p, w)] + 1;
        for (int dw = -2; dw <= 2; ++dw) {
            const int w2 = w + dw;
            const int p2 = p + w2;
            if (w2 < -maxSpeed || w2 > maxSpeed || p2 < 0 || p2 >= positions) continue;
            if (!open[std::size_t(p2)]) continue;
            // Before the visited test: a move may land on a goal diagonal in a state seen before, such as
            // the start's own diagonal at rest again.
            if (goal[std::size_t(p2)]) return next;
            if (moves[index(p2, w2)] != kUnreachable) continue;
            moves[index(p2, w2)] = next;
            queue.push_back({p2, w2});
        }
    }
    return kUnreachable;
}

}  // namespace trovanka
