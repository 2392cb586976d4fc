#include "search/SouborTrasy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/EInOutError.h"
#include "search/NajdiCestu.h"

namespace trovanka {
namespace {

namespace fs = std::filesystem;

const std::vector<Pozice> kTrasa{{2, 2}, {3, 2}, {5, 3}, {8, 3}};
const std::string kTextTrasy = "2 2\n3 2\n5 3\n8 3\n";

struct PrikladTextu {
    std::vector<Pozice> trasa;
    std::string text;
};

class TextTrasy : public testing::TestWithParam<PrikladTextu> {};

TEST_P(TextTrasy, IsOneLineColumnRowPerPosition) {
    EXPECT_EQ(textTrasy(GetParam().trasa), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Priklady, TextTrasy,
                         testing::Values(PrikladTextu{{}, ""}, PrikladTextu{{{1, 1}}, "1 1\n"},
                                         PrikladTextu{{{12, 255}, {255, 1}}, "12 255\n255 1\n"},
                                         PrikladTextu{kTrasa, kTextTrasy}));

std::string obsah(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void zapis(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

mode_t mod(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// A fresh folder per test; the umask is put back afterwards.
class SouborTrasy : public testing::Test {
  protected:
    void SetUp() override {
        std::string vzor = (fs::temp_directory_path() / "trovanka-trasa-XXXXXX").string();
        ASSERT_NE(::mkdtemp(vzor.data()), nullptr);
        slozka_ = vzor;
        maska_ = ::umask(022);
    }
    void TearDown() override {
        ::umask(maska_);
        fs::permissions(slozka_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(slozka_);
    }
    std::set<std::string> jmena() const {
        std::set<std::string> vysledek;
        for (const auto& e : fs::directory_iterator(slozka_)) vysledek.insert(e.path().filename().string());
        return vysledek;
    }
    // The write must fail with `kod` and say `duvod`, leaving the folder exactly as it was and the old
    // route whole.
    void ocekavejSelhani(const fs::path& cil, int kod, const std::string& duvod) {
        const std::set<std::string> pred = jmena();
        const bool byl = fs::is_regular_file(cil);
        const std::string stary = byl ? obsah(cil) : "";
        try {
            ulozTrasu(cil.string(), kTrasa);
            ADD_FAILURE() << "the route was written to " << cil;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode(), kod) << e.what();
            EXPECT_EQ(e.path(), cil.string());
            EXPECT_EQ(std::string(e.what()),
                      "Trasu nelze uložit do souboru „" + cil.string() + "“: " + duvod);
        }
        EXPECT_EQ(jmena(), pred) << "a temporary file was left behind";
        if (byl) {
            EXPECT_EQ(obsah(cil), stary);
        }
    }
    fs::path slozka_;
    mode_t maska_ = 022;
};

TEST_F(SouborTrasy, NewFileHoldsTheRouteWithTheModeOfTheUmask) {
    for (const auto& [maska, ocekavany] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {0, 0666}}) {
        const fs::path cil = slozka_ / ("trasa-" + std::to_string(maska) + ".txt");
        ::umask(maska);
        ulozTrasu(cil.string(), kTrasa);
        EXPECT_EQ(obsah(cil), kTextTrasy);
        EXPECT_EQ(mod(cil), ocekavany) << "umask " << std::oct << maska;
    }
    EXPECT_EQ(jmena(), (std::set<std::string>{"trasa-0.txt", "trasa-18.txt", "trasa-63.txt"}));
}

TEST_F(SouborTrasy, ExistingFileIsReplacedWholeAndKeepsItsMode) {
    const fs::path cil = slozka_ / "trasa.txt";
    zapis(cil, "an older and much longer route file than the new one\n");
    ASSERT_EQ(::chmod(cil.c_str(), 0640), 0);
    ulozTrasu(cil.string(), kTrasa);
    EXPECT_EQ(obsah(cil), kTextTrasy);
    EXPECT_EQ(mod(cil), mode_t(0640));
    EXPECT_EQ(jmena(), std::set<std::string>{"trasa.txt"});
}

TEST_F(SouborTrasy, ThroughASymbolicLinkTheLinkStays) {
    const fs::path soubor = slozka_ / "skutecna.txt";
    const fs::path odkaz = slozka_ / "odkaz.txt";
    zapis(soubor, "old\n");
    fs::create_symlink(soubor, odkaz);
    ulozTrasu(odkaz.string(), kTrasa);
    EXPECT_TRUE(fs::is_symlink(odkaz));
    EXPECT_EQ(obsah(soubor), kTextTrasy);
}

TEST_F(SouborTrasy, NameThatIsAFolderFails) {
    const fs::path cil = slozka_ / "slozka";
    fs::create_directory(cil);
    ocekavejSelhani(cil, EISDIR, "je to složka");
    EXPECT_TRUE(fs::is_directory(cil));
}

TEST_F(SouborTrasy, MissingFolderFails) {
    ocekavejSelhani(slozka_ / "neni" / "trasa.txt", ENOENT, "složka neexistuje");
}

TEST_F(SouborTrasy, FailedWriteLeavesTheOldFileWhole) {
    const fs::path cil = slozka_ / "trasa.txt";
    zapis(cil, "1 1\n");
    // Files may grow to 4 bytes only: the new route's text does not fit, even for root.
    rlimit puvodni{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &puvodni), 0);
    rlimit maly = puvodni;
    maly.rlim_cur = 4;
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &maly), 0);
    ocekavejSelhani(cil, EFBIG, "soubor by byl příliš velký");
    ::setrlimit(RLIMIT_FSIZE, &puvodni);
    std::signal(SIGXFSZ, signal);
}

TEST_F(SouborTrasy, FolderWithoutWritePermissionFails) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    const fs::path cil = slozka_ / "trasa.txt";
    zapis(cil, "1 1\n");
    fs::permissions(slozka_, fs::perms::owner_write, fs::perm_options::remove);
    ocekavejSelhani(cil, EACCES, "přístup odepřen");
}

TEST_F(SouborTrasy, ReadOnlyRouteFileIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    const fs::path cil = slozka_ / "trasa.txt";
    zapis(cil, "1 1\n");
    ASSERT_EQ(::chmod(cil.c_str(), 0444), 0);
    ocekavejSelhani(cil, EACCES, "přístup odepřen");
    EXPECT_EQ(mod(cil), mode_t(0444));
}

TEST_F(SouborTrasy, DanglingLinkStaysALinkAndItsFileIsCreated) {
    const fs::path odkaz = slozka_ / "odkaz.txt";
    fs::create_symlink("zatim-neni.txt", odkaz);
    ulozTrasu(odkaz.string(), kTrasa);
    EXPECT_TRUE(fs::is_symlink(odkaz));
    EXPECT_EQ(obsah(slozka_ / "zatim-neni.txt"), kTextTrasy);
    EXPECT_EQ(jmena(), (std::set<std::string>{"odkaz.txt", "zatim-neni.txt"}));
}

TEST_F(SouborTrasy, NameNearTheSystemsLimitIsWritten) {
    const fs::path cil = slozka_ / (std::string(250, 'd') + ".txt");
    ulozTrasu(cil.string(), kTrasa);
    EXPECT_EQ(obsah(cil), kTextTrasy);
    EXPECT_EQ(jmena().size(), 1u);
}

TEST_F(SouborTrasy, PipeIsWrittenIntoAndStaysAPipe) {
    const fs::path roura = slozka_ / "roura";
    ASSERT_EQ(::mkfifo(roura.c_str(), 0600), 0);
    const int cteni = ::open(roura.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(cteni, 0);
    ulozTrasu(roura.string(), kTrasa);
    std::string precteno(64, '\0');
    const ssize_t n = ::read(cteni, precteno.data(), precteno.size());
    ::close(cteni);
    ASSERT_GT(n, 0);
    precteno.resize(std::size_t(n));
    EXPECT_EQ(precteno, kTextTrasy);
    EXPECT_TRUE(fs::is_fifo(roura));
}

TEST_F(SouborTrasy, PipeNobodyReadsFailsAtOnceAndStaysAPipe) {
    const fs::path roura = slozka_ / "roura";
    ASSERT_EQ(::mkfifo(roura.c_str(), 0600), 0);
    try {
        ulozTrasu(roura.string(), kTrasa);
        ADD_FAILURE() << "the route went into a pipe nobody reads";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), ENXIO);
        EXPECT_EQ(std::string(e.what()),
                  "Trasu nelze uložit do souboru „" + roura.string() + "“: z roury nikdo nečte");
    }
    EXPECT_TRUE(fs::is_fifo(roura));
    EXPECT_EQ(jmena(), std::set<std::string>{"roura"});
}

