// Loading a map file: every outcome, the sizes and the grid after it, and files that are not maps at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MapTestSupport.h"
#include "map/MapColors.h"
#include "platform/EInOutError.h"

namespace trovanka::testing {
namespace {

const std::string kData = TROVANKA_TEST_DATA;

// Sizes as a load of another map left them, to see what a load changes.
constexpr std::int32_t kWidthBefore = 10;
constexpr std::int32_t kHeightBefore = 5;

TEST(MapLoader, SmallMapReadsTheSameWithCrLfAndWithLf) {
    WindowState crlf;
    WindowState lf;
    const LoadResult a = crlf.load(kData + "/mapa-mala.txt");
    const LoadResult b = lf.load(kData + "/mapa-mala-lf.txt");
    ASSERT_EQ(a.outcome, LoadOutcome::Painted);
    ASSERT_EQ(b.outcome, LoadOutcome::Painted);
    EXPECT_EQ(a.message, "");
    for (const WindowState* window : {&crlf, &lf}) {
        EXPECT_EQ(window->sirka, 20);
        EXPECT_EQ(window->vyska, 10);
    }
    EXPECT_EQ(a.pictureWidth, 240);   // 20 cells of 12 pixels
    EXPECT_EQ(a.pictureHeight, 250);  // 10 cells of 25 pixels
    EXPECT_EQ(b.pictureWidth, a.pictureWidth);
    EXPECT_EQ(b.pictureHeight, a.pictureHeight);
    EXPECT_EQ(gridRow(crlf.pole, 1), "XXXXXXXXXXXXXXXXXXXX");
    EXPECT_EQ(gridRow(crlf.pole, 2), "XS.......XXX.......X");
    EXPECT_EQ(crlf.pole.cells(), lf.pole.cells());
    EXPECT_EQ(crlf.picture->pixels(), lf.picture->pixels());
    // The start in column 2 of row 2 is blue from its first to its last pixel.
    EXPECT_EQ(crlf.pixel(12, 25), clBlue);
    EXPECT_EQ(crlf.pixel(23, 49), clBlue);
    EXPECT_EQ(crlf.pixel(24, 25), clGreen);
}

TEST(MapLoader, AFileThatCannotBeOpenedChangesNothing) {
    TempDir dir;
    WindowState window;
    ASSERT_EQ(window.load(dir.write("mapa.txt", repeatLines("SXSXSXSXSX", 5))).outcome, LoadOutcome::Painted);
    const std::vector<TColor> picture = window.picture->pixels();

    const LoadResult load = window.load(dir.path("neni.txt"));
    EXPECT_EQ(load.outcome, LoadOutcome::CannotOpen);
    EXPECT_EQ(load.message, "Vyskytla se chyba při čtení souboru!");
    EXPECT_EQ(window.sirka, kWidthBefore);
    EXPECT_EQ(window.vyska, kHeightBefore);
    EXPECT_TRUE(window.pole.empty());
    EXPECT_EQ(window.canvasCalls, 1);
    EXPECT_EQ(window.picture->pixels(), picture);
}

struct NotAMapCase {
    const char* name;
    std::function<std::string(const TempDir&)> make;
};

// Failures name the case.
void PrintTo(const NotAMapCase& c, std::ostream* os) {
    *os << c.name;
}

const NotAMapCase kNotAMap[] = {
    {"Missing", [](const TempDir& d) { return d.path("neni.txt"); }},
    {"EmptyName", [](const TempDir&) { return std::string(); }},
    {"Folder", [](const TempDir& d) { return d.path(""); }},
    {"FileAsFolder", [](const TempDir& d) { return d.write("mapa.txt", "S") + "/mapa.txt"; }},
    {"DevZero", [](const TempDir&) { return std::string("/dev/zero"); }},
    {"NamedPipe",
     [](const TempDir& d) {
         const std::string path = d.path("roura");
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
     }},
    {"NameWithNulByte", [](const TempDir& d) { return d.write("mapa", "S") + std::string(1, '\0') + "x"; }},
};

class NotAMap : public ::testing::TestWithParam<NotAMapCase> {};

TEST_P(NotAMap, CountsAsAFileThatCannotBeOpened) {
    TempDir dir;
    ScriptedFiles files;
    WindowState window;
    window.sirka = kWidthBefore;
    window.vyska = kHeightBefore;
    window.pole.reset(3, 3);
    const LoadResult load = window.load(GetParam().make(dir), files);
    EXPECT_EQ(load.outcome, LoadOutcome::CannotOpen);
    EXPECT_EQ(load.message, kReadErrorMessage);
    EXPECT_EQ(window.sirka, kWidthBefore);
    EXPECT_EQ(window.vyska, kHeightBefore);
    EXPECT_TRUE(window.pole.empty());
    EXPECT_EQ(window.canvasCalls, 0);
    EXPECT_EQ(files.openNow(), 0);
}

INSTANTIATE_TEST_SUITE_P(Map, NotAMap, ::testing::ValuesIn(kNotAMap),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MapFile, IsReadThroughABlockingDescriptor) {
    // The open must not block on a pipe, but the reads of the regular file that it found must block: a file
    // system that honours O_NONBLOCK could fail them with EAGAIN.
    TempDir dir;
    const int fd = posixFileOps().open(dir.write("mapa.txt", "S.C\r\n"));
    ASSERT_GE(fd, 0);
    const int flags = ::fcntl(fd, F_GETFL);
    EXPECT_GE(flags, 0);
    EXPECT_EQ(flags & O_NONBLOCK, 0);
    EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    posixFileOps().close(fd);
}

TEST(MapLoader, AFileWithoutReadPermissionCannotBeOpened) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    const std::string path = dir.write("mapa.txt", "S");
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    WindowState window;
    EXPECT_EQ(window.load(path).outcome, LoadOutcome::CannotOpen);
    EXPECT_EQ(window.sirka, 0);
}

struct SizeCase {
    const char* name;
    std::string bytes;
    int sirka;
    int vyska;
    bool accepted;
    int opens;  // a map too wide is refused after the first pass, one too high after the second
};

// Failures name the case.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

// After a refusal the counts stop one past the limit, and the lines of a map too wide are not counted.
const SizeCase kSizes[] = {
    {"Full", repeatLines(std::string(255, '.'), 255), 255, 255, true, 3},
    {"LastLineWithoutBreak", repeatLines("X", 254) + "X", 1, 255, true, 3},
    {"FullWithLf", repeatLines(std::string(255, ':'), 255, "\n"), 255, 255, true, 3},
    {"OneColumnTooWide", repeatLines(std::string(256, '.'), 1), 256, 0, false, 1},
    {"OneRowTooHigh", repeatLines("X", 256), 1, 256, false, 2},
    {"TooHighWithoutFinalBreak", repeatLines("X", 255) + "X", 1, 256, false, 2},
    {"Wide300High2", repeatLines(std::string(300, 'X'), 2), 256, 0, false, 1},
    {"BothTooLarge", repeatLines(std::string(400, 'X'), 300), 256, 0, false, 1},
    {"ManyShortLines", repeatLines("SX", 100000, "\n"), 2, 256, false, 2},
    {"LongFirstLineOverSeveralChunks", std::string(3 * TextFile::kBufferSize, 'C') + "\r\n", 256, 0, false,
     1},
};

class MapSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MapSize, AcceptsUpTo255InEachAxisAndKeepsTheMeasuredSizes) {
    const SizeCase& c = GetParam();
    TempDir dir;
    ScriptedFiles files;
    WindowState window;
    // A grid from an earlier map, which a refused map must not leave behind.
    window.pole.reset(3, 3);
    const LoadResult load = window.load(dir.write("mapa.txt", c.bytes), files);
    EXPECT_EQ(window.sirka, c.sirka);
    EXPECT_EQ(window.vyska, c.vyska);
    EXPECT_EQ(files.openNow(), 0);
    EXPECT_EQ(files.opens(), c.opens);
    if (c.accepted) {
        EXPECT_EQ(load.outcome, LoadOutcome::Painted);
        EXPECT_EQ(window.pole.sirka(), c.sirka);
        EXPECT_EQ(window.pole.vyska(), c.vyska);
    } else {
        EXPECT_EQ(load.outcome, LoadOutcome::TooLarge);
        EXPECT_EQ(load.message, "Chybné rozměry (Větší než 255x255)!");
        EXPECT_TRUE(window.pole.empty());
        EXPECT_EQ(window.canvasCalls, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Map, MapSize, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// How far each pass reads: a refusal reads no more than the pass needs, and a map within the limits whose
// later line is long is still read to its end.
struct ReadCase {
    const char* name;
    std::string bytes;
    LoadOutcome outcome;
    std::int64_t bytesRead;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

// Counts the bytes all reads handed out.
class CountingFiles final : public FileOps {
  public:
    std::int64_t bytesRead = 0;
    int open(const std::string& path) override { return posixFileOps().open(path); }
    long read(int fd, std::uint8_t* buffer, std::size_t size) override {
        const long n = posixFileOps().read(fd, buffer, size);
        if (n > 0) bytesRead += n;
        return n;
    }
    void close(int fd) override { posixFileOps().close(fd); }
};

constexpr std::int64_t kChunk = std::int64_t(TextFile::kBufferSize);
const std::string kLongSecondLine =
    "S.\n" + std::string(5 * TextFile::kBufferSize, 'X') + "\n" + repeatLines("C.", 253, "\n");

const ReadCase kReads[] = {
    // One chunk of the first pass and none of the second.
    {"FirstLineTooLong", std::string(8 * TextFile::kBufferSize, 'X'), LoadOutcome::TooLarge, kChunk},
    // The whole first line, then one chunk of the lines.
    {"TooManyLines", repeatLines("X", 8 * int(TextFile::kBufferSize) / 2, "\n"), LoadOutcome::TooLarge,
     2 * kChunk},
    // Three passes: the first line, then all of it twice.
    {"LongLaterLine", kLongSecondLine, LoadOutcome::Painted,
     2 * std::int64_t(kLongSecondLine.size()) + kChunk},
};

class PassReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PassReads, AsFarAsTheAnswerNeeds) {
    const ReadCase& c = GetParam();
    TempDir dir;
    CountingFiles files;
    WindowState window;
    EXPECT_EQ(window.load(dir.write("mapa.txt", c.bytes), files).outcome, c.outcome);
    EXPECT_EQ(files.bytesRead, c.bytesRead);
}

INSTANTIATE_TEST_SUITE_P(Map, PassReads, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MapLoader, RefusedMapLeavesThePictureOfTheMapBefore) {
    TempDir dir;
    WindowState window;
    ASSERT_EQ(window.load(dir.write("dobra.txt", repeatLines("SXSXSXSXSX", 5))).outcome,
              LoadOutcome::Painted);
    const std::vector<TColor> picture = window.picture->pixels();
    EXPECT_EQ(window.load(dir.write("velka.txt", repeatLines(std::string(300, 'C'), 2))).outcome,
              LoadOutcome::TooLarge);
    EXPECT_EQ(window.sirka, 256);
    EXPECT_EQ(window.vyska, 0);
    EXPECT_EQ(window.canvasCalls, 1);
    EXPECT_EQ(window.picture->pixels(), picture);
}

}  // namespace
}  // namespace trovanka::testing
