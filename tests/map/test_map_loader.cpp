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
constexpr std::int32_t kSirkaPred = 10;
constexpr std::int32_t kVyskaPred = 5;

TEST(MapLoader, SmallMapReadsTheSameWithCrLfAndWithLf) {
    Okno crlf;
    Okno lf;
    const Nacteni a = crlf.nacti(kData + "/mapa-mala.txt");
    const Nacteni b = lf.nacti(kData + "/mapa-mala-lf.txt");
    ASSERT_EQ(a.vysledek, VysledekNacteni::Namalovano);
    ASSERT_EQ(b.vysledek, VysledekNacteni::Namalovano);
    EXPECT_EQ(a.zprava, "");
    for (const Okno* okno : {&crlf, &lf}) {
        EXPECT_EQ(okno->sirka, 20);
        EXPECT_EQ(okno->vyska, 10);
    }
    EXPECT_EQ(a.sirkaObrazu, 240);  // 20 cells of 12 pixels
    EXPECT_EQ(a.vyskaObrazu, 250);  // 10 cells of 25 pixels
    EXPECT_EQ(b.sirkaObrazu, a.sirkaObrazu);
    EXPECT_EQ(b.vyskaObrazu, a.vyskaObrazu);
    EXPECT_EQ(gridRow(crlf.pole, 1), "XXXXXXXXXXXXXXXXXXXX");
    EXPECT_EQ(gridRow(crlf.pole, 2), "XS.......XXX.......X");
    EXPECT_EQ(crlf.pole.cells(), lf.pole.cells());
    EXPECT_EQ(crlf.obraz->pixels(), lf.obraz->pixels());
    // The start in column 2 of row 2 is blue from its first to its last pixel.
    EXPECT_EQ(crlf.pixel(12, 25), clBlue);
    EXPECT_EQ(crlf.pixel(23, 49), clBlue);
    EXPECT_EQ(crlf.pixel(24, 25), clGreen);
}

TEST(MapLoader, AFileThatCannotBeOpenedChangesNothing) {
    TempDir dir;
    Okno okno;
    ASSERT_EQ(okno.nacti(dir.write("mapa.txt", repeatLines("SXSXSXSXSX", 5))).vysledek,
              VysledekNacteni::Namalovano);
    const std::vector<TColor> picture = okno.obraz->pixels();

    const Nacteni nacteni = okno.nacti(dir.path("neni.txt"));
    EXPECT_EQ(nacteni.vysledek, VysledekNacteni::NelzeOtevrit);
    EXPECT_EQ(nacteni.zprava, "Vyskytla se chyba při čtení souboru!");
    EXPECT_EQ(okno.sirka, kSirkaPred);
    EXPECT_EQ(okno.vyska, kVyskaPred);
    EXPECT_TRUE(okno.pole.empty());
    EXPECT_EQ(okno.platnoCalls, 1);
    EXPECT_EQ(okno.obraz->pixels(), picture);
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
    Okno okno;
    okno.sirka = kSirkaPred;
    okno.vyska = kVyskaPred;
    okno.pole.reset(3, 3);
    const Nacteni nacteni = okno.nacti(GetParam().make(dir), files);
    EXPECT_EQ(nacteni.vysledek, VysledekNacteni::NelzeOtevrit);
    EXPECT_EQ(nacteni.zprava, kZpravaChybaCteni);
    EXPECT_EQ(okno.sirka, kSirkaPred);
    EXPECT_EQ(okno.vyska, kVyskaPred);
    EXPECT_TRUE(okno.pole.empty());
    EXPECT_EQ(okno.platnoCalls, 0);
    EXPECT_EQ(files.openNow(), 0);
}

INSTANTIATE_TEST_SUITE_P(Map, NotAMap, ::testing::ValuesIn(kNotAMap),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MapLoader, AFileWithoutReadPermissionCannotBeOpened) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    const std::string path = dir.write("mapa.txt", "S");
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    Okno okno;
    EXPECT_EQ(okno.nacti(path).vysledek, VysledekNacteni::NelzeOtevrit);
    EXPECT_EQ(okno.sirka, 0);
}

