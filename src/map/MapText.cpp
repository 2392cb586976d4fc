#include "map/MapText.h"

#include <algorithm>
#include <cstring>

namespace trovanka {

std::span<const std::uint8_t> MapText::peek() {
    if (!chunk_.empty() || lastChunk_) return chunk_;
    const std::span<const std::uint8_t> bytes = file_.read();
    if (bytes.empty()) {
        lastChunk_ = true;
        return chunk_;
    }
    // Nothing after a byte 26 is map data, so no later chunk is read.
    if (const void* end = std::memchr(bytes.data(), kEndOfData, bytes.size())) {
        lastChunk_ = true;
        chunk_ = bytes.first(std::size_t(static_cast<const std::uint8_t*>(end) - bytes.data()));
    } else {
        chunk_ = bytes;
    }
    return chunk_;
}

void MapText::readLine(std::string& text, std::size_t keep) {
    text.clear();
    for (;;) {
        const std::span<const std::uint8_t> bytes = peek();
        if (bytes.empty()) return;
        const void* lf = std::memchr(bytes.data(), kLF, bytes.size());
        const std::size_t length =
            lf ? std::size_t(static_cast<const std::uint8_t*>(lf) - bytes.data()) : bytes.size();
        // A CR before the LF and a lone CR alike are no part of the text.
        for (std::size_t i = 0; i < length && text.size() < keep;) {
            const void* cr = std::memchr(bytes.data() + i, kCR, length - i);
            const std::size_t stop =
                cr ? std::size_t(static_cast<const std::uint8_t*>(cr) - bytes.data()) : length;
            const std::size_t take = std::min(stop - i, keep - text.size());
            text.append(reinterpret_cast<const char*>(bytes.data() + i), take);
            i = stop + 1;
        }
        consume(lf ? length + 1 : length);
        if (lf) return;
    }
}

}  // namespace trovanka
