#include "search/bounds/WallBound.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "search/Axis.h"
#include "search/CellBits.h"
#include "search/RowSet.h"

namespace trovanka {

namespace {

// Every row within `reach` rows of a row of `rows`. First towards higher rows, then towards lower ones: each
// pass then needs only rows that exist, so that rows lost at the ends of the words cost no result.
template <int W>
[[gnu::always_inline]] inline void spreadRows(std::uint64_t* rows, int reach) {
    std::uint64_t moved[W];
    for (const int direction : {1, -1}) {
        for (int done = 0; done < reach;) {
            const int step = std::min(done + 1, reach - done);
            detail::shiftRows<W>(rows, direction * step, moved);
            for (int i = 0; i < W; ++i) rows[i] |= moved[i];
            done += step;
        }
    }
}

// Calls `landFrom(d, rows)` for each distance d from 1 to `speed` with the rows of `active` (W words, cut
// down as d grows) whose cells take a landing from d cells away or more along the free axis, while there are
// any: `reach` is the landing column's rows at distance 0 in a FreeAxisReach, whose distances lie
// `perDistance` words apart.
template <int W, class LandFrom>
[[gnu::always_inline]] inline void forEachReachDistance(std::uint64_t* active, const std::uint64_t* reach,
                                                        std::size_t perDistance, int speed,
                                                        LandFrom&& landFrom) {
    for (int d = 1; d <= speed; ++d) {
        reach += perDistance;
        std::uint64_t any = 0;
        for (int k = 0; k < W; ++k) {
            active[k] &= reach[k];
            any |= active[k];
        }
        if (any == 0) return;
        landFrom(d, active);
    }
}

// `work` called with the number of words of a column, 1 to 4, as a std::integral_constant, so that the
// loops over the words unroll; what it returns.
template <class Work>
decltype(auto) withWords(int words, Work&& work) {
    switch (words) {
        case 1:
            return work(std::integral_constant<int, 1>{});
        case 2:
            return work(std::integral_constant<int, 2>{});
        case 3:
            return work(std::integral_constant<int, 3>{});
        default:
            return work(std::integral_constant<int, 4>{});
    }
}

// Whether a car holding velocity v at p along a line of n cells may have come that far: it has come through
// p - v, ..., p - v(v+1)/2 (v > 0), so p >= 1 + v(v+1)/2; likewise p <= n - |v|(|v|+1)/2 for v < 0.
bool canHold(int p, int v, int n) {
    const int run = std::abs(v) * (std::abs(v) + 1) / 2;
    return v >= 0 ? p >= 1 + run : p <= n - run;
}

// Per slot ((velocity + speed) * columns + column, `words` words of rows): the rows of `cells` (per column,
// as CellBits keeps them) where a car can hold that velocity along `axis`.
std::vector<std::uint64_t> heldOn(const std::vector<std::uint64_t>& cells, WallBound::ExactAxis axis,
                                  int speed, std::size_t columns, int height, std::size_t words) {
    std::vector<std::uint64_t> held(std::size_t(2 * speed + 1) * columns * words);
    std::uint64_t rows[4];
    for (int v = -speed; v <= speed; ++v) {
        std::fill_n(rows, words, ~std::uint64_t(0));
        if (axis == WallBound::ExactAxis::Rows) {
            std::fill_n(rows, words, 0);
            for (int y = 1; y <= height; ++y) {
                if (canHold(y, v, height))
                    rows[std::size_t(y - 1) / 64] |= std::uint64_t(1) << ((y - 1) % 64);
            }
        }
        for (std::size_t x = 0; x < columns; ++x) {
            if (axis == WallBound::ExactAxis::Columns && !canHold(int(x) + 1, v, int(columns))) continue;
            std::uint64_t* at = &held[(std::size_t(v + speed) * columns + x) * words];
            for (std::size_t k = 0; k < words; ++k) at[k] = cells[x * words + k] & rows[k];
        }
    }
    return held;
}

// The relaxed car of a WallBound exact along `axis` run forward in time from every cell at rest: per slot
// ((velocity + speed) * columns + column, W words of rows), the states it may arrive at, goals included
// (it stops there). Level by level, each from the new states of the one before.
template <int W>
std::vector<std::uint64_t> arrivalsFromRest(const CellBits& cells, WallBound::ExactAxis axis, int speed,
                                            int freeSpeed) {
    const std::size_t columns = cells.width;
    const int height = int(cells.height);
    const std::size_t slots = std::size_t(2 * speed + 1) * columns;
    auto slot = [&](int v, std::size_t x) { return std::size_t(v + speed) * columns + x; };
    // Where a car may arrive at each velocity: on a cell not "X" that it can hold that velocity on.
    const std::vector<std::uint64_t> canArrive = heldOn(cells.open, axis, speed, columns, height, W);
    std::vector<std::uint64_t> arrived(slots * W);
    std::vector<std::uint64_t> fresh(slots * W);  // the states of the latest level that lead on
    std::vector<std::uint64_t> next(slots * W);
    std::vector<std::size_t> level;
    std::vector<std::size_t> nextLevel;
    std::vector<char> queued(slots);
    auto arrive = [&](std::size_t t, const std::uint64_t* rows) {
        std::uint64_t added[W];
        std::uint64_t any = 0;
        for (int k = 0; k < W; ++k) {
            added[k] = rows[k] & canArrive[t * W + std::size_t(k)] & ~arrived[t * W + std::size_t(k)];
            any |= added[k];
        }
        if (any == 0) return;
        const std::uint64_t* goals = &cells.goals[(t % columns) * W];
        for (int k = 0; k < W; ++k) {
            arrived[t * W + std::size_t(k)] |= added[k];
            next[t * W + std::size_t(k)] |= added[k] & ~goals[k];
        }
        if (!queued[t]) {
            queued[t] = 1;
            nextLevel.push_back(t);
        }
    };
    for (std::size_t x = 0; x < columns; ++x) arrive(slot(0, x), &cells.open[x * W]);
    std::vector<std::uint64_t> near(columns * W);
    while (!nextLevel.empty()) {
        level.swap(nextLevel);
        nextLevel.clear();
        std::sort(level.begin(), level.end());
        for (const std::size_t t : level) {
            queued[t] = 0;
            std::copy_n(&next[t * W], W, &fresh[t * W]);
            std::fill_n(&next[t * W], W, std::uint64_t(0));
        }
        for (std::size_t i = 0; i < level.size();) {
            const int v = int(level[i] / columns) - speed;
            std::size_t end = i;
            while (end < level.size() && int(level[end] / columns) - speed == v) ++end;
            if (axis == WallBound::ExactAxis::Columns) {
                for (std::size_t j = i; j < end; ++j) {
                    const std::size_t x = level[j] % columns;
                    std::uint64_t rows[W];
                    std::copy_n(&fresh[level[j] * W], W, rows);
                    spreadRows<W>(rows, freeSpeed);
                    for (int v2 = std::max(v - 1, -speed); v2 <= std::min(v + 1, speed); ++v2) {
                        const std::ptrdiff_t x2 = std::ptrdiff_t(x) + v2;
                        if (x2 >= 0 && x2 < std::ptrdiff_t(columns)) arrive(slot(v2, std::size_t(x2)), rows);
                    }
                }
            } else {
                // Every column within freeSpeed of one that holds new states, the rows of all of them.
                std::fill(near.begin(), near.end(), std::uint64_t(0));
                std::size_t lo = columns;
                std::size_t hi = 0;
                for (std::size_t j = i; j < end; ++j) {
                    const std::size_t x = level[j] % columns;
                    const std::size_t from = x >= std::size_t(freeSpeed) ? x - std::size_t(freeSpeed) : 0;
                    const std::size_t to = std::min(x + std::size_t(freeSpeed), columns - 1);
                    lo = std::min(lo, from);
                    hi = std::max(hi, to);
                    for (std::size_t x2 = from; x2 <= to; ++x2) {
                        for (int k = 0; k < W; ++k)
                            near[x2 * W + std::size_t(k)] |= fresh[level[j] * W + std::size_t(k)];
                    }
                }
                for (std::size_t x2 = lo; x2 <= hi; ++x2) {
                    for (int v2 = std::max(v - 1, -speed); v2 <= std::min(v + 1, speed); ++v2) {
                        std::uint64_t rows[W];
                        detail::shiftRows<W>(&near[x2 * W], v2, rows);
                        arrive(slot(v2, x2), rows);
                    }
                }
            }
            i = end;
        }
        for (const std::size_t t : level) std::fill_n(&fresh[t * W], W, std::uint64_t(0));
    }
    return arrived;
}

// Bytes `columns` columns of `rows` rows (column c at from + c * stride) into `rows` columns of `columns`
// rows (into + r * intoStride): byte r of column c becomes byte c of column r.
void transposeBytes(const std::uint8_t* from, std::size_t stride, std::size_t columns, std::size_t rows,
                    std::uint8_t* into, std::size_t intoStride) {
    std::size_t c = 0;
#if defined(__SSE2__)
    // Sixteen by sixteen at a time: four rounds of interleaving column k with column k + 8.
    for (; c + 16 <= columns; c += 16) {
        std::size_t r = 0;
        for (; r + 16 <= rows; r += 16) {
            __m128i a[16];
            __m128i b[16];
            for (int k = 0; k < 16; ++k)
                a[k] = _mm_loadu_si128(
                    reinterpret_cast<const __m128i*>(from + (c + std::size_t(k)) * stride + r));
            for (int round = 0; round < 4; ++round) {
                for (int k = 0; k < 8; ++k) {
                    b[2 * k] = _mm_unpacklo_epi8(a[k], a[k + 8]);
                    b[2 * k + 1] = _mm_unpackhi_epi8(a[k], a[k + 8]);
                }
                std::copy_n(b, 16, a);
            }
            for (int k = 0; k < 16; ++k)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(into + (r + std::size_t(k)) * intoStride + c),
                                 a[k]);
        }
        for (; r < rows; ++r) {
            for (std::size_t k = c; k < c + 16; ++k) into[r * intoStride + k] = from[k * stride + r];
        }
    }
#endif
    for (; c < columns; ++c) {
        for (std::size_t r = 0; r < rows; ++r) into[r * intoStride + c] = from[c * stride + r];
    }
}

}  // namespace

