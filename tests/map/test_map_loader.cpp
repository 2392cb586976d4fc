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

// Failures after the file was opened. mapa-mala.txt is 10 lines of 20 cells, 22 bytes each with CR LF.
struct FailureCase {
    const char* name;
    std::function<void(ScriptedFiles&, const std::string& path)> arrange;
    const char* message;
    int errorCode;
    int sirka;
    int vyska;
    int rowsPainted;  // -1: the picture was never asked for
};

// Failures name the case.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

void removeAt(ScriptedFiles& files, const std::string& path, int open) {
    files.beforeOpen = [path, open](int number) {
        if (number == open) std::filesystem::remove(path);
    };
}

void failReadAt(ScriptedFiles& files, std::size_t maxRead, int open, int read) {
    files.maxRead = maxRead;
    files.failOpen = open;
    files.failRead = read;
}

const FailureCase kFailures[] = {
    {"FirstReadOfWidthPass", [](ScriptedFiles& f, const std::string&) { failReadAt(f, 22, 1, 1); },
     "I/O error 5", EIO, 1, 0, -1},
    {"WidthPassAfterEightBytes", [](ScriptedFiles& f, const std::string&) { failReadAt(f, 8, 1, 2); },
     "I/O error 5", EIO, 8, 0, -1},
    {"GoneBeforeHeightPass", [](ScriptedFiles& f, const std::string& p) { removeAt(f, p, 2); },
     "File not found", ENOENT, 20, 0, -1},
    {"FirstReadOfHeightPass", [](ScriptedFiles& f, const std::string&) { failReadAt(f, 22, 2, 1); },
     "I/O error 5", EIO, 20, 1, -1},
    {"HeightPassAfterThreeLines", [](ScriptedFiles& f, const std::string&) { failReadAt(f, 22, 2, 4); },
     "I/O error 5", EIO, 20, 3, -1},
    {"HeightPassInsideALine", [](ScriptedFiles& f, const std::string&) { failReadAt(f, 30, 2, 2); },
     "I/O error 5", EIO, 20, 2, -1},
    {"HeightPassAtTheEnd", [](ScriptedFiles& f, const std::string&) { failReadAt(f, 22, 2, 11); },
     "I/O error 5", EIO, 20, 10, -1},
    {"GoneBeforePainting", [](ScriptedFiles& f, const std::string& p) { removeAt(f, p, 3); },
     "File not found", ENOENT, 20, 10, -1},
    {"PaintingAfterThreeRows", [](ScriptedFiles& f, const std::string&) { failReadAt(f, 22, 3, 4); },
     "I/O error 5", EIO, 20, 10, 3},
    {"TooManyOpenFilesAtHeightPass",
     [](ScriptedFiles& f, const std::string&) {
         f.refuseOpen = 2;
         f.refuseError = EMFILE;
     },
     "Too many open files", EMFILE, 20, 0, -1},
    {"AccessDeniedAtPainting",
     [](ScriptedFiles& f, const std::string&) {
         f.refuseOpen = 3;
         f.refuseError = EACCES;
     },
     "File access denied", EACCES, 20, 10, -1},
};

class LoadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LoadFailure, ThrowsWithTheCountsReachedAndAnEmptyGrid) {
    const FailureCase& c = GetParam();
    TempDir dir;
    std::filesystem::copy_file(kData + "/mapa-mala.txt", dir.path("mapa.txt"));
    const std::string path = dir.path("mapa.txt");
    ScriptedFiles files;
    c.arrange(files, path);
    WindowState window;
    window.sirka = kWidthBefore;
    window.vyska = kHeightBefore;
    window.pole.reset(3, 3);
    try {
        window.load(path, files);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), c.message);
        EXPECT_EQ(e.ErrorCode(), c.errorCode);
        EXPECT_EQ(e.path(), path);
    }
    EXPECT_EQ(window.sirka, c.sirka);
    EXPECT_EQ(window.vyska, c.vyska);
    EXPECT_TRUE(window.pole.empty());
    EXPECT_EQ(files.openNow(), 0);
    if (c.rowsPainted < 0) {
        EXPECT_EQ(window.canvasCalls, 0);
        return;
    }
    // Row 1 is all "X", rows 2 and 3 start with "X"; the rows after the failure stay white.
    const int kroky = 25;
    EXPECT_EQ(window.pixel(0, 0), clBlack);
    EXPECT_EQ(window.pixel(0, c.rowsPainted * kroky - 1), clBlack);
    EXPECT_EQ(window.pixel(0, c.rowsPainted * kroky), clWhite);
    EXPECT_EQ(window.pixel(239, 249), clWhite);
}

