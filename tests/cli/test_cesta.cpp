// The trovanka-cesta command line, run as a program: its outputs, files and exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "search/FindRoute.h"

extern char** environ;

namespace trovanka {
namespace {

namespace fs = std::filesystem;

const std::string kData = TROVANKA_TEST_DATA;

std::string obsah(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string obsahDat(const char* nazev) {
    return obsah(fs::path(kData) / nazev);
}

// The shortest route of mapa-mala.txt (and of its LF copy), found by hand, as the route file's text.
const std::string kTrasaMaleMapy = "2 2\n3 2\n5 3\n8 5\n12 6\n16 8\n19 9\n";

struct Beh {
    int kod = -1;
    std::string vystup;
    std::string chyby;
};

// A fresh folder per test, and a way to run the program with its outputs caught in files there.
class PrikazovaRadka : public testing::Test {
  protected:
    void SetUp() override {
        std::string vzor = (fs::temp_directory_path() / "trovanka-cesta-XXXXXX").string();
        ASSERT_NE(::mkdtemp(vzor.data()), nullptr);
        slozka_ = vzor;
    }
    void TearDown() override { fs::remove_all(slozka_); }

    Beh spust(const std::vector<std::string>& argumenty) const {
        return spust(argumenty, (slozka_ / "stdout").string());
    }

    Beh spust(const std::vector<std::string>& argumenty, const std::string& vystup) const {
        const std::string chyby = (slozka_ / "stderr").string();
        posix_spawn_file_actions_t akce;
        posix_spawn_file_actions_init(&akce);
        posix_spawn_file_actions_addopen(&akce, STDOUT_FILENO, vystup.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&akce, STDERR_FILENO, chyby.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<std::string> slova{TROVANKA_CESTA};
        slova.insert(slova.end(), argumenty.begin(), argumenty.end());
        std::vector<char*> argv;
        for (std::string& s : slova) argv.push_back(s.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        Beh beh;
        if (posix_spawn(&pid, TROVANKA_CESTA, &akce, nullptr, argv.data(), environ) == 0) {
            int stav = 0;
            ::waitpid(pid, &stav, 0);
            beh.kod = WIFEXITED(stav) ? WEXITSTATUS(stav) : 128 + WTERMSIG(stav);
        }
        posix_spawn_file_actions_destroy(&akce);
        if (fs::path(vystup).parent_path() == slozka_) beh.vystup = obsah(vystup);
        beh.chyby = obsah(chyby);
        return beh;
    }

    fs::path slozka_;
};

struct PrikladBehu {
    const char* nazev;
    std::vector<std::string> argumenty;  // "@" stands for the test's own folder
    int kod;
    std::string chyby;  // standard error, exactly
};

class Vysledky : public PrikazovaRadka, public testing::WithParamInterface<PrikladBehu> {};

TEST_P(Vysledky, ExitStatusAndMessage) {
    std::vector<std::string> argumenty;
    for (std::string a : GetParam().argumenty) {
        if (a.rfind("@", 0) == 0) a = slozka_.string() + a.substr(1);
        argumenty.push_back(a);
    }
    const Beh beh = spust(argumenty);
    EXPECT_EQ(beh.kod, GetParam().kod);
    EXPECT_EQ(beh.chyby, GetParam().chyby);
    EXPECT_EQ(beh.vystup, "");
    std::set<std::string> soubory;
    for (const auto& e : fs::directory_iterator(slozka_)) soubory.insert(e.path().filename().string());
    EXPECT_EQ(soubory, (std::set<std::string>{"stderr", "stdout"})) << "the program wrote a file";
}

INSTANTIATE_TEST_SUITE_P(
    Mapy, Vysledky,
    testing::Values(PrikladBehu{"NoStart", {kData + "/search/bez-startu.txt"}, 1, "Na mapě není start!\n"},
                    PrikladBehu{"NoRoute", {kData + "/mapa-bez-cesty.txt"}, 1, "Cesta do cíle neexistuje!\n"},
                    PrikladBehu{"NoRouteWritesNoFile",
                                {kData + "/mapa-bez-cesty.txt", "@/trasa.txt"},
                                1,
                                "Cesta do cíle neexistuje!\n"},
                    PrikladBehu{"MissingMap", {"@/neni.txt"}, 2, "Vyskytla se chyba při čtení souboru!\n"},
                    PrikladBehu{"MapIsAFolder", {"@"}, 2, "Vyskytla se chyba při čtení souboru!\n"},
                    // A read that fails after the map was opened is a map that cannot be read.
                    PrikladBehu{
                        "ReadErrorAfterOpening", {"/proc/self/mem"}, 2, "/proc/self/mem: I/O error 5\n"},
                    PrikladBehu{"MapTooLarge",
                                {kData + "/search/prilis-siroka.txt"},
                                2,
                                "Chybné rozměry (Větší než 255x255)!\n"}),
    [](const auto& info) { return std::string(info.param.nazev); });

TEST_F(PrikazovaRadka, RouteGoesToStandardOutput) {
    const std::string mapa = kData + "/mapa-mala.txt";
    const Beh beh = spust({mapa});
    EXPECT_EQ(beh.kod, 0);
    EXPECT_EQ(beh.vystup, kTrasaMaleMapy);
    EXPECT_EQ(beh.chyby, "Cesta nalezena, počet tahů: 6.\n");
}

struct DiagonalTrack {
    const char* file;   // in tests/data/search: one-cell corridors along the start's own diagonal x + y
    const char* moves;  // the message's count
    const char* route;  // the route file's text where only one shortest route exists, else nullptr
};

class DiagonalTracks : public PrikazovaRadka, public testing::WithParamInterface<DiagonalTrack> {};

TEST_P(DiagonalTracks, AreDrivenAlongTheDiagonal) {
    const Beh beh = spust({kData + "/search/" + GetParam().file});
    EXPECT_EQ(beh.kod, 0);
    EXPECT_EQ(beh.chyby, std::string("Cesta nalezena, počet tahů: ") + GetParam().moves + ".\n");
    if (GetParam().route) {
        EXPECT_EQ(beh.vystup, GetParam().route);
    }
}

INSTANTIATE_TEST_SUITE_P(Corridors, DiagonalTracks,
                         testing::Values(DiagonalTrack{"diagonal-2x2.txt", "1", "1 2\n2 1\n"},
                                         DiagonalTrack{"diagonal-4x4.txt", "2", "1 4\n2 3\n4 1\n"},
                                         DiagonalTrack{"diagonal-6x6.txt", "5", nullptr},
                                         DiagonalTrack{"diagonal-30x30.txt", "9", nullptr}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             return name.substr(name.find('-') + 1);
                         });

TEST_F(PrikazovaRadka, RouteGoesToTheNamedFile) {
    const std::string mapa = kData + "/mapa-mala-lf.txt";
    const fs::path route = slozka_ / "mapa-mala_trasa.txt";
    const Beh beh = spust({mapa, route.string()});
    EXPECT_EQ(beh.kod, 0);
    EXPECT_EQ(beh.vystup, "");
    EXPECT_EQ(beh.chyby, "Cesta nalezena, počet tahů: 6.\n");
    EXPECT_EQ(obsah(route), kTrasaMaleMapy);
}

TEST_F(PrikazovaRadka, UnwritableRouteFails) {
    const Beh beh = spust({kData + "/mapa-mala.txt", (slozka_ / "neni" / "trasa.txt").string()});
    EXPECT_EQ(beh.kod, 3);
    EXPECT_EQ(beh.vystup, "");
    EXPECT_NE(beh.chyby.find("Trasu nelze uložit"), std::string::npos) << beh.chyby;
    EXPECT_FALSE(fs::exists(slozka_ / "neni"));
}

TEST_F(PrikazovaRadka, FullStandardOutputFails) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const Beh beh = spust({kData + "/mapa-mala.txt"}, "/dev/full");
    EXPECT_EQ(beh.kod, 3);
    EXPECT_NE(beh.chyby.find("Trasu nelze zapsat"), std::string::npos) << beh.chyby;
}

TEST_F(PrikazovaRadka, RouteOverTheMapIsRefused) {
    const fs::path mapa = slozka_ / "mapa.txt";
    fs::copy_file(kData + "/mapa-mala.txt", mapa);
    const Beh beh = spust({mapa.string(), (slozka_ / "." / "mapa.txt").string()});
    EXPECT_EQ(beh.kod, 3);
    EXPECT_EQ(beh.chyby, std::string(kRouteIsMapMessage) + "\n");
    EXPECT_EQ(obsah(mapa), obsah(kData + "/mapa-mala.txt"));
}

TEST_F(PrikazovaRadka, HelpAndVersion) {
    const Beh napoveda = spust({"--help"});
    EXPECT_EQ(napoveda.kod, 0);
    EXPECT_NE(napoveda.vystup.find("trovanka-cesta [--png OBRÁZEK] MAPA [TRASA]"), std::string::npos)
        << napoveda.vystup;
    EXPECT_NE(napoveda.vystup.find("trovanka-cesta --check MAPA TRASA"), std::string::npos)
        << napoveda.vystup;
    EXPECT_NE(napoveda.vystup.find("  4  "), std::string::npos) << "the check's exit status is not told";
    EXPECT_EQ(napoveda.chyby, "");

    const Beh verze = spust({"--version"});
    EXPECT_EQ(verze.kod, 0);
    EXPECT_EQ(verze.vystup, "trovanka-cesta 1.1.0\n");
    EXPECT_EQ(verze.chyby, "");
}

TEST_F(PrikazovaRadka, WrongArgumentsPrintTheUsage) {
    const std::string mapa = kData + "/mapa-mala.txt";
    for (const std::vector<std::string>& argumenty :
         {std::vector<std::string>{}, {mapa, "a.txt", "b.txt"}, {"--rychle", mapa}}) {
        const Beh beh = spust(argumenty);
        EXPECT_EQ(beh.kod, 2) << argumenty.size() << " arguments";
        EXPECT_EQ(beh.vystup, "");
        EXPECT_NE(beh.chyby.find("trovanka-cesta [--png OBRÁZEK] MAPA [TRASA]"), std::string::npos)
            << beh.chyby;
    }
}

TEST_F(PrikazovaRadka, DoubleDashEndsTheOptions) {
    const fs::path mapa = slozka_ / "--help";
    fs::copy_file(kData + "/mapa-mala.txt", mapa);
    const Beh beh = spust({"--", mapa.string()});
    EXPECT_EQ(beh.kod, 0);
    EXPECT_EQ(beh.vystup, kTrasaMaleMapy);
}

// --check on a small track of 5 x 3 cells: the start at (1, 1), the goal at (5, 3), a wall at (2, 2). Its
// shortest route has 3 moves: (1, 1), (2, 1), (4, 2), (5, 3).
const std::string kDraha =
    "S....\n"
    ".X...\n"
    "....C\n";

struct PrikladKontroly {
    const char* nazev;
    std::string mapa;   // the map's text
    std::string route;  // the route file's text
    int kod;
    std::string vystup;  // standard output, exactly
};

class Kontrola : public PrikazovaRadka, public testing::WithParamInterface<PrikladKontroly> {};

TEST_P(Kontrola, SaysWhetherTheRouteKeepsTheRules) {
    const fs::path mapa = slozka_ / "mapa.txt";
    const fs::path route = slozka_ / "trasa.txt";
    std::ofstream(mapa, std::ios::binary) << GetParam().mapa;
    std::ofstream(route, std::ios::binary) << GetParam().route;
    const Beh beh = spust({"--check", mapa.string(), route.string()});
    EXPECT_EQ(beh.kod, GetParam().kod);
    EXPECT_EQ(beh.vystup, GetParam().vystup);
    EXPECT_EQ(beh.chyby, "");
    EXPECT_EQ(obsah(route), GetParam().route) << "the checked route file was changed";
}

INSTANTIATE_TEST_SUITE_P(
    Trasy, Kontrola,
    testing::Values(
        PrikladKontroly{"Shortest", kDraha, "1 1\n2 1\n4 2\n5 3\n", 0,
                        "Trasa je platná: 3 tahy, nejkratší trasa má 3 tahy.\n"},
        PrikladKontroly{"Longer", kDraha, "1 1\n2 1\n3 2\n4 2\n5 3\n", 0,
                        "Trasa je platná: 4 tahy, nejkratší trasa má 3 tahy.\n"},
        PrikladKontroly{"CrLfWithoutFinalBreak", kDraha, "1 1\r\n2 1\r\n4 2\r\n5 3", 0,
                        "Trasa je platná: 3 tahy, nejkratší trasa má 3 tahy.\n"},
        PrikladKontroly{"OneMove", "SC\n", "1 1\n2 1\n", 0,
                        "Trasa je platná: 1 tah, nejkratší trasa má 1 tah.\n"},
        PrikladKontroly{"SmallMap", obsahDat("mapa-mala.txt"), "2 2\n3 2\n5 3\n8 5\n12 6\n16 8\n19 9\n", 0,
                        "Trasa je platná: 6 tahů, nejkratší trasa má 6 tahů.\n"},
        PrikladKontroly{"NotFromTheStart", kDraha, "2 1\n4 2\n5 3\n", 4,
                        "Řádek 1: trasa nezačíná na startu (1, 1), ale na (2, 1).\n"},
        PrikladKontroly{"ChangeTooLarge", kDraha, "1 1\n3 1\n", 4, "Řádek 2: změna rychlosti o (2, 0).\n"},
        PrikladKontroly{"ChangeTooLargeBackwards", kDraha, "1 1\n2 1\n3 2\n2 2\n", 4,
                        "Řádek 4: změna rychlosti o (-2, -1).\n"},
        PrikladKontroly{"NoChange", kDraha, "1 1\n2 1\n3 1\n", 4, "Řádek 3: rychlost se nezměnila.\n"},
        PrikladKontroly{"OffTheMap", kDraha, "1 1\n1 0\n", 4, "Řádek 2: tah mimo mapu na (1, 0).\n"},
        PrikladKontroly{"OnAWall", kDraha, "1 1\n2 2\n", 4, "Řádek 2: tah na „X“ na (2, 2).\n"},
        PrikladKontroly{"GoesOnFromTheGoal", kDraha, "1 1\n2 1\n4 2\n5 3\n5 2\n", 4,
                        "Řádek 4: trasa je v cíli na (5, 3), ale pokračuje.\n"},
        PrikladKontroly{"StopsShortOfTheGoal", kDraha, "1 1\n2 1\n4 2\n", 4,
                        "Řádek 3: trasa končí na (4, 2), ne v cíli.\n"},
        PrikladKontroly{"OnlyTheStart", kDraha, "1 1\n", 4, "Řádek 1: trasa končí na (1, 1), ne v cíli.\n"},
        PrikladKontroly{"EmptyRoute", kDraha, "", 4, "Soubor trasy je prázdný.\n"},
        // A lower-case "c" is no goal.
        PrikladKontroly{"LowerCaseGoal", "Sc\n", "1 1\n2 1\n", 4,
                        "Řádek 2: trasa končí na (2, 1), ne v cíli.\n"},
        PrikladKontroly{"MapWithoutStart", "..C\n", "1 1\n2 1\n3 1\n", 4, "Na mapě není start!\n"}),
    [](const auto& info) { return std::string(info.param.nazev); });

struct NectenaKontrola {
    const char* nazev;
    std::vector<std::string> argumenty;  // "@" stands for the test's own folder
    std::string chyby;                   // standard error, exactly
};

class NectenaTrasa : public PrikazovaRadka, public testing::WithParamInterface<NectenaKontrola> {};

TEST_P(NectenaTrasa, ExitsTwo) {
    std::ofstream(slozka_ / "spatna.txt", std::ios::binary) << "1 1\n2,1\n";
    std::vector<std::string> argumenty{"--check"};
    for (std::string a : GetParam().argumenty) {
        if (a.rfind("@", 0) == 0) a = slozka_.string() + a.substr(1);
        argumenty.push_back(a);
    }
    const Beh beh = spust(argumenty);
    EXPECT_EQ(beh.kod, 2);
    EXPECT_EQ(beh.vystup, "");
    EXPECT_EQ(beh.chyby, GetParam().chyby);
}

INSTANTIATE_TEST_SUITE_P(
    Soubory, NectenaTrasa,
    testing::Values(
        NectenaKontrola{"MissingRoute",
                        {kData + "/mapa-mala.txt", "@/neni.txt"},
                        "Soubor trasy nelze přečíst: soubor neexistuje.\n"},
        NectenaKontrola{
            "RouteIsAFolder", {kData + "/mapa-mala.txt", "@"}, "Soubor trasy nelze přečíst: je to složka.\n"},
        NectenaKontrola{"RouteReadError",
                        {kData + "/mapa-mala.txt", "/proc/self/mem"},
                        "Soubor trasy nelze přečíst: I/O error 5.\n"},
        NectenaKontrola{"LineThatIsNoPosition",
                        {kData + "/mapa-mala.txt", "@/spatna.txt"},
                        "Soubor trasy nelze přečíst: řádek 2 není „sloupec řádek“.\n"},
        NectenaKontrola{"MapAsTheRoute",
                        {kData + "/mapa-mala.txt", kData + "/mapa-mala.txt"},
                        "Soubor trasy nelze přečíst: řádek 1 není „sloupec řádek“.\n"},
        NectenaKontrola{
            "MissingMap", {"@/neni.txt", "@/spatna.txt"}, "Vyskytla se chyba při čtení souboru!\n"},
        NectenaKontrola{"MapReadError", {"/proc/self/mem", "@/spatna.txt"}, "/proc/self/mem: I/O error 5\n"}),
    [](const auto& info) { return std::string(info.param.nazev); });

TEST_F(PrikazovaRadka, CheckOfARouteWithoutReadPermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const fs::path route = slozka_ / "trasa.txt";
    std::ofstream(route) << "2 2\n";
    fs::permissions(route, fs::perms::none);
    const Beh beh = spust({"--check", kData + "/mapa-mala.txt", route.string()});
    EXPECT_EQ(beh.kod, 2);
    EXPECT_EQ(beh.vystup, "");
    EXPECT_EQ(beh.chyby, "Soubor trasy nelze přečíst: přístup odepřen.\n");
}

TEST_F(PrikazovaRadka, CheckWantsAMapAndARouteAndPngAName) {
    const std::string mapa = kData + "/mapa-mala.txt";
    for (const std::vector<std::string>& argumenty : {std::vector<std::string>{"--check", mapa},
                                                      {"--check", mapa, "a.txt", "b.txt"},
                                                      {"--check", "--png", "a.png", mapa, "a.txt"},
                                                      {mapa, "--png"}}) {
        const Beh beh = spust(argumenty);
        EXPECT_EQ(beh.kod, 2) << argumenty.size() << " arguments";
        EXPECT_EQ(beh.vystup, "");
        EXPECT_NE(beh.chyby.find("trovanka-cesta --check MAPA TRASA"), std::string::npos) << beh.chyby;
    }
}

// --png: the picture's size and pixels by hand. In mapa-mala.txt a cell is 12 x 25 pixels; the start (2, 2)
// covers x 12..23, y 25..49, the goal (19, 9) x 216..227, y 200..224.
QImage obrazek(const fs::path& soubor) {
    return QImage(QString::fromStdString(soubor.string())).convertToFormat(QImage::Format_RGB32);
}

const QRgb kModra = qRgb(0, 0, 255);
const QRgb kCervena = qRgb(255, 0, 0);
const QRgb kCerna = qRgb(0, 0, 0);
const QRgb kTrasa = qRgb(255, 0, 255);

TEST_F(PrikazovaRadka, PictureShowsTheMapAndTheRoute) {
    const fs::path png = slozka_ / "mapa.png";
    const Beh beh = spust({"--png", png.string(), kData + "/mapa-mala.txt"});
    EXPECT_EQ(beh.kod, 0);
    EXPECT_EQ(beh.vystup, kTrasaMaleMapy);
    EXPECT_EQ(beh.chyby, "Cesta nalezena, počet tahů: 6.\n");
    const QImage picture = obrazek(png);
    ASSERT_EQ(picture.size(), QSize(240, 250));
    EXPECT_EQ(picture.pixel(0, 0), kCerna);
    EXPECT_EQ(picture.pixel(12, 25), kModra);
    EXPECT_EQ(picture.pixel(227, 224), kCervena);
    // The dots on the start's and the goal's centres.
    EXPECT_EQ(picture.pixel(18, 37), kTrasa);
    EXPECT_EQ(picture.pixel(222, 212), kTrasa);
}

TEST_F(PrikazovaRadka, PictureOfAMapWithoutRouteHasNoRoute) {
    const fs::path png = slozka_ / "mapa.png";
    const Beh beh =
        spust({"--png", png.string(), kData + "/mapa-bez-cesty.txt", (slozka_ / "t.txt").string()});
    EXPECT_EQ(beh.kod, 1);
    EXPECT_EQ(beh.chyby, "Cesta do cíle neexistuje!\n");
    EXPECT_FALSE(fs::exists(slozka_ / "t.txt"));
    const QImage picture = obrazek(png);
    ASSERT_EQ(picture.size(), QSize(255, 255));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) ASSERT_NE(picture.pixel(x, y), kTrasa) << x << "," << y;
}

TEST_F(PrikazovaRadka, PictureIntoADeviceLeavesTheDevice) {
    if (!fs::exists("/dev/null")) GTEST_SKIP() << "no /dev/null";
    const Beh beh = spust({"--png", "/dev/null", kData + "/mapa-mala.txt"});
    EXPECT_EQ(beh.kod, 0);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

struct PrikladObrazku {
    const char* nazev;
    std::vector<std::string> argumenty;  // "@" stands for the test's own folder
    int kod;
    std::string chyby;  // standard error, exactly; "@" for the folder
};

class ChybaObrazku : public PrikazovaRadka, public testing::WithParamInterface<PrikladObrazku> {};

TEST_P(ChybaObrazku, WritesNothing) {
    fs::copy_file(kData + "/mapa-mala.txt", slozka_ / "mapa.txt");
    const auto vSlozce = [&](std::string a) {
        for (std::size_t i = a.find('@'); i != std::string::npos; i = a.find('@', i + 1))
            a.replace(i, 1, slozka_.string());
        return a;
    };
    std::vector<std::string> argumenty;
    for (const std::string& a : GetParam().argumenty) argumenty.push_back(vSlozce(a));
    const Beh beh = spust(argumenty);
    EXPECT_EQ(beh.kod, GetParam().kod);
    EXPECT_EQ(beh.vystup, "") << "a route went out without its picture";
    EXPECT_EQ(beh.chyby, vSlozce(GetParam().chyby));
    EXPECT_EQ(obsah(slozka_ / "mapa.txt"), obsah(kData + "/mapa-mala.txt"));
    std::set<std::string> soubory;
    for (const auto& e : fs::directory_iterator(slozka_)) soubory.insert(e.path().filename().string());
    EXPECT_EQ(soubory, (std::set<std::string>{"mapa.txt", "stderr", "stdout"})) << "the program wrote a file";
}

INSTANTIATE_TEST_SUITE_P(
    Obrazky, ChybaObrazku,
    testing::Values(PrikladObrazku{"IntoAMissingFolder",
                                   {"--png", "@/neni/a.png", "@/mapa.txt"},
                                   3,
                                   "Obrázek nelze uložit do souboru „@/neni/a.png“: složka neexistuje\n"},
                    PrikladObrazku{"OverTheMap",
                                   {"--png", "@/./mapa.txt", "@/mapa.txt"},
                                   3,
                                   "Obrázek nebyl uložen: soubor obrázku je načtená mapa!\n"},
                    PrikladObrazku{"OfAMissingMap",
                                   {"--png", "@/a.png", "@/neni.txt"},
                                   2,
                                   "Vyskytla se chyba při čtení souboru!\n"}),
    [](const auto& info) { return std::string(info.param.nazev); });

}  // namespace
}  // namespace trovanka