WallBound::WallBound(const CellBits& cells, ExactAxis axis, int exactSpeed, int freeSpeed,
                     const std::vector<std::uint64_t>* counted, const FreeAxisReach* reach)
    : axis_(axis),
      transposed_(axis == ExactAxis::Rows),
      exactSpeed_(exactSpeed),
      freeSpeed_(freeSpeed),
      velocities_(2 * exactSpeed + 1),
      outColumns_(int(cells.width)),
      outWords_(int(cells.words)) {
    // Exact along the rows is exact along the columns of the map with its columns and rows swapped: the
    // moves along the free axis then stay within a column's words, where a shift moves all rows at once.
    const CellBits swapped = transposed_ ? transposed(cells) : CellBits{};
    const CellBits& grid = transposed_ ? swapped : cells;
    columns_ = int(grid.width);
    words_ = int(grid.words);
    assert(words_ <= 4 && outWords_ <= 4 && exactSpeed_ < 64 && freeSpeed_ < 64);
    const std::size_t w = std::size_t(words_);
    const std::size_t slots = std::size_t(velocities_) * std::size_t(columns_);
    reached_.resize(slots * w);
    latest_.resize(reached_.size());
    pending_.resize(reached_.size());
    mask_.resize(std::size_t(velocities_) * std::size_t(outColumns_) * std::size_t(outWords_));
    ones_.assign(std::size_t(outWords_), ~std::uint64_t(0));
    isPending_.resize(slots);
    done_.resize(slots);
    inLayer_.resize(slots);
    if (counted) {
        if (transposed_) {
            counted_.resize(grid.open.size());
            transposeBits(counted->data(), cells.width, cells.words, cells.height, counted_.data(), w);
        } else {
            counted_ = *counted;
        }
        source_.resize(reached_.size());
    }
    const int height = int(grid.height);
    if (reach) {
        assert(reach->speed == freeSpeed_ && reach->columns == cells.width && reach->words == cells.words);
        if (transposed_) {
            const std::size_t plane = std::size_t(columns_) * w;
            reach_.resize(std::size_t(freeSpeed_ + 1) * plane);
            for (int d = 0; d <= freeSpeed_; ++d) {
                transposeBits(reach->atLeast(d, 0), cells.width, cells.words, cells.height,
                              &reach_[std::size_t(d) * plane], w);
            }
        } else {
            reach_ = reach->rows;
        }
        fullReach_.resize(std::size_t(columns_));
        for (std::size_t x = 0; x < std::size_t(columns_); ++x) {
            const std::uint64_t* full = &reach_[(std::size_t(freeSpeed_) * std::size_t(columns_) + x) * w];
            bool all = true;
            for (std::size_t k = 0; k < w; ++k) all = all && (grid.open[x * w + k] & ~full[k]) == 0;
            fullReach_[x] = all;
        }
    }
    const std::vector<std::uint64_t>& goals = grid.goals;
    // A state stands on a cell that is neither "X" nor a goal (a real route ends on its first goal).
    std::vector<std::uint64_t> stand(goals.size());
    for (std::size_t i = 0; i < stand.size(); ++i) stand[i] = grid.open[i] & ~goals[i];
    // No real state breaks canHold(), so the relaxed car may keep to it too: every real route still maps to a
    // relaxed one.
    open_ = heldOn(stand, ExactAxis::Columns, exactSpeed_, std::size_t(columns_), height, w);
    // The first layer: a goal cell needs no more moves, at every velocity.
    layerStarts_.push_back(0);
    for (int v = -exactSpeed_; v <= exactSpeed_; ++v) {
        for (std::size_t x = 0; x < std::size_t(columns_); ++x) {
            const std::size_t s = slot(v, x);
            bool any = false;
            for (std::size_t k = 0; k < w; ++k) {
                const std::uint64_t bits = goals[x * w + k];
                if (bits == 0) continue;
                const std::size_t at = s * w + k;
                reached_[at] = latest_[at] = bits;
                changes_.push_back({std::uint32_t(at), bits});
                any = true;
            }
            if (any) {
                changedSlots_.push_back(s);
                inLayer_[s] = 1;
            }
        }
    }
    if (changedSlots_.empty()) {
        markComplete();
        return;
    }
    if (!counted_.empty()) withWords(words_, [&](auto w) { closeOverFreeMoves<decltype(w)::value>(); });
}

