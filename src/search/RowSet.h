// A column's rows as a bit set, W words of 64 rows, and the word operations the search moves them with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace trovanka::detail {

// A set of rows of one column (bit i: row i + 1), W words long.
template <std::size_t W>
using RowSet = std::array<std::uint64_t, W>;

template <std::size_t W>
bool isEmpty(const RowSet<W>& a) {
    std::uint64_t any = 0;
    for (std::size_t i = 0; i < W; ++i) any |= a[i];
    return any == 0;
}

template <std::size_t W>
RowSet<W> operator&(const RowSet<W>& a, const RowSet<W>& b) {
    RowSet<W> c;
    for (std::size_t i = 0; i < W; ++i) c[i] = a[i] & b[i];
    return c;
}

template <std::size_t W>
RowSet<W> without(const RowSet<W>& a, const RowSet<W>& b) {
    RowSet<W> c;
    for (std::size_t i = 0; i < W; ++i) c[i] = a[i] & ~b[i];
    return c;
}

template <std::size_t W>
void addTo(RowSet<W>& a, const RowSet<W>& b) {
    for (std::size_t i = 0; i < W; ++i) a[i] |= b[i];
}

// Counted by halves, quarters, ...: without a population-count instruction in the baseline instruction set,
// the builtin would call a library routine.
inline std::uint64_t countBits(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return (x * 0x0101010101010101ULL) >> 56;
}

template <std::size_t W>
std::uint64_t countBits(const RowSet<W>& a) {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < W; ++i) n += countBits(a[i]);
    return n;
}

// The lowest row in a non-empty set, from 0.
template <std::size_t W>
int lowestBit(const RowSet<W>& a) {
    for (std::size_t i = 0; i < W; ++i) {
        if (a[i] != 0) return int(i * 64) + __builtin_ctzll(a[i]);
    }
    return -1;
}

template <std::size_t W>
bool hasBit(const RowSet<W>& a, int bit) {
    return (a[std::size_t(bit) / 64] >> (bit % 64)) & 1;
}

template <std::size_t W>
void setBit(RowSet<W>& a, int bit) {
    a[std::size_t(bit) / 64] |= std::uint64_t(1) << (bit % 64);
}

// The W words of rows at `rows` moved by `o` (|o| < 64) into `out`: downward on the map for o > 0. Rows moved
// off either end are lost. Always inlined: with W and often `o` known, the loops fold into a few shifts.
template <std::size_t W>
[[gnu::always_inline]] inline void shiftRows(const std::uint64_t* rows, int o, std::uint64_t* out) {
    if (o > 0) {
        for (std::size_t i = 0; i < W; ++i) out[i] = (rows[i] << o) | (i > 0 ? rows[i - 1] >> (64 - o) : 0);
    } else if (o < 0) {
        const int u = -o;
        for (std::size_t i = 0; i < W; ++i)
            out[i] = (rows[i] >> u) | (i + 1 < W ? rows[i + 1] << (64 - u) : 0);
    } else {
        for (std::size_t i = 0; i < W; ++i) out[i] = rows[i];
    }
}

// Every row of `a` moved by `o` (|o| < 64), as shiftRows().
template <std::size_t W>
[[gnu::always_inline]] inline RowSet<W> shifted(const RowSet<W>& a, int o) {
    RowSet<W> c;
    shiftRows<W>(a.data(), o, c.data());
    return c;
}

}  // namespace trovanka::detail
