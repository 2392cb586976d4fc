// Loading a map file that fails after it was opened: read errors, a file changed or replaced between the
// passes or while painted, files too large, and the grid alone.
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