void WallBound::markComplete() {
    complete_ = true;
    if (!transposed_) return;
    // Per velocity, the swapped map's columns (the map's rows) become rows again.
    outReached_.assign(mask_.size(), 0);
    const std::size_t plane = std::size_t(columns_) * std::size_t(words_);
    const std::size_t outPlane = std::size_t(outColumns_) * std::size_t(outWords_);
    for (int v = 0; v < velocities_; ++v) {
        transposeBits(&reached_[std::size_t(v) * plane], std::size_t(columns_), std::size_t(words_),
                      std::size_t(outColumns_), &outReached_[std::size_t(v) * outPlane],
                      std::size_t(outWords_));
    }
}

void WallBound::swapLayers(std::size_t layers) {
    while (outLayerStarts_.size() < layers) {
        const std::size_t layer = outLayerStarts_.size();
        outLayerStarts_.push_back(outChanges_.size());
        swapLayer(layerStarts_[layer],
                  layer + 1 < layerStarts_.size() ? layerStarts_[layer + 1] : changes_.size());
    }
}

void WallBound::swapLayer(std::size_t from, std::size_t to) {
    // The layer's words gathered into blocks of 64 columns by one word of rows. A block with few rows has
    // them moved one by one; a fuller one is transposed whole, which costs as much as some hundred rows.
    constexpr int kFewRows = 128;
    const std::size_t w = std::size_t(words_);
    const std::size_t columnBlocks = (std::size_t(columns_) + 63) / 64;
    if (blocks_.empty()) {
        blocks_.resize(std::size_t(velocities_) * columnBlocks * w * 64);
        blockWords_.resize(blocks_.size() / 64);
        blockRows_.resize(blockWords_.size());
    }
    for (std::size_t c = from; c < to; ++c) {
        const Change& change = changes_[c];
        const std::size_t word = change.word;
        const std::size_t s = word / w;
        const std::size_t velocity = s / std::size_t(columns_);
        const std::size_t column = s % std::size_t(columns_);
        const std::size_t block = (velocity * columnBlocks + column / 64) * w + word % w;
        if (blockWords_[block] == 0) usedBlocks_.push_back(block);
        blockWords_[block] |= std::uint64_t(1) << (column % 64);
        blockRows_[block] += detail::countBits(change.bits);
        blocks_[block * 64 + column % 64] |= change.bits;
    }
    for (const std::size_t block : usedBlocks_) {
        std::uint64_t* bits = &blocks_[block * 64];
        // The block's columns are 64 rows of the map, its word of rows 64 columns of the map.
        const std::size_t columnWord = block % w;
        const std::size_t rowWord = block / w % columnBlocks;
        const std::size_t velocity = block / w / columnBlocks;
        std::uint64_t swapped[64];
        std::uint64_t filled = 0;  // the words of `swapped` that hold rows
        if (blockRows_[block] <= kFewRows) {
            for (std::uint64_t words = blockWords_[block]; words != 0; words &= words - 1) {
                const int i = __builtin_ctzll(words);
                for (std::uint64_t rows = bits[i]; rows != 0; rows &= rows - 1) {
                    const int j = __builtin_ctzll(rows);
                    const std::uint64_t bit = std::uint64_t(1) << j;
                    if (!(filled & bit)) swapped[j] = 0;
                    filled |= bit;
                    swapped[j] |= std::uint64_t(1) << i;
                }
                bits[i] = 0;
            }
        } else {
            std::copy_n(bits, 64, swapped);
            std::fill_n(bits, 64, std::uint64_t(0));
            transpose64(swapped);
            for (int i = 0; i < 64; ++i) filled |= std::uint64_t(swapped[i] != 0) << i;
        }
        for (; filled != 0; filled &= filled - 1) {
            const int i = __builtin_ctzll(filled);
            const std::size_t column = columnWord * 64 + std::size_t(i);
            const std::size_t at =
                (velocity * std::size_t(outColumns_) + column) * std::size_t(outWords_) + rowWord;
            outChanges_.push_back({std::uint32_t(at), swapped[i]});
        }
        blockWords_[block] = 0;
        blockRows_[block] = 0;
    }
    usedBlocks_.clear();
}

