#include "search/Axis.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace trovanka {

Axis::Axis(int length) : length_(length), first_(std::size_t(length) + 2), lowest_(first_.size()) {
    // The top speed upward at p, the largest v with v(v+1)/2 <= p - 1, rises with p, and the one downward
    // falls with it: each is found from its neighbour's.
    std::vector<int> up(first_.size());
    for (int p = 1, v = 0; p <= length; ++p) {
        while ((v + 1) * (v + 2) / 2 <= p - 1) ++v;
        up[std::size_t(p)] = v;
    }
    std::size_t pairs = 0;
    for (int p = length, v = 0; p >= 1; --p) {
        while ((v + 1) * (v + 2) / 2 <= length - p) ++v;
        lowest_[std::size_t(p)] = -v;
        pairs += std::size_t(up[std::size_t(p)] + v + 1);
    }
    position_.resize(pairs);
    velocity_.resize(pairs);
    std::size_t pair = 0;
    for (int p = 1; p <= length; ++p) {
        first_[std::size_t(p)] = std::int32_t(pair);
        for (int v = lowest_[std::size_t(p)]; v <= up[std::size_t(p)]; ++v, ++pair) {
            position_[pair] = p;
            velocity_[pair] = v;
        }
    }
    first_[std::size_t(length) + 1] = std::int32_t(pair);
    // The pairs of each position as a span of velocities, with margins off both ends of the line that hold
    // none, so that finding the pairs a move reaches takes no bounds test and no branch to mispredict.
    struct Span {
        std::int32_t base;  // the pair of velocity v is base + v
        int lowest;
        unsigned count;
    };
    const int margin = std::max(up[std::size_t(length)], -lowest_[1]) + 2;
    std::vector<Span> spans(std::size_t(length + 2 * margin + 1), Span{0, 0, 0});
    for (int p = 1; p <= length; ++p) {
        const std::size_t at = std::size_t(p);
        spans[std::size_t(p + margin)] = {first_[at] - lowest_[at], lowest_[at], unsigned(countAt(p))};
    }
    auto pairAt = [](const Span& s, int v) { return unsigned(v - s.lowest) < s.count ? s.base + v : kNone; };
    next_.resize(position_.size() * 3);
    previous_.resize(position_.size() * 3);
    for (std::size_t i = 0; i < position_.size(); ++i) {
        const int p = position_[i];
        const int v = velocity_[i];
        // The three pairs that reach this one stand on one position.
        const Span& from = spans[std::size_t(p - v + margin)];
        for (int dv = -1; dv <= 1; ++dv) {
            next_[i * 3 + std::size_t(dv + 1)] = pairAt(spans[std::size_t(p + v + dv + margin)], v + dv);
            previous_[i * 3 + std::size_t(dv + 1)] = pairAt(from, v - dv);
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

// `in` moved by `by` bits (toward higher bits where positive) into `out`, both `words` words; bits moved past
// either end are dropped.
void shiftBits(const std::uint64_t* in, std::size_t words, int by, std::uint64_t* out) {
    const std::size_t distance = std::size_t(by < 0 ? -by : by);
    const std::size_t byWords = distance / 64;
    const unsigned byBits = unsigned(distance % 64);
    for (std::size_t k = 0; k < words; ++k) {
        std::uint64_t m = 0;
        if (by >= 0) {
            if (k >= byWords) {
                m = in[k - byWords] << byBits;
                if (byBits != 0 && k > byWords) m |= in[k - byWords - 1] >> (64 - byBits);
            }
        } else if (k + byWords < words) {
            m = in[k + byWords] >> byBits;
            if (byBits != 0 && k + byWords + 1 < words) m |= in[k + byWords + 1] << (64 - byBits);
        }
        out[k] = m;
    }
}

// Breadth-first over the pairs from the queued ones, following `edges` (three per pair). `moves` holds one
// more entry than there are pairs: a missing edge leads there, to a closed pair, so that an edge needs no
// branch; every edge writes the queue's next place, which only a newly reached pair takes. That entry is
// dropped at the end.
void flood(std::vector<std::uint32_t>& moves, std::vector<std::int32_t> queue, const std::int32_t* edges,
           const std::vector<int>& position, const std::vector<char>& open,
           std::vector<std::int32_t>* byMoves) {
    const std::size_t count = moves.size() - 1;
    std::vector<char> openPair(count + 1, 0);
    for (std::size_t i = 0; i < count; ++i) openPair[i] = open[std::size_t(position[i])];
    std::size_t tail = queue.size();
    queue.resize(count + 1);
    for (std::size_t head = 0; head < tail; ++head) {
        const std::size_t j = std::size_t(queue[head]);
        const std::uint32_t next = moves[j] + 1;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::int32_t n = edges[j * 3 + k];
            const std::size_t to = n == Axis::kNone ? count : std::size_t(n);
            const bool fresh = openPair[to] && moves[to] == kUnreachable;
            moves[to] = fresh ? next : moves[to];
            queue[tail] = std::int32_t(to);
            tail += fresh;
        }
    }
    moves.resize(count);
    if (byMoves) {
        // The queue holds every pair reached, level after level.
        queue.resize(tail);
        *byMoves = std::move(queue);
    }
}

}  // namespace

std::vector<std::uint32_t> Axis::movesTo(const std::vector<char>& goal, const std::vector<char>& open,
                                         std::vector<std::int32_t>* byMoves) const {
    std::vector<std::uint32_t> moves(position_.size() + 1, kUnreachable);
    std::vector<std::int32_t> queue;
    for (int p = 1; p <= length_; ++p) {
        if (!goal[std::size_t(p)]) continue;
        for (std::int32_t i = first(p); i < first(p) + countAt(p); ++i) {
            moves[std::size_t(i)] = 0;
            queue.push_back(i);
        }
    }
    flood(moves, std::move(queue), previous_.data(), position_, open, byMoves);
    return moves;
}

std::vector<std::uint32_t> Axis::movesFrom(std::int32_t from, const std::vector<char>& open,
                                           std::vector<std::int32_t>* byMoves) const {
    std::vector<std::uint32_t> moves(position_.size() + 1, kUnreachable);
    moves[std::size_t(from)] = 0;
    flood(moves, {from}, next_.data(), position_, open, byMoves);
    return moves;
}

std::shared_ptr<const Axis> axisOfLength(int length) {
    struct Kept {
        int length = -1;
        std::shared_ptr<const Axis> axis;
    };
    // Columns and rows of two sizes of map at most, the one asked last in front.
    thread_local std::array<Kept, 4> kept;
    auto found = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.length == length; });
    if (found == kept.end()) {
        found = kept.end() - 1;
        *found = {length, std::make_shared<const Axis>(length)};
    }
    std::rotate(kept.begin(), found, found + 1);
    return kept.front().axis;
}