// Devices are written into, never replaced by a file, whoever runs the test.
TEST(SouborTrasyZarizeni, NullTakesTheRouteAndStaysADevice) {
    ulozTrasu("/dev/null", kTrasa);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(SouborTrasyZarizeni, FullDeviceSaysTheDiskIsFullAndStaysADevice) {
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    try {
        ulozTrasu("/dev/full", kTrasa);
        ADD_FAILURE() << "a full device took the route";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOSPC);
        EXPECT_EQ(std::string(e.what()), "Trasu nelze uložit do souboru „/dev/full“: na disku není místo");
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(SouborTrasy, StejnySouborComparesTheFilesNotTheNames) {
    const fs::path mapa = slozka_ / "mapa.txt";
    const fs::path jina = slozka_ / "jina.txt";
    zapis(mapa, "SC\n");
    zapis(jina, "SC\n");
    fs::create_hard_link(mapa, slozka_ / "tvrdy.txt");
    fs::create_symlink(mapa, slozka_ / "odkaz.txt");
    const std::string m = mapa.string();
    EXPECT_TRUE(stejnySoubor(m, m));
    EXPECT_TRUE(stejnySoubor(m, (slozka_ / "." / "mapa.txt").string()));
    EXPECT_TRUE(stejnySoubor(m, (slozka_ / "tvrdy.txt").string()));
    EXPECT_TRUE(stejnySoubor((slozka_ / "odkaz.txt").string(), m));
    EXPECT_FALSE(stejnySoubor(m, jina.string()));
    EXPECT_FALSE(stejnySoubor(m, (slozka_ / "neni.txt").string()));
    EXPECT_FALSE(stejnySoubor((slozka_ / "neni.txt").string(), (slozka_ / "neni.txt").string()));
}

}  // namespace
}  // namespace trovanka