std::uint32_t WallBound::fromRest(int column, int row) {
    const int along = transposed_ ? row : column;
    const int across = transposed_ ? column : row;
    const std::size_t at =
        slot(0, std::size_t(along - 1)) * std::size_t(words_) + std::size_t(across - 1) / 64;
    const std::uint64_t bit = std::uint64_t(1) << ((across - 1) % 64);
    while (!(reached_[at] & bit)) {
        if (!nextLayer()) return kUnreachable;
    }
    for (std::size_t i = changes_.size(); i-- > 0;) {
        if (changes_[i].word == at && (changes_[i].bits & bit)) {
            const auto layer = std::upper_bound(layerStarts_.begin(), layerStarts_.end(), i);
            return std::uint32_t(layer - layerStarts_.begin() - 1);
        }
    }
    return kUnreachable;
}

std::vector<std::uint8_t> WallBound::saturatedMoves() {
    // Per eight bits, the eight bytes (in memory order) that are 0xFF where a bit is set.
    static const std::array<std::uint64_t, 256> byteMasks = [] {
        std::array<std::uint64_t, 256> masks{};
        for (unsigned bits = 0; bits < 256; ++bits) {
            std::uint8_t bytes[8];
            for (int i = 0; i < 8; ++i) bytes[i] = (bits >> i) & 1 ? 0xFF : 0;
            std::memcpy(&masks[bits], bytes, 8);
        }
        return masks;
    }();
    // Every layer is made: room for as many changes as there can be is reserved once (each adds a row to a
    // word that keeps its rows, so no word changes more than 64 times), and only the part written is ever
    // touched. Growing by doubling would copy them and touch twice as much memory, megabytes on a large map.
    changes_.reserve(64 * reached_.size());
    while (nextLayer()) {
    }
    std::vector<std::uint8_t> moves(reached_.size() * 64, 255);
    for (std::size_t layer = 0; layer < layerStarts_.size(); ++layer) {
        const std::size_t end = layer + 1 < layerStarts_.size() ? layerStarts_[layer + 1] : changes_.size();
        const std::uint8_t value = std::uint8_t(std::min<std::size_t>(layer, 254));
        const std::uint64_t values = 0x0101010101010101u * value;
        for (std::size_t i = layerStarts_[layer]; i < end; ++i) {
            std::uint8_t* base = &moves[std::size_t(changes_[i].word) * 64];
            // Eight rows at a time: the bytes of the rows whose bits are set take the value.
            for (int b = 0; b < 8; ++b) {
                const unsigned eight = unsigned(changes_[i].bits >> (8 * b)) & 0xFF;
                if (eight == 0) continue;
                std::uint64_t bytes;
                std::memcpy(&bytes, base + 8 * b, 8);
                const std::uint64_t mask = byteMasks[eight];
                bytes = (bytes & ~mask) | (values & mask);
                std::memcpy(base + 8 * b, &bytes, 8);
            }
        }
    }
    if (!transposed_) return moves;
    // Per velocity, the swapped map's columns (the map's rows) become rows again; rows past the map's last
    // one hold no state.
    std::vector<std::uint8_t> asMapLies(mask_.size() * 64, 255);
    const std::size_t plane = std::size_t(columns_) * std::size_t(words_) * 64;
    const std::size_t outPlane = std::size_t(outColumns_) * std::size_t(outWords_) * 64;
    for (int v = 0; v < velocities_; ++v) {
        transposeBytes(&moves[std::size_t(v) * plane], std::size_t(words_) * 64, std::size_t(columns_),
                       std::size_t(outColumns_), &asMapLies[std::size_t(v) * outPlane],
                       std::size_t(outWords_) * 64);
    }
    return asMapLies;
}