int largestSpeed(const Axis& axis) {
    // The car is fastest downward at position 1, with the whole line behind it, and as fast upward at the
    // other end; the pairs of a position come by rising velocity.
    return axis.count() == 0 ? 0 : -axis.velocity(axis.first(1));
}

std::uint32_t movesAlongDiagonal(const std::vector<char>& open, const std::vector<char>& goal, int from,
                                 int maxSpeed) {
    // Level by level, the positions of each velocity as bits: the states that reach velocity w all move by w,
    // so the five velocities they may come from are ORed and shifted once.
    const std::size_t positions = open.size();
    const std::size_t words = (positions + 63) / 64;
    const std::size_t velocities = std::size_t(2 * maxSpeed + 1);
    // One block for all of them: on a small map making them costs more than the search along the diagonal.
    std::vector<std::uint64_t> memory((4 + 3 * velocities) * words + 2 * velocities);
    std::uint64_t* const openBits = memory.data();
    std::uint64_t* const goalBits = openBits + words;
    std::uint64_t* const sources = goalBits + words;
    std::uint64_t* const moved = sources + words;
    std::uint64_t* seen = moved + words;
    std::uint64_t* level = seen + velocities * words;
    std::uint64_t* next = level + velocities * words;
    // Whether a velocity holds states in the level and in the next: a word each.
    std::uint64_t* inLevel = next + velocities * words;
    std::uint64_t* inNext = inLevel + velocities;
    for (std::size_t p = 0; p < positions; ++p) {
        openBits[p / 64] |= std::uint64_t(open[p] != 0) << (p % 64);
        goalBits[p / 64] |= std::uint64_t(open[p] != 0 && goal[p] != 0) << (p % 64);
    }
    const std::size_t rest = std::size_t(maxSpeed);
    seen[rest * words + std::size_t(from) / 64] = level[rest * words + std::size_t(from) / 64] =
        std::uint64_t(1) << (std::size_t(from) % 64);
    inLevel[rest] = 1;
    // The level's velocities lie within [low, high], so the next level's lie within two of those.
    std::size_t low = rest;
    std::size_t high = rest;
    for (std::uint32_t depth = 1;; ++depth) {
        const std::size_t nextLow = low >= 2 ? low - 2 : 0;
        const std::size_t nextHigh = std::min(high + 2, velocities - 1);
        std::size_t reachedLow = velocities;
        std::size_t reachedHigh = 0;
        for (std::size_t w2 = nextLow; w2 <= nextHigh; ++w2) {
            inNext[w2] = 0;
            std::uint64_t* out = &next[w2 * words];
            bool anySource = false;
            for (std::size_t w = std::max(w2 >= 2 ? w2 - 2 : 0, low); w <= std::min(w2 + 2, high); ++w) {
                if (!inLevel[w]) continue;
                if (!anySource) std::fill_n(sources, words, std::uint64_t(0));
                anySource = true;
                for (std::size_t k = 0; k < words; ++k) sources[k] |= level[w * words + k];
            }
            if (!anySource) continue;
            // Bit p moves to p + v; bits moved off either end, or past the last diagonal, land on none.
            shiftBits(sources, words, int(w2) - maxSpeed, moved);
            std::uint64_t fresh = 0;
            for (std::size_t k = 0; k < words; ++k) {
                // Before the seen test: a move may land on a goal diagonal in a state seen before, such as
                // the start's own diagonal at rest again.
                if (moved[k] & goalBits[k]) return depth;
                out[k] = moved[k] & openBits[k] & ~seen[w2 * words + k];
                seen[w2 * words + k] |= out[k];
                fresh |= out[k];
            }
            if (fresh == 0) continue;
            inNext[w2] = 1;
            reachedLow = std::min(reachedLow, w2);
            reachedHigh = w2;
        }
        if (reachedLow == velocities) return kUnreachable;
        low = reachedLow;
        high = reachedHigh;
        std::swap(level, next);
        std::swap(inLevel, inNext);
    }
}

}  // namespace trovanka
