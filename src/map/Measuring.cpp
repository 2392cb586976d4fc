#include "map/Measuring.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace trovanka {

namespace {

// The LF bytes of `bytes`. Counting in blocks of 255 into one byte lets the compiler count 16 or 32 bytes
// at a time, several times as fast as std::count.
std::int64_t countLineFeeds(std::span<const std::uint8_t> bytes) {
    std::int64_t total = 0;
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const std::size_t block = std::min<std::size_t>(left, 255);
        std::uint8_t count = 0;
        for (std::size_t i = 0; i < block; ++i) count = std::uint8_t(count + (p[i] == kLF));
        total += count;
        p += block;
        left -= block;
    }
    return total;
}

}  // namespace

void measureHeight(MapText& text, std::int64_t& vyska, std::int64_t limit) {
    // Every LF ends a line (a CR LF holds one too); bytes after the last LF are one more line.
    std::int64_t breaks = 0;
    vyska = 1;
    for (;;) {
        const std::span<const std::uint8_t> bytes = text.peek();
        if (bytes.empty()) return;
        breaks += countLineFeeds(bytes);
        const bool openLine = bytes.back() != kLF;
        vyska = std::max<std::int64_t>(1, breaks + (openLine ? 1 : 0));
        // A whole chunk is counted at once, so the count may have gone far past the limit here.
        if (vyska > limit) {
            vyska = limit + 1;
            return;
        }
        text.consume(bytes.size());
    }
}

void measureWidth(MapText& text, std::int64_t& sirka, std::int64_t limit) {
    std::int64_t counted = 0;
    sirka = 1;
    for (;;) {
        const std::span<const std::uint8_t> bytes = text.peek();
        if (bytes.empty()) return;
        std::size_t length = bytes.size();
        if (const void* cr = std::memchr(bytes.data(), kCR, length))
            length = std::size_t(static_cast<const std::uint8_t*>(cr) - bytes.data());
        if (const void* lf = std::memchr(bytes.data(), kLF, length))
            length = std::size_t(static_cast<const std::uint8_t*>(lf) - bytes.data());
        counted += std::int64_t(length);
        sirka = std::max<std::int64_t>(1, counted);
        if (sirka > limit) {
            sirka = limit + 1;
            return;
        }
        if (length < bytes.size()) return;
        text.consume(length);
    }
}

std::int32_t storedSize(std::int64_t count) {
    return std::int32_t(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace trovanka
