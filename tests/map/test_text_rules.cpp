// The text rules of a map file, as lines and measured sizes and as the grid a load fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapTestSupport.h"
#include "map/MapText.h"
#include "map/Measuring.h"

namespace trovanka::testing {
namespace {

using namespace std::string_literals;

// Runs one table of file contents through two routes: directly through TextFile and MapText, for
// the lines and both measured sizes, and through a whole load, for the grid. Each case lists its
// lines uncut, while `sirka` comes from the first line alone, so the grid may hold less of a line
// than the table shows.
struct TextCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    int sirka;
    int vyska;
};

// Failures name the case.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

// Stands before the table because globals of one file are initialised in order. Its 600 characters
// exceed the 255 limit, which is allowed in any line but the first.
const std::string kLongLine(600, 'X');

// Lines and width treat a lone CR differently: "ab\rcd" reads as the line "abcd", but the width
// stops at the CR with 2. Byte 26 ends the data, and both sizes are at least 1. Literals are split
// after \x1A because the hex escape would swallow a following "ab"; the s suffix keeps the text
// after a zero byte.
const TextCase kTextCases[] = {
    {"EmptyFile", "", {""}, 1, 1},
    {"CtrlZFirst",
     "\x1A"
     "ab\r\n",
     {""},
     1,
     1},
    {"OneLineNoBreak", "abc", {"abc"}, 3, 1},
    {"OneLineCrLf", "abc\r\n", {"abc"}, 3, 1},
    {"EmptySecondLine", "abc\r\n\r\n", {"abc", ""}, 3, 2},
    {"LfOnly", "ab\ncd\nef\n", {"ab", "cd", "ef"}, 2, 3},
    {"LoneCrInLine", "ab\rcd\r\n", {"abcd"}, 2, 1},
    {"LoneCrLast", "ab\r", {"ab"}, 2, 1},
    {"CrCrLf", "ab\r\r\ncd", {"ab", "cd"}, 2, 2},
    {"EmptyFirstLine", "\r\nab\r\n", {"", "ab"}, 1, 2},
    {"OnlyLf", "\n", {""}, 1, 1},
    {"OnlyCr", "\r", {""}, 1, 1},
    {"MixedBreaks", "a\nbc\r\n", {"a", "bc"}, 1, 2},
    {"CtrlZStartsThirdLine",
     "ab\r\ncd\r\n\x1A"
     "ef\r\n",
     {"ab", "cd"},
     2,
     2},
    {"CtrlZInFirstLine",
     "ab\x1A"
     "cd\r\nef\r\n",
     {"ab"},
     2,
     1},
    {"CtrlZAfterBreak", "ab\n\x1A", {"ab"}, 2, 1},
    {"CrBeforeCtrlZ", "ab\r\x1A", {"ab"}, 2, 1},
    {"ByteZero", "a\0b\r\n"s, {"a\0b"s}, 3, 1},
    {"ByteOrderMark", "\xEF\xBB\xBFS.\r\n", {"\xEF\xBB\xBFS."}, 5, 1},
    {"LongSecondLine", "ab\r\n" + kLongLine + "\r\n", {"ab", kLongLine}, 2, 2},
    {"LowerCase", "csx\r\nSCX", {"csx", "SCX"}, 3, 2},
};

class TextRules : public ::testing::TestWithParam<TextCase> {};

// Every line of the map data, read as the height pass reads them.
std::vector<std::string> allLines(MapText& text) {
    std::vector<std::string> lines;
    std::string line;
    // Reading before asking for the end gives an empty file its one empty line, and a final break
    // adds none.
    do {
        text.readLine(line, SIZE_MAX);
        lines.push_back(line);
    } while (!text.atEnd());
    return lines;
}

TEST_P(TextRules, LinesAndSizesAtAnyReadSize) {
    const TextCase& c = GetParam();
    // Reads of one and two bytes put every CR, LF and byte 26 at the edge of a read.
    for (const std::size_t chunk : {std::size_t(1), std::size_t(2), TextFile::kBufferSize}) {
        SCOPED_TRACE("read size " + std::to_string(chunk));
        MemoryFiles files(chunk);
        files.add("mapa", c.bytes);
        TextFile file(files);
        ASSERT_EQ(file.open("mapa"), 0);
        MapText lines(file);
        EXPECT_EQ(allLines(lines), c.lines);

        std::int64_t vyska = 0;
        // Each measurement opens the file again, since the pass before has used up the data;
        // MemoryFiles starts every open at position 0.
        ASSERT_EQ(file.open("mapa"), 0);
        MapText height(file);
        measureHeight(height, vyska);
        EXPECT_EQ(vyska, c.vyska);

        std::int64_t sirka = 0;
        ASSERT_EQ(file.open("mapa"), 0);
        MapText width(file);
        measureWidth(width, sirka);
        EXPECT_EQ(sirka, c.sirka);
    }
}

TEST_P(TextRules, LoadFillsGridWithFirstSirkaCharactersOfEachLine) {
    const TextCase& c = GetParam();
    MemoryFiles files(3);
    files.add("mapa", c.bytes);
    WindowState window;
    ASSERT_EQ(window.load("mapa", files).outcome, LoadOutcome::Painted);
    EXPECT_EQ(window.sirka, c.sirka);
    EXPECT_EQ(window.vyska, c.vyska);
    ASSERT_EQ(window.pole.sirka(), c.sirka);
    ASSERT_EQ(window.pole.vyska(), c.vyska);
    for (int row = 1; row <= c.vyska; ++row) {
        std::string expected = c.lines[std::size_t(row) - 1];
        // Cuts and pads alike: with `sirka` 2 "abcd" becomes "ab", and with 3 an empty line
        // becomes three kNoMeaning characters.
        expected.resize(std::size_t(c.sirka), char(kNoMeaning));
        EXPECT_EQ(gridRow(window.pole, row), expected) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Map, TextRules, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MapText, KeepsOnlyTheStartOfALongLineAndGoesOnAtTheNextLine) {
    MemoryFiles files(7);
    files.add("mapa", "ab" + kLongLine + "\r\nxy\rz");
    TextFile file(files);
    ASSERT_EQ(file.open("mapa"), 0);
    MapText text(file);
    std::string line;
    // The limit of 3 shortens what is kept, not what is consumed, so the next call starts at "xy".
    // The dropped CR does not use up a place there.
    text.readLine(line, 3);
    EXPECT_EQ(line, "abX");
    text.readLine(line, 3);
    EXPECT_EQ(line, "xyz");
    EXPECT_TRUE(text.atEnd());
    // At the end of the data every further line is empty.
    text.readLine(line, 3);
    EXPECT_EQ(line, "");
}

TEST(Measuring, StoredSizeStopsAtTheTopOfThe32BitRange) {
    EXPECT_EQ(storedSize(256), 256);
    EXPECT_EQ(storedSize(INT32_MAX), INT32_MAX);
    // 3 << 30 is 3221225472, above INT32_MAX; a plain narrowing would turn it negative.
    EXPECT_EQ(storedSize(std::int64_t(3) << 30), INT32_MAX);
}

}  // namespace
}  // namespace trovanka::testing
