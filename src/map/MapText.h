// The text rules of a map file: which bytes are map data and what a line is. The map data ends at the
// first byte 26 or at the end of the file; LF and CR LF end a line, and every other CR is left out of
// the line's text. Bytes are taken as they are, without any conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/TextFile.h"

namespace trovanka {

inline constexpr std::uint8_t kEndOfData = 26;  // Ctrl-Z
inline constexpr std::uint8_t kLF = '\n';
inline constexpr std::uint8_t kCR = '\r';

class MapText {
  public:
    // Reads the map data of `file`, which must be open at its first byte.
    explicit MapText(TextFile& file) : file_(file) {}

    // The next bytes of map data, not consumed yet; empty only at the end of the map data.
    // A failed read throws EInOutError.
    std::span<const std::uint8_t> peek();
    // Consumes the first `count` bytes of what peek() gave.
    void consume(std::size_t count) { chunk_ = chunk_.subspan(count); }
    // True once no byte of map data is left.
    bool atEnd() { return peek().empty(); }

    // Reads the next line and its break into `text`, keeping at most `keep` bytes of its text; the rest
    // of a longer line is skipped. At the end of the map data the text is empty and nothing is consumed.
    void readLine(std::string& text, std::size_t keep);

  private:
    TextFile& file_;
    std::span<const std::uint8_t> chunk_;
    bool lastChunk_ = false;  // no map data follows chunk_
};

}  // namespace trovanka