INSTANTIATE_TEST_SUITE_P(Map, LoadFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MapLoader, AFolderPutInPlaceOfTheFileBetweenPassesIsAnAccessError) {
    TempDir dir;
    const std::string path = dir.write("mapa.txt", "SX\r\n");
    ScriptedFiles files;
    files.beforeOpen = [&](int number) {
        if (number != 2) return;
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
    };
    WindowState window;
    EXPECT_THROW(window.load(path, files), EInOutError);
    EXPECT_EQ(window.sirka, 2);
    EXPECT_EQ(window.vyska, 0);
    EXPECT_EQ(files.openNow(), 0);
}

TEST(MapLoader, AFileRewrittenBeforePaintingFailsAsChangedWithTheSizesMeasured) {
    TempDir dir;
    const std::string path = dir.write("mapa.txt", "SSS\r\nSSS\r\nSSS\r\n");
    ScriptedFiles files;
    files.beforeOpen = [&](int number) {
        if (number == 3) dir.write("mapa.txt", "XXXXXX\r\n");
    };
    WindowState window;
    try {
        window.load(path, files);
        ADD_FAILURE() << "the load did not fail";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), kMapChangedMessage);
    }
    // The sizes of the file measured; nothing of the new one painted or kept.
    EXPECT_EQ(window.sirka, 3);
    EXPECT_EQ(window.vyska, 3);
    EXPECT_EQ(window.canvasCalls, 0);
    EXPECT_TRUE(window.pole.empty());
    EXPECT_EQ(files.openNow(), 0);
}

TEST(MapLoader, SparseFileOfSeveralGigabytesWithoutBreakIsTooWide) {
    TempDir dir;
    const std::string path = dir.path("obri.txt");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Larger than the 32-bit range of the width, which the count must not wrap.
    const off_t size = off_t(9) << 28;
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    WindowState window;
    const LoadResult load = window.load(path);
    EXPECT_EQ(load.outcome, LoadOutcome::TooLarge);
    // The width pass stops at the 256th byte; the lines are never counted.
    EXPECT_EQ(window.sirka, 256);
    EXPECT_EQ(window.vyska, 0);
    EXPECT_EQ(window.canvasCalls, 0);
}

// The grid alone, as the tools and the tests that search need it.
TEST(MapGrid, HoldsTheMapAndTellsEachRefusal) {
    TempDir dir;
    Pole pole;
    const LoadResult small = loadGrid(kData + "/mapa-mala.txt", pole);
    EXPECT_EQ(small.outcome, LoadOutcome::Painted);
    EXPECT_EQ(small.message, "");
    EXPECT_EQ(pole.sirka(), 20);
    EXPECT_EQ(pole.vyska(), 10);
    EXPECT_EQ(gridRow(pole, 2), "XS.......XXX.......X");

    const LoadResult missing = loadGrid(dir.path("neni.txt"), pole);
    EXPECT_EQ(missing.outcome, LoadOutcome::CannotOpen);
    EXPECT_EQ(missing.message, "Vyskytla se chyba při čtení souboru!");

    const LoadResult wide = loadGrid(dir.write("siroka.txt", repeatLines(std::string(256, '.'), 3)), pole);
    EXPECT_EQ(wide.outcome, LoadOutcome::TooLarge);
    EXPECT_EQ(wide.message, "Chybné rozměry (Větší než 255x255)!");
    EXPECT_EQ(pole.sirka(), 0);
}

}  // namespace
}  // namespace trovanka::testing

namespace trovanka::testing {
namespace {

// The map written to while it is painted: the rows painted may come from two versions of it, so the load
// fails with the changed-map error and keeps no grid.
TEST(MapLoader, AMapWrittenToWhileItIsPaintedFailsAsChanged) {
    TempDir dir;
    const std::string map = dir.write("mapa.txt", repeatLines("S.C", 20, "\n"));
    ScriptedFiles files;
    files.maxRead = 8;
    files.beforeRead = [&](int open, int read) {
        if (open == 3 && read == 2) std::ofstream(map, std::ios::app) << "XXX\n";
    };
    WindowState window;
    try {
        window.load(map, files);
        ADD_FAILURE() << "the load did not fail";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), kMapChangedMessage);
        EXPECT_EQ(e.path(), map);
    }
    EXPECT_TRUE(window.pole.empty());
    EXPECT_EQ(files.openNow(), 0);
}

// File operations that cannot tell one file from another check nothing: a map read from memory loads.
TEST(MapLoader, FilesWithoutIdentitiesLoadAsBefore) {
    MemoryFiles files;
    files.add("mapa.txt", "S.C\n");
    WindowState window;
    EXPECT_EQ(window.load("mapa.txt", files).outcome, LoadOutcome::Painted);
    EXPECT_EQ(window.pole.sirka(), 3);
}

}  // namespace
}  // namespace trovanka::testing