const std::vector<std::uint64_t>& WallBound::finiteStates() {
    while (nextLayer()) {
    }
    return transposed_ ? outReached_ : reached_;
}

FreeAxisReach reachAlongExactAxis(WallBound& toGoals, const CellBits& cells) {
    const std::size_t columns = cells.width;
    const std::size_t words = cells.words;
    const int speed = toGoals.exactSpeed();
    const std::vector<std::uint64_t>& ahead = toGoals.finiteStates();
    const std::vector<std::uint64_t> arrivals = withWords(int(words), [&](auto w) {
        return arrivalsFromRest<decltype(w)::value>(cells, toGoals.axis(), speed, toGoals.freeSpeed());
    });
    FreeAxisReach reach{speed, columns, words,
                        std::vector<std::uint64_t>(std::size_t(speed + 1) * columns * words)};
    auto at = [&](int v, std::size_t x) { return (std::size_t(v + speed) * columns + x) * words; };
    // From the largest distance down, each takes what the one above it holds.
    for (int d = speed; d >= 0; --d) {
        for (std::size_t x = 0; x < columns; ++x) {
            std::uint64_t* rows = &reach.rows[(std::size_t(d) * columns + x) * words];
            if (d < speed) std::copy_n(rows + columns * words, words, rows);
            for (const int v : {d, -d}) {
                for (std::size_t k = 0; k < words; ++k)
                    rows[k] |= ahead[at(v, x) + k] & arrivals[at(v, x) + k];
            }
        }
    }
    return reach;
}