struct SizeCase {
    const char* name;
    std::string bytes;
    int sirka;
    int vyska;
    bool accepted;
};

// Failures name the case.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

const SizeCase kSizes[] = {
    {"Full", repeatLines(std::string(255, '.'), 255), 255, 255, true},
    {"LastLineWithoutBreak", repeatLines("X", 254) + "X", 1, 255, true},
    {"FullWithLf", repeatLines(std::string(255, ':'), 255, "\n"), 255, 255, true},
    {"OneColumnTooWide", repeatLines(std::string(256, '.'), 1), 256, 1, false},
    {"OneRowTooHigh", repeatLines("X", 256), 1, 256, false},
    {"TooHighWithoutFinalBreak", repeatLines("X", 255) + "X", 1, 256, false},
    {"Wide300High2", repeatLines(std::string(300, 'X'), 2), 300, 2, false},
    {"BothTooLarge", repeatLines(std::string(400, 'X'), 300), 400, 300, false},
};

class MapSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(MapSize, AcceptsUpTo255InEachAxisAndKeepsTheMeasuredSizes) {
    const SizeCase& c = GetParam();
    TempDir dir;
    ScriptedFiles files;
    Okno okno;
    // A grid from an earlier map, which a refused map must not leave behind.
    okno.pole.reset(3, 3);
    const Nacteni nacteni = okno.nacti(dir.write("mapa.txt", c.bytes), files);
    EXPECT_EQ(okno.sirka, c.sirka);
    EXPECT_EQ(okno.vyska, c.vyska);
    EXPECT_EQ(files.openNow(), 0);
    if (c.accepted) {
        EXPECT_EQ(nacteni.vysledek, VysledekNacteni::Namalovano);
        EXPECT_EQ(okno.pole.sirka(), c.sirka);
        EXPECT_EQ(okno.pole.vyska(), c.vyska);
        EXPECT_EQ(files.opens(), 3);
    } else {
        EXPECT_EQ(nacteni.vysledek, VysledekNacteni::ChybneRozmery);
        EXPECT_EQ(nacteni.zprava, "Chybné rozměry (Větší než 255x255)!");
        EXPECT_TRUE(okno.pole.empty());
        EXPECT_EQ(okno.platnoCalls, 0);
        EXPECT_EQ(files.opens(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Map, MapSize, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MapLoader, RefusedMapLeavesThePictureOfTheMapBefore) {
    TempDir dir;
    Okno okno;
    ASSERT_EQ(okno.nacti(dir.write("dobra.txt", repeatLines("SXSXSXSXSX", 5))).vysledek,
              VysledekNacteni::Namalovano);
    const std::vector<TColor> picture = okno.obraz->pixels();
    EXPECT_EQ(okno.nacti(dir.write("velka.txt", repeatLines(std::string(300, 'C'), 2))).vysledek,
              VysledekNacteni::ChybneRozmery);
    EXPECT_EQ(okno.sirka, 300);
    EXPECT_EQ(okno.vyska, 2);
    EXPECT_EQ(okno.platnoCalls, 1);
    EXPECT_EQ(okno.obraz->pixels(), picture);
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
    {"FirstReadOfHeightPass", [](ScriptedFiles& f, const std::string&) { failReadAt(f, 22, 1, 1); },
     "I/O error 5", EIO, 0, 1, -1},
    {"HeightPassAfterThreeLines", [](ScriptedFiles& f, const std::string&) { failReadAt(f, 22, 1, 4); },
     "I/O error 5", EIO, 0, 3, -1},
    {"HeightPassInsideALine", [](ScriptedFiles& f, const std::string&) { failReadAt(f, 30, 1, 2); },
     "I/O error 5", EIO, 0, 2, -1},
    {"HeightPassAtTheEnd", [](ScriptedFiles& f, const std::string&) { failReadAt(f, 22, 1, 11); },
     "I/O error 5", EIO, 0, 10, -1},
    {"GoneBeforeWidthPass", [](ScriptedFiles& f, const std::string& p) { removeAt(f, p, 2); },
     "File not found", ENOENT, 0, 10, -1},
    {"FirstReadOfWidthPass", [](ScriptedFiles& f, const std::string&) { failReadAt(f, 22, 2, 1); },
     "I/O error 5", EIO, 1, 10, -1},
    {"WidthPassAfterEightBytes", [](ScriptedFiles& f, const std::string&) { failReadAt(f, 8, 2, 2); },
     "I/O error 5", EIO, 8, 10, -1},
    {"GoneBeforePainting", [](ScriptedFiles& f, const std::string& p) { removeAt(f, p, 3); },
     "File not found", ENOENT, 20, 10, -1},
    {"PaintingAfterThreeRows", [](ScriptedFiles& f, const std::string&) { failReadAt(f, 22, 3, 4); },
     "I/O error 5", EIO, 20, 10, 3},
    {"TooManyOpenFilesAtWidthPass",
     [](ScriptedFiles& f, const std::string&) {
         f.refuseOpen = 2;
         f.refuseError = EMFILE;
     },
     "Too many open files", EMFILE, 0, 10, -1},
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
    Okno okno;
    okno.sirka = kSirkaPred;
    okno.vyska = kVyskaPred;
    okno.pole.reset(3, 3);
    try {
        okno.nacti(path, files);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), c.message);
        EXPECT_EQ(e.ErrorCode(), c.errorCode);
        EXPECT_EQ(e.path(), path);
    }
    EXPECT_EQ(okno.sirka, c.sirka);
    EXPECT_EQ(okno.vyska, c.vyska);
    EXPECT_TRUE(okno.pole.empty());
    EXPECT_EQ(files.openNow(), 0);
    if (c.rowsPainted < 0) {
        EXPECT_EQ(okno.platnoCalls, 0);
        return;
    }
    // Row 1 is all "X", rows 2 and 3 start with "X"; the rows after the failure stay white.
    const int kroky = 25;
    EXPECT_EQ(okno.pixel(0, 0), clBlack);
    EXPECT_EQ(okno.pixel(0, c.rowsPainted * kroky - 1), clBlack);
    EXPECT_EQ(okno.pixel(0, c.rowsPainted * kroky), clWhite);
    EXPECT_EQ(okno.pixel(239, 249), clWhite);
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
    Okno okno;
    EXPECT_THROW(okno.nacti(path, files), EInOutError);
    EXPECT_EQ(okno.vyska, 1);
    EXPECT_EQ(okno.sirka, 0);
    EXPECT_EQ(files.openNow(), 0);
}

TEST(MapLoader, AFileReplacedBeforePaintingIsPaintedWithTheSizesMeasured) {
    TempDir dir;
    const std::string path = dir.write("mapa.txt", "SSS\r\nSSS\r\nSSS\r\n");
    ScriptedFiles files;
    files.beforeOpen = [&](int number) {
        if (number == 3) dir.write("mapa.txt", "XXXXXX\r\n");
    };
    Okno okno;
    const Nacteni nacteni = okno.nacti(path, files);
    ASSERT_EQ(nacteni.vysledek, VysledekNacteni::Namalovano);
    EXPECT_EQ(okno.sirka, 3);
    EXPECT_EQ(okno.vyska, 3);
    EXPECT_EQ(gridRow(okno.pole, 1), "XXX");
    EXPECT_EQ(gridRow(okno.pole, 2), "   ");
    // The rows the new file lacks take the fill colour of the moment.
    EXPECT_EQ(okno.pixel(254, 254), clBlack);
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
    Okno okno;
    const Nacteni nacteni = okno.nacti(path);
    EXPECT_EQ(nacteni.vysledek, VysledekNacteni::ChybneRozmery);
    EXPECT_EQ(okno.sirka, INT32_MAX);
    EXPECT_EQ(okno.vyska, 1);
    EXPECT_EQ(okno.platnoCalls, 0);
}

}  // namespace
}  // namespace trovanka::testing
