#include "search/BitTranspose.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trovanka {

void transpose64(std::uint64_t bits[64]) {
    // Swaps the off-diagonal halves of ever smaller blocks: 32 x 32, then 16 x 16 in each, down to single
    // bits.
    std::uint64_t mask = 0x00000000FFFFFFFFu;
    for (int j = 32; j != 0; j >>= 1, mask ^= mask << j) {
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const std::uint64_t t = ((bits[k] >> j) ^ bits[k | j]) & mask;
            bits[k] ^= t << j;
            bits[k | j] ^= t;
        }
    }
}

void transposeBits(const std::uint64_t* from, std::size_t columns, std::size_t words, std::size_t rows,
                   std::uint64_t* into, std::size_t intoWords) {
    std::uint64_t block[64];
    for (std::size_t bx = 0; bx * 64 < columns; ++bx) {
        const std::size_t width = std::min<std::size_t>(64, columns - bx * 64);
        for (std::size_t by = 0; by < words; ++by) {
            for (std::size_t i = 0; i < 64; ++i) block[i] = i < width ? from[(bx * 64 + i) * words + by] : 0;
            transpose64(block);
            const std::size_t height = std::min<std::size_t>(64, rows - by * 64);
            for (std::size_t j = 0; j < height; ++j) into[(by * 64 + j) * intoWords + bx] = block[j];
        }
    }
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

}  // namespace trovanka
