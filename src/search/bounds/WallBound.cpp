#include "search/bounds/WallBound.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "search/Axis.h"
#include "search/BitTranspose.h"
#include "search/CellBits.h"
#include "search/RowSet.h"
#include "search/Tuning.h"
#include "search/bounds/RelaxedCar.h"

namespace trovanka {

using detail::canHold;
using detail::forEachReachDistance;
using detail::heldOn;
using detail::spreadRows;
using detail::withWords;

WallBound::WallBound(const CellBits& cells, ExactAxis axis, int exactSpeed, int freeSpeed,
                     const std::vector<std::uint64_t>* counted, const FreeAxisReach* reach)
    : axis_(axis),
      exactSpeed_(exactSpeed),
      freeSpeed_(freeSpeed),
      spread_(freeSpeed),
      layout_{axis == ExactAxis::Rows, 2 * exactSpeed + 1, int(cells.width), int(cells.words)} {
    // Exact along the rows is exact along the columns of the map with its columns and rows swapped: the
    // moves along the free axis then stay within a column's words, where a shift moves all rows at once.
    const CellBits swapped = layout_.transposed ? transposed(cells) : CellBits{};
    const CellBits& grid = layout_.transposed ? swapped : cells;
    layout_.columns = int(grid.width);
    layout_.words = int(grid.words);
    assert(layout_.words <= 4 && layout_.outWords <= 4 && exactSpeed_ < 64 && freeSpeed_ < 64);
    const std::size_t w = std::size_t(layout_.words);
    const std::size_t slots = std::size_t(layout_.velocities) * std::size_t(layout_.columns);
    reached_.resize(slots * w);
    latest_.resize(reached_.size());
    pending_.resize(reached_.size());
    mask_.resize(std::size_t(layout_.velocities) * std::size_t(layout_.outColumns) *
                 std::size_t(layout_.outWords));
    ones_.assign(std::size_t(layout_.outWords), ~std::uint64_t(0));
    slots_.isPending.resize(slots);
    done_.resize(slots);
    closure_.inLayer.resize(slots);
    if (counted) {
        if (layout_.transposed) {
            free_.counted.resize(grid.open.size());
            transposeBits(counted->data(), cells.width, cells.words, cells.height, free_.counted.data(), w);
        } else {
            free_.counted = *counted;
        }
        source_.resize(reached_.size());
    }
    const int height = int(grid.height);
    if (reach) {
        assert(reach->speed == freeSpeed_ && reach->columns == cells.width && reach->words == cells.words);
        if (layout_.transposed) {
            const std::size_t plane = std::size_t(layout_.columns) * w;
            free_.reach.resize(std::size_t(freeSpeed_ + 1) * plane);
            for (int d = 0; d <= freeSpeed_; ++d) {
                transposeBits(reach->atLeast(d, 0), cells.width, cells.words, cells.height,
                              &free_.reach[std::size_t(d) * plane], w);
            }
        } else {
            free_.reach = reach->rows;
        }
        free_.fullReach.resize(std::size_t(layout_.columns));
        for (std::size_t x = 0; x < std::size_t(layout_.columns); ++x) {
            const std::uint64_t* full =
                &free_.reach[(std::size_t(freeSpeed_) * std::size_t(layout_.columns) + x) * w];
            bool all = true;
            for (std::size_t k = 0; k < w; ++k) all = all && (grid.open[x * w + k] & ~full[k]) == 0;
            free_.fullReach[x] = all;
        }
    }
    const std::vector<std::uint64_t>& goals = grid.goals;
    // A state stands on a cell that is neither "X" nor a goal (a real route ends on its first goal).
    std::vector<std::uint64_t> stand(goals.size());
    for (std::size_t i = 0; i < stand.size(); ++i) stand[i] = grid.open[i] & ~goals[i];
    // No real state breaks canHold(), so the relaxed car may keep to it too: every real route still maps to a
    // relaxed one.
    open_ = heldOn(stand, ExactAxis::Columns, exactSpeed_, std::size_t(layout_.columns), height, w);
    // The first layer: a goal cell needs no more moves, at every velocity.
    layers_.starts.push_back(0);
    for (int v = -exactSpeed_; v <= exactSpeed_; ++v) {
        for (std::size_t x = 0; x < std::size_t(layout_.columns); ++x) {
            const std::size_t s = slot(v, x);
            bool any = false;
            for (std::size_t k = 0; k < w; ++k) {
                const std::uint64_t bits = goals[x * w + k];
                if (bits == 0) continue;
                const std::size_t at = s * w + k;
                reached_[at] = latest_[at] = bits;
                layers_.changes.push_back({std::uint32_t(at), bits});
                any = true;
            }
            if (any) {
                slots_.changed.push_back(s);
                closure_.inLayer[s] = 1;
            }
        }
    }
    if (slots_.changed.empty()) {
        markComplete();
        return;
    }
    if (!free_.counted.empty())
        withWords(layout_.words, [&](auto w) { closeOverFreeMoves<decltype(w)::value>(); });
}

void WallBound::markComplete() {
    complete_ = true;
    if (!layout_.transposed) return;
    // Per velocity, the swapped map's columns (the map's rows) become rows again.
    outReached_.resize(mask_.size());
    const std::size_t plane = std::size_t(layout_.columns) * std::size_t(layout_.words);
    const std::size_t outPlane = std::size_t(layout_.outColumns) * std::size_t(layout_.outWords);
    for (int v = 0; v < layout_.velocities; ++v) {
        transposeBits(&reached_[std::size_t(v) * plane], std::size_t(layout_.columns),
                      std::size_t(layout_.words), std::size_t(layout_.outColumns),
                      &outReached_[std::size_t(v) * outPlane], std::size_t(layout_.outWords));
    }
}

void WallBound::swapLayers(std::size_t layers) {
    while (layers_.outStarts.size() < layers) {
        const std::size_t layer = layers_.outStarts.size();
        layers_.outStarts.push_back(layers_.outChanges.size());
        swapLayer(layers_.starts[layer],
                  layer + 1 < layers_.starts.size() ? layers_.starts[layer + 1] : layers_.changes.size());
    }
}

void WallBound::swapLayer(std::size_t from, std::size_t to) {
    // The layer's words gathered into blocks of 64 columns by one word of rows. A block with few rows has
    // them moved one by one; a fuller one is transposed whole, which costs as much as some hundred rows.
    const std::size_t w = std::size_t(layout_.words);
    const std::size_t columnBlocks = (std::size_t(layout_.columns) + 63) / 64;
    if (swap_.blocks.empty()) {
        swap_.blocks.resize(std::size_t(layout_.velocities) * columnBlocks * w * 64);
        swap_.blockWords.resize(swap_.blocks.size() / 64);
        swap_.blockRows.resize(swap_.blockWords.size());
    }
    for (std::size_t c = from; c < to; ++c) {
        const Change& change = layers_.changes[c];
        const std::size_t word = change.word;
        const std::size_t s = word / w;
        const std::size_t velocity = s / std::size_t(layout_.columns);
        const std::size_t column = s % std::size_t(layout_.columns);
        const std::size_t block = (velocity * columnBlocks + column / 64) * w + word % w;
        if (swap_.blockWords[block] == 0) swap_.usedBlocks.push_back(block);
        swap_.blockWords[block] |= std::uint64_t(1) << (column % 64);
        swap_.blockRows[block] += detail::countBits(change.bits);
        swap_.blocks[block * 64 + column % 64] |= change.bits;
    }
    for (const std::size_t block : swap_.usedBlocks) {
        std::uint64_t* bits = &swap_.blocks[block * 64];
        // The block's columns are 64 rows of the map, its word of rows 64 columns of the map.
        const std::size_t columnWord = block % w;
        const std::size_t rowWord = block / w % columnBlocks;
        const std::size_t velocity = block / w / columnBlocks;
        std::uint64_t swapped[64];
        std::uint64_t filled = 0;  // the words of `swapped` that hold rows
        if (swap_.blockRows[block] <= detail::kFewRowsToTranspose) {
            for (std::uint64_t words = swap_.blockWords[block]; words != 0; words &= words - 1) {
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
                (velocity * std::size_t(layout_.outColumns) + column) * std::size_t(layout_.outWords) +
                rowWord;
            layers_.outChanges.push_back({std::uint32_t(at), swapped[i]});
        }
        swap_.blockWords[block] = 0;
        swap_.blockRows[block] = 0;
    }
    swap_.usedBlocks.clear();
}

std::uint32_t WallBound::fromRest(int column, int row) {
    const int along = layout_.transposed ? row : column;
    const int across = layout_.transposed ? column : row;
    const std::size_t at =
        slot(0, std::size_t(along - 1)) * std::size_t(layout_.words) + std::size_t(across - 1) / 64;
    const std::uint64_t bit = std::uint64_t(1) << ((across - 1) % 64);
    while (!(reached_[at] & bit)) {
        if (!nextLayer()) return kUnreachable;
    }
    for (std::size_t i = layers_.changes.size(); i-- > 0;) {
        if (layers_.changes[i].word == at && (layers_.changes[i].bits & bit)) {
            const auto layer = std::upper_bound(layers_.starts.begin(), layers_.starts.end(), i);
            return std::uint32_t(layer - layers_.starts.begin() - 1);
        }
    }
    return kUnreachable;
}

ZeroedVector<std::uint8_t> WallBound::saturatedMoves() {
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
    layers_.changes.reserve(64 * reached_.size());
    while (nextLayer()) {
    }
    ZeroedVector<std::uint8_t> moves(reached_.size() * 64, 255);
    for (std::size_t layer = 0; layer < layers_.starts.size(); ++layer) {
        const std::size_t end =
            layer + 1 < layers_.starts.size() ? layers_.starts[layer + 1] : layers_.changes.size();
        const std::uint8_t value = std::uint8_t(std::min<std::size_t>(layer, 254));
        const std::uint64_t values = 0x0101010101010101u * value;
        for (std::size_t i = layers_.starts[layer]; i < end; ++i) {
            std::uint8_t* base = &moves[std::size_t(layers_.changes[i].word) * 64];
            // Eight rows at a time: the bytes of the rows whose bits are set take the value.
            for (int b = 0; b < 8; ++b) {
                const unsigned eight = unsigned(layers_.changes[i].bits >> (8 * b)) & 0xFF;
                if (eight == 0) continue;
                std::uint64_t bytes;
                std::memcpy(&bytes, base + 8 * b, 8);
                const std::uint64_t mask = byteMasks[eight];
                bytes = (bytes & ~mask) | (values & mask);
                std::memcpy(base + 8 * b, &bytes, 8);
            }
        }
    }
    if (!layout_.transposed) return moves;
    // Per velocity, the swapped map's columns (the map's rows) become rows again; rows past the map's last
    // one hold no state.
    ZeroedVector<std::uint8_t> asMapLies(mask_.size() * 64, 255);
    const std::size_t plane = std::size_t(layout_.columns) * std::size_t(layout_.words) * 64;
    const std::size_t outPlane = std::size_t(layout_.outColumns) * std::size_t(layout_.outWords) * 64;
    for (int v = 0; v < layout_.velocities; ++v) {
        transposeBytes(&moves[std::size_t(v) * plane], std::size_t(layout_.words) * 64,
                       std::size_t(layout_.columns), std::size_t(layout_.outColumns),
                       &asMapLies[std::size_t(v) * outPlane], std::size_t(layout_.outWords) * 64);
    }
    return asMapLies;
}

const WallBound::Words& WallBound::finiteStates() {
    while (nextLayer()) {
    }
    return layout_.transposed ? outReached_ : reached_;
}

void WallBound::setLimit(std::uint32_t limit) {
    const std::size_t wanted = std::size_t(limit) + 1;
    while (layers_.starts.size() < wanted && nextLayer()) {
    }
    const std::size_t target = std::min(wanted, layers_.starts.size());
    if (layout_.transposed) swapLayers(target);
    const std::vector<Change>& changes = layout_.transposed ? layers_.outChanges : layers_.changes;
    const std::vector<std::size_t>& starts = layout_.transposed ? layers_.outStarts : layers_.starts;
    auto layerStart = [&](std::size_t layer) {
        return layer < starts.size() ? starts[layer] : changes.size();
    };
    // The layers are disjoint, so adding one and taking it away are the same flip.
    const std::size_t from = layerStart(std::min(layers_.applied, target));
    const std::size_t to = layerStart(std::max(layers_.applied, target));
    for (std::size_t i = from; i < to; ++i) mask_[changes[i].word] ^= changes[i].bits;
    layers_.applied = target;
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
    if (!slots_.isPending[target]) {
        slots_.isPending[target] = 1;
        slots_.pending.push_back(target);
    }
    std::uint64_t* into = &pending_[target * W];
    for (int k = 0; k < W; ++k) into[k] |= fresh[k];
}

// Columns exact: the states (x, y, v) from which one move lands on a state of the latest layer at
// (x + v', y', v'): |v - v'| <= 1 and |y - y'| <= freeSpeed_.
template <int W>
void WallBound::predecessorsByColumns(std::size_t changed, const Words& source) {
    const int landed = int(changed / std::size_t(layout_.columns)) - exactSpeed_;
    const int x = int(changed % std::size_t(layout_.columns)) - landed;
    if (x < 0 || x >= layout_.columns) return;
    std::uint64_t rows[W];
    std::copy_n(&source[changed * W], W, rows);
    const std::size_t landing = changed % std::size_t(layout_.columns);
    if (free_.reach.empty() || free_.fullReach[landing]) {
        spreadRows<W>(rows, spread_);
    } else {
        // Each row as far as the reach of its cell allows: the rows that come from d rows away or more, for
        // each d while there are any.
        const std::uint64_t* reach = &free_.reach[landing * W];
        std::uint64_t active[W];
        for (int k = 0; k < W; ++k) rows[k] = active[k] = rows[k] & reach[k];
        forEachReachDistance<W>(active, reach, std::size_t(layout_.columns) * W, freeSpeed_,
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
void WallBound::predecessorsOf(const std::vector<std::size_t>& slots, const Words& source) {
    for (const std::size_t s : slots) predecessorsByColumns<W>(s, source);
}

template <int W>
bool WallBound::takePending(std::vector<std::size_t>& slots) {
    slots.clear();
    for (const std::size_t s : slots_.pending) {
        slots_.isPending[s] = 0;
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
            layers_.changes.push_back({std::uint32_t(at), fresh});
            any = true;
        }
        if (missing == 0) done_[s] = 1;
        if (any) slots.push_back(s);
    }
    slots_.pending.clear();
    return !slots.empty();
}

template <int W>
void WallBound::maskLatest(const std::vector<std::size_t>& slots, bool counted, Words& source) {
    for (const std::size_t s : slots) {
        const std::uint64_t* cells = &free_.counted[s % std::size_t(layout_.columns) * W];
        for (int k = 0; k < W; ++k) {
            source[s * W + k] = latest_[s * W + k] & (counted ? cells[k] : ~cells[k]);
        }
    }
}

// A free move adds no move, so the states from which one lands on the latest layer join it: first those of
// the whole layer, then those of what each step adds, until a step adds nothing.
template <int W>
void WallBound::closeOverFreeMoves() {
    closure_.fresh.assign(slots_.changed.begin(), slots_.changed.end());
    maskLatest<W>(closure_.fresh, false, source_);
    for (;;) {
        predecessorsOf<W>(closure_.fresh, source_);
        for (const std::size_t s : closure_.fresh) std::fill_n(&source_[s * W], W, 0);
        // takePending() leaves each slot's new rows in source_; only their free landings lead on.
        if (!takePending<W>(closure_.added)) return;
        for (const std::size_t s : closure_.added) {
            const std::uint64_t* cells = &free_.counted[s % std::size_t(layout_.columns) * W];
            for (int k = 0; k < W; ++k) source_[s * W + k] &= ~cells[k];
            if (!closure_.inLayer[s]) {
                closure_.inLayer[s] = 1;
                slots_.changed.push_back(s);
            }
        }
        closure_.fresh.swap(closure_.added);
    }
}

bool WallBound::nextLayer() {
    if (complete_) return false;
    return withWords(layout_.words, [&](auto w) { return nextLayerOf<decltype(w)::value>(); });
}

template <int W>
bool WallBound::nextLayerOf() {
    if (free_.counted.empty()) {
        predecessorsOf<W>(slots_.changed, latest_);
    } else {
        // Only the landings that count lead to the next layer; the free ones led into this one.
        maskLatest<W>(slots_.changed, true, source_);
        predecessorsOf<W>(slots_.changed, source_);
        for (const std::size_t s : slots_.changed) std::fill_n(&source_[s * W], W, 0);
    }
    for (const std::size_t s : slots_.changed) {
        std::fill_n(&latest_[s * W], W, 0);
        closure_.inLayer[s] = 0;
    }
    const std::size_t layerStart = layers_.changes.size();
    if (!takePending<W>(slots_.changed)) {
        markComplete();
        return false;
    }
    for (const std::size_t s : slots_.changed) closure_.inLayer[s] = 1;
    if (!source_.empty()) {
        for (const std::size_t s : slots_.changed) std::fill_n(&source_[s * W], W, 0);
    }
    layers_.starts.push_back(layerStart);
    if (!free_.counted.empty()) closeOverFreeMoves<W>();
    return true;
}

}  // namespace trovanka
