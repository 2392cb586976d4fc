// The trovanka-cesta command line, run as a program: its outputs, files and exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "search/NajdiCestu.h"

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

TEST_F(PrikazovaRadka, RouteGoesToTheNamedFile) {
    const std::string mapa = kData + "/mapa-mala-lf.txt";
    const fs::path trasa = slozka_ / "mapa-mala_trasa.txt";
    const Beh beh = spust({mapa, trasa.string()});
    EXPECT_EQ(beh.kod, 0);
    EXPECT_EQ(beh.vystup, "");
    EXPECT_EQ(beh.chyby, "Cesta nalezena, počet tahů: 6.\n");
    EXPECT_EQ(obsah(trasa), kTrasaMaleMapy);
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
    EXPECT_EQ(beh.chyby, std::string(kZpravaTrasaJeMapa) + "\n");
    EXPECT_EQ(obsah(mapa), obsah(kData + "/mapa-mala.txt"));
}

TEST_F(PrikazovaRadka, HelpAndVersion) {
    const Beh napoveda = spust({"--help"});
    EXPECT_EQ(napoveda.kod, 0);
    EXPECT_NE(napoveda.vystup.find("trovanka-cesta MAPA [TRASA]"), std::string::npos) << napoveda.vystup;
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
        EXPECT_NE(beh.chyby.find("trovanka-cesta MAPA [TRASA]"), std::string::npos) << beh.chyby;
    }
}

TEST_F(PrikazovaRadka, DoubleDashEndsTheOptions) {
    const fs::path mapa = slozka_ / "--help";
    fs::copy_file(kData + "/mapa-mala.txt", mapa);
    const Beh beh = spust({"--", mapa.string()});
    EXPECT_EQ(beh.kod, 0);
    EXPECT_EQ(beh.vystup, kTrasaMaleMapy);
}

}  // namespace
}  // namespace trovanka