void WallBound::setLimit(std::uint32_t limit) {
    const std::size_t wanted = std::size_t(limit) + 1;
    while (layerStarts_.size() < wanted && nextLayer()) {
    }
    const std::size_t target = std::min(wanted, layerStarts_.size());
    if (transposed_) swapLayers(target);
    const std::vector<Change>& changes = transposed_ ? outChanges_ : changes_;
    const std::vector<std::size_t>& starts = transposed_ ? outLayerStarts_ : layerStarts_;
    auto layerStart = [&](std::size_t layer) {
        return layer < starts.size() ? starts[layer] : changes.size();
    };
    // The layers are disjoint, so adding one and taking it away are the same flip.
    const std::size_t from = layerStart(std::min(applied_, target));
    const std::size_t to = layerStart(std::max(applied_, target));
    for (std::size_t i = from; i < to; ++i) mask_[changes[i].word] ^= changes[i].bits;
    applied_ = target;
}

template <int W>
[[gnu::always_inline]] inline void WallBound::touch(std::size_t target, const std::uint64_t* rows) {
    // Only rows the slot may still gain: most moves land where every bound is known already.
    if (done_[target]) return;
    const std::uint64_t* open = &open_[target * W];
    const std::uint64_t* reached = &reached_[target * W];
    std::uint64_t fresh[W];
    std::uint64_t any = 0;
    for (int k = 0; k < W; ++k) {
        fresh[k] = rows[k] & open[k] & ~reached[k];
        any |= fresh[k];
    }
    if (any == 0) return;
    if (!isPending_[target]) {
        isPending_[target] = 1;
        pendingSlots_.push_back(target);
    }
    std::uint64_t* into = &pending_[target * W];
    for (int k = 0; k < W; ++k) into[k] |= fresh[k];
}

