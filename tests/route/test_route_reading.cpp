// Reading a route file back, as `trovanka-cesta --check` does: the positions, and the first line that is
// none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/EInOutError.h"
#include "route/RouteReading.h"

namespace trovanka {
namespace {

// One text and what parsing it must give. badLine counts lines from 1, with 0 meaning that none
// was bad, and route holds just the positions of the lines before the bad one.
struct ReadingCase {
    const char* what;
    std::string text;
    std::vector<Cell> route;
    std::size_t badLine;
};

class RouteText : public testing::TestWithParam<ReadingCase> {};

TEST_P(RouteText, GivesThePositionsAndTheFirstBadLine) {
    const ReadRoute read = parseRoute(GetParam().text);
    EXPECT_EQ(read.badLine, GetParam().badLine);
    // Asserted, not just expected: the loop indexes both vectors by the same i, so a differing
    // length must end the test here.
    ASSERT_EQ(read.route.size(), GetParam().route.size());
    for (std::size_t i = 0; i < read.route.size(); ++i) {
        EXPECT_EQ(read.route[i].x, GetParam().route[i].x) << "position " << i;
        EXPECT_EQ(read.route[i].y, GetParam().route[i].y) << "position " << i;
    }
}

// The pairs of cases mark the limits. A number may have nine digits: 999999999 is taken, while
// 1000000000 on the second line gives badLine 2 and leaves {2, 2}. In OneNumber the good "4 4"
// after the bad line is not in the route, as reading stops there. A CR counts as part of a line's
// end only before LF, so LoneCr is a single bad line. Binary passes its length, 7, because a
// string built from the literal alone would end at the first NUL and lose the bad line.
INSTANTIATE_TEST_SUITE_P(
    Texts, RouteText,
    testing::Values(
        ReadingCase{"AsWritten", "2 2\n3 2\n5 3\n", {{2, 2}, {3, 2}, {5, 3}}, 0},
        ReadingCase{"Empty", "", {}, 0}, ReadingCase{"NoFinalBreak", "2 2\n3 2", {{2, 2}, {3, 2}}, 0},
        ReadingCase{"CrLf", "2 2\r\n13 200\r\n", {{2, 2}, {13, 200}}, 0},
        ReadingCase{"BlanksAround", " 2\t 2 \n", {{2, 2}}, 0}, ReadingCase{"Zero", "0 7\n", {{0, 7}}, 0},
        ReadingCase{"NineDigits", "999999999 1\n", {{999999999, 1}}, 0},
        ReadingCase{"TenDigits", "2 2\n1000000000 1\n", {{2, 2}}, 2},
        ReadingCase{"OneNumber", "2 2\n3\n4 4\n", {{2, 2}}, 2}, ReadingCase{"ThreeNumbers", "2 2 2\n", {}, 1},
        ReadingCase{"NoBlankBetween", "2,2\n", {}, 1}, ReadingCase{"Negative", "2 2\n3 -1\n", {{2, 2}}, 2},
        ReadingCase{"BlankLine", "2 2\n\n3 2\n", {{2, 2}}, 2}, ReadingCase{"OnlyABreak", "\n", {}, 1},
        ReadingCase{"LoneCr", "2 2\r3 2\n", {}, 1},
        ReadingCase{"Binary", std::string("2 2\n\0\0\0", 7), {{2, 2}}, 2},
        ReadingCase{"EndlessLine", "2 2\n" + std::string(100000, '7'), {{2, 2}}, 2}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(RouteFile, ReadsTheFileAsItsText) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "trovanka-route-reading.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path, std::ios::binary) << "2 2\n3 2\nx\n";
    const ReadRoute read = readRouteFile(path.string());
    // Removed before the assertions, so that a failing one leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(read.route.size(), 2u);
    EXPECT_EQ(read.route[1].x, 3);
    EXPECT_EQ(read.route[1].y, 2);
    EXPECT_EQ(read.badLine, 3u);
}

TEST(RouteFile, StopsAtTheFirstBadLineOfAnEndlessFile) {
    // The device gives NUL bytes without end and never a line break, so the call returns only if
    // reading gives up inside the first line.
    const ReadRoute read = readRouteFile("/dev/zero");
    EXPECT_TRUE(read.route.empty());
    EXPECT_EQ(read.badLine, 1u);
}

TEST(RouteFile, UnreadableFilesThrowWithTheirError) {
    // The errors come from different steps on Linux: the missing file fails on opening, while the
    // folder and the process memory at address 0 can be opened and fail on the first read.
    for (const auto& [path, code] : {std::pair<std::string, int>{"/nonexistent/trasa.txt", ENOENT},
                                     {"/", EISDIR},
                                     {"/proc/self/mem", EIO}}) {
        try {
            readRouteFile(path);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining paths are still tried.
            ADD_FAILURE() << path << " was read";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode(), code) << path;
            EXPECT_EQ(e.path(), path);
        }
    }
}

}  // namespace
}  // namespace trovanka