// Columns exact: the states (x, y, v) from which one move lands on a state of the latest layer at
// (x + v', y', v'): |v - v'| <= 1 and |y - y'| <= freeSpeed_.
template <int W>
void WallBound::predecessorsByColumns(std::size_t changed, const std::vector<std::uint64_t>& source) {
    const int landed = int(changed / std::size_t(columns_)) - exactSpeed_;
    const int x = int(changed % std::size_t(columns_)) - landed;
    if (x < 0 || x >= columns_) return;
    std::uint64_t rows[W];
    std::copy_n(&source[changed * W], W, rows);
    const std::size_t landing = changed % std::size_t(columns_);
    if (reach_.empty() || fullReach_[landing]) {
        spreadRows<W>(rows, freeSpeed_);
    } else {
        // Each row as far as the reach of its cell allows: the rows that come from d rows away or more, for
        // each d while there are any.
        const std::uint64_t* reach = &reach_[landing * W];
        std::uint64_t active[W];
        for (int k = 0; k < W; ++k) rows[k] = active[k] = rows[k] & reach[k];
        forEachReachDistance<W>(active, reach, std::size_t(columns_) * W, freeSpeed_,
                                [&](int d, const std::uint64_t* from) {
                                    std::uint64_t moved[W];
                                    for (const int direction : {d, -d}) {
                                        detail::shiftRows<W>(from, direction, moved);
                                        for (int k = 0; k < W; ++k) rows[k] |= moved[k];
                                    }
                                });
    }
    for (int v = std::max(landed - 1, -exactSpeed_); v <= std::min(landed + 1, exactSpeed_); ++v) {
        touch<W>(slot(v, std::size_t(x)), rows);
    }
}

template <int W>
void WallBound::predecessorsOf(const std::vector<std::size_t>& slots,
                               const std::vector<std::uint64_t>& source) {
    for (const std::size_t s : slots) predecessorsByColumns<W>(s, source);
}

template <int W>
bool WallBound::takePending(std::vector<std::size_t>& slots) {
    slots.clear();
    for (const std::size_t s : pendingSlots_) {
        isPending_[s] = 0;
        bool any = false;
        std::uint64_t missing = 0;
        for (int k = 0; k < W; ++k) {
            const std::size_t at = s * W + std::size_t(k);
            const std::uint64_t fresh = pending_[at];
            pending_[at] = 0;
            reached_[at] |= fresh;
            missing |= open_[at] & ~reached_[at];
            if (fresh == 0) continue;
            latest_[at] |= fresh;
            if (!source_.empty()) source_[at] = fresh;
            changes_.push_back({std::uint32_t(at), fresh});
            any = true;
        }
        if (missing == 0) done_[s] = 1;
        if (any) slots.push_back(s);
    }
    pendingSlots_.clear();
    return !slots.empty();
}

template <int W>
void WallBound::maskLatest(const std::vector<std::size_t>& slots, bool counted,
                           std::vector<std::uint64_t>& source) {
    for (const std::size_t s : slots) {
        const std::uint64_t* cells = &counted_[s % std::size_t(columns_) * W];
        for (int k = 0; k < W; ++k) {
            source[s * W + k] = latest_[s * W + k] & (counted ? cells[k] : ~cells[k]);
        }
    }
}

// A free move adds no move, so the states from which one lands on the latest layer join it: first those of
// the whole layer, then those of what each step adds, until a step adds nothing.
template <int W>
void WallBound::closeOverFreeMoves() {
    fresh_.assign(changedSlots_.begin(), changedSlots_.end());
    maskLatest<W>(fresh_, false, source_);
    for (;;) {
        predecessorsOf<W>(fresh_, source_);
        for (const std::size_t s : fresh_) std::fill_n(&source_[s * W], W, 0);
        // takePending() leaves each slot's new rows in source_; only their free landings lead on.
        if (!takePending<W>(added_)) return;
        for (const std::size_t s : added_) {
            const std::uint64_t* cells = &counted_[s % std::size_t(columns_) * W];
            for (int k = 0; k < W; ++k) source_[s * W + k] &= ~cells[k];
            if (!inLayer_[s]) {
                inLayer_[s] = 1;
                changedSlots_.push_back(s);
            }
        }
        fresh_.swap(added_);
    }
}

bool WallBound::nextLayer() {
    if (complete_) return false;
    return withWords(words_, [&](auto w) { return nextLayerOf<decltype(w)::value>(); });
}

template <int W>
bool WallBound::nextLayerOf() {
    if (counted_.empty()) {
        predecessorsOf<W>(changedSlots_, latest_);
    } else {
        // Only the landings that count lead to the next layer; the free ones led into this one.
        maskLatest<W>(changedSlots_, true, source_);
        predecessorsOf<W>(changedSlots_, source_);
        for (const std::size_t s : changedSlots_) std::fill_n(&source_[s * W], W, 0);
    }
    for (const std::size_t s : changedSlots_) {
        std::fill_n(&latest_[s * W], W, 0);
        inLayer_[s] = 0;
    }
    const std::size_t layerStart = changes_.size();
    if (!takePending<W>(changedSlots_)) {
        markComplete();
        return false;
    }
    for (const std::size_t s : changedSlots_) inLayer_[s] = 1;
    if (!source_.empty()) {
        for (const std::size_t s : changedSlots_) std::fill_n(&source_[s * W], W, 0);
    }
    layerStarts_.push_back(layerStart);
    if (!counted_.empty()) closeOverFreeMoves<W>();
    return true;
}

}  // namespace trovanka
