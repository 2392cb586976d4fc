/*
 * Checks how a route becomes text, how that text reaches the path it is saved under, and whether
 * two paths name one file. The write is judged from outside, by content, mode, inode, link count
 * and the names left in the folder. A plain file is replaced through a temporary one beside it,
 * while a second hard link or a folder without write permission makes the write go into the
 * existing file. Links are followed, and pipes and devices are written into. Refusals arrive as
 * EInOutError, whose code, path and whole message are compared.
 */
#include "search/RouteFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "RouteFileFolder.h"
#include "platform/EInOutError.h"
#include "search/FindRoute.h"

namespace trovanka {
namespace {

namespace fs = std::filesystem;

using test::contentOf;
using test::kRoute;
using test::kRouteText;
using test::modeOf;
using test::writeFile;

struct PrikladTextu {
    std::vector<Cell> route;
    std::string text;
};

class TextTrasy : public testing::TestWithParam<PrikladTextu> {};

TEST_P(TextTrasy, IsOneLineColumnRowPerPosition) {
    EXPECT_EQ(routeText(GetParam().route), GetParam().text);
}

// An empty route gives empty text, not a blank line. The pair 12, 255 fixes the order, column
// before row, and the last position ends with a line break too.
INSTANTIATE_TEST_SUITE_P(Priklady, TextTrasy,
                         testing::Values(PrikladTextu{{}, ""}, PrikladTextu{{{1, 1}}, "1 1\n"},
                                         PrikladTextu{{{12, 255}, {255, 1}}, "12 255\n255 1\n"},
                                         PrikladTextu{kRoute, kRouteText}));

// A fresh folder per test, with the names in it and a check of a failed write.
class SouborTrasy : public test::RouteFileFolder {
  protected:
    // Names only, without going into subfolders. The set makes the unspecified order of
    // directory_iterator harmless when two listings are compared.
    std::set<std::string> jmena() const {
        std::set<std::string> result;
        for (const auto& e : fs::directory_iterator(folder_)) result.insert(e.path().filename().string());
        return result;
    }
    // The write must fail with `kod` and say `reason`, leaving the folder exactly as it was and the old
    // route whole.
    void ocekavejSelhani(const fs::path& cil, int kod, const std::string& reason) {
        // Listed before the write, so that the helper works for whatever files a test has put
        // there.
        const std::set<std::string> before = jmena();
        std::error_code chyba;
        // The target may be missing, a folder or a circle of links. With the error code passed in,
        // such a path gives false instead of an exception that would end the test before the
        // write.
        const bool byl = fs::is_regular_file(cil, chyba);
        const std::string stary = byl ? contentOf(cil) : "";
        try {
            writeRouteFile(cil.string(), kRoute);
            // ADD_FAILURE records the failure and goes on, so the folder and the old content are
            // still checked below.
            ADD_FAILURE() << "the route was written to " << cil;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode(), kod) << e.what();
            // The error must name the path the caller gave, not a temporary file or the file a
            // link leads to.
            EXPECT_EQ(e.path(), cil.string());
            EXPECT_EQ(std::string(e.what()),
                      "Trasu nelze uložit do souboru „" + cil.string() + "“: " + reason);
        }
        EXPECT_EQ(jmena(), before) << "a temporary file was left behind";
        if (byl) {
            EXPECT_EQ(contentOf(cil), stary);
        }
    }
};

TEST_F(SouborTrasy, NewFileHoldsTheRouteWithTheModeOfTheUmask) {
    // A new file gets 0666 without the bits of the umask: 022 leaves 0644, 077 leaves 0600 and 0
    // leaves 0666.
    for (const auto& [maska, ocekavany] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {0, 0666}}) {
        const fs::path cil = folder_ / ("trasa-" + std::to_string(maska) + ".txt");
        ::umask(maska);
        writeRouteFile(cil.string(), kRoute);
        EXPECT_EQ(contentOf(cil), kRouteText);
        EXPECT_EQ(modeOf(cil), ocekavany) << "umask " << std::oct << maska;
    }
    // to_string writes the umask in decimal, so octal 022 and 077 appear in the names as 18 and
    // 63.
    EXPECT_EQ(jmena(), (std::set<std::string>{"trasa-0.txt", "trasa-18.txt", "trasa-63.txt"}));
}

TEST_F(SouborTrasy, ExistingFileIsReplacedWholeAndKeepsItsMode) {
    const fs::path cil = folder_ / "trasa.txt";
    // Longer than the new text, so that a write which did not cut the file short would leave a
    // visible tail.
    writeFile(cil, "an older and much longer route file than the new one\n");
    // 0640 differs from the 0644 that a umask of 022 gives a new file, so the mode has to come
    // from the old one.
    ASSERT_EQ(::chmod(cil.c_str(), 0640), 0);
    writeRouteFile(cil.string(), kRoute);
    EXPECT_EQ(contentOf(cil), kRouteText);
    EXPECT_EQ(modeOf(cil), mode_t(0640));
    EXPECT_EQ(jmena(), std::set<std::string>{"trasa.txt"});
}

TEST_F(SouborTrasy, ThroughASymbolicLinkTheLinkStays) {
    const fs::path soubor = folder_ / "skutecna.txt";
    const fs::path odkaz = folder_ / "odkaz.txt";
    writeFile(soubor, "old\n");
    fs::create_symlink(soubor, odkaz);
    writeRouteFile(odkaz.string(), kRoute);
    // is_symlink looks at the link itself. Had the new file been renamed over the link, this would
    // be false and the old text would still be in the file behind it.
    EXPECT_TRUE(fs::is_symlink(odkaz));
    EXPECT_EQ(contentOf(soubor), kRouteText);
}

TEST_F(SouborTrasy, NameThatIsAFolderFails) {
    const fs::path cil = folder_ / "slozka";
    fs::create_directory(cil);
    ocekavejSelhani(cil, EISDIR, "je to složka");
    EXPECT_TRUE(fs::is_directory(cil));
}

TEST_F(SouborTrasy, MissingFolderFails) {
    // The folder is never created, and the helper's comparison of names also shows that the write
    // did not create it.
    ocekavejSelhani(folder_ / "neni" / "trasa.txt", ENOENT, "složka neexistuje");
}

TEST_F(SouborTrasy, FailedWriteLeavesTheOldFileWhole) {
    const fs::path cil = folder_ / "trasa.txt";
    // Exactly 4 bytes, as many as the limit below allows.
    writeFile(cil, "1 1\n");
    // Files may grow to 4 bytes only: the new route's text does not fit, even for root.
    const test::FileSizeLimit limit(4);
    ocekavejSelhani(cil, EFBIG, "soubor by byl příliš velký");
}

TEST_F(SouborTrasy, FolderWithoutWritePermissionRefusesANewFile) {
    // Root is not held back by permission bits, so the refusal expected here would not come.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    // Only the write bit goes. Reading and searching stay allowed, which the helper needs to list
    // the names.
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::remove);
    ocekavejSelhani(folder_ / "trasa.txt", EACCES, "přístup odepřen");
}

// As `echo > trasa.txt` does: the file is writable, only no new file can be made beside it.
TEST_F(SouborTrasy, FolderWithoutWritePermissionTakesTheRouteIntoTheExistingFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    const fs::path cil = folder_ / "trasa.txt";
    writeFile(cil, "an older and much longer route file than the new one\n");
    ASSERT_EQ(::chmod(cil.c_str(), 0620), 0);
    // The inode tells the two ways of writing apart: a file renamed into place would bring its
    // own, while writing into the existing file keeps this one.
    const ino_t inode = test::statOf(cil).st_ino;
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::remove);
    writeRouteFile(cil.string(), kRoute);
    EXPECT_EQ(contentOf(cil), kRouteText);
    EXPECT_EQ(test::statOf(cil).st_ino, inode);
    EXPECT_EQ(modeOf(cil), mode_t(0620));
    EXPECT_EQ(jmena(), std::set<std::string>{"trasa.txt"});
}

TEST_F(SouborTrasy, ReadOnlyRouteFileIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    const fs::path cil = folder_ / "trasa.txt";
    writeFile(cil, "1 1\n");
    ASSERT_EQ(::chmod(cil.c_str(), 0444), 0);
    // Renaming over a file asks for write permission on the folder, not on the file, so a rename
    // alone would succeed here. The refusal has to come from the mode of the file itself.
    ocekavejSelhani(cil, EACCES, "přístup odepřen");
    EXPECT_EQ(modeOf(cil), mode_t(0444));
}

TEST_F(SouborTrasy, DanglingLinkStaysALinkAndItsFileIsCreated) {
    const fs::path odkaz = folder_ / "odkaz.txt";
    // The link's text is relative and is resolved from the link's folder, not from the working
    // folder, so the new file must appear beside the link.
    fs::create_symlink("zatim-neni.txt", odkaz);
    writeRouteFile(odkaz.string(), kRoute);
    EXPECT_TRUE(fs::is_symlink(odkaz));
    EXPECT_EQ(contentOf(folder_ / "zatim-neni.txt"), kRouteText);
    EXPECT_EQ(jmena(), (std::set<std::string>{"odkaz.txt", "zatim-neni.txt"}));
}

TEST_F(SouborTrasy, NameNearTheSystemsLimitIsWritten) {
    // 254 bytes, one below the usual limit of 255 for a name. A temporary name made by adding a
    // longer ending to this one would not fit.
    const fs::path cil = folder_ / (std::string(250, 'd') + ".txt");
    writeRouteFile(cil.string(), kRoute);
    EXPECT_EQ(contentOf(cil), kRouteText);
    EXPECT_EQ(jmena().size(), 1u);
}

TEST_F(SouborTrasy, PipeIsWrittenIntoAndStaysAPipe) {
    const fs::path roura = folder_ / "roura";
    ASSERT_EQ(::mkfifo(roura.c_str(), 0600), 0);
    // The reading end must be open before the write. O_NONBLOCK lets this open return although
    // nobody writes yet; without it the test's only thread would wait here for ever.
    const int cteni = ::open(roura.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(cteni, 0);
    writeRouteFile(roura.string(), kRoute);
    std::string readBack(64, '\0');
    const ssize_t n = ::read(cteni, readBack.data(), readBack.size());
    ::close(cteni);
    // Must hold before the resize, where -1 turned into a size_t would become a huge length.
    ASSERT_GT(n, 0);
    readBack.resize(std::size_t(n));
    EXPECT_EQ(readBack, kRouteText);
    EXPECT_TRUE(fs::is_fifo(roura));
}

TEST_F(SouborTrasy, PipeNobodyReadsFailsAtOnceAndStaysAPipe) {
    const fs::path roura = folder_ / "roura";
    ASSERT_EQ(::mkfifo(roura.c_str(), 0600), 0);
    try {
        // A blocking open for writing would wait here for a reader that never comes. ENXIO is what
        // a non-blocking open reports instead.
        writeRouteFile(roura.string(), kRoute);
        ADD_FAILURE() << "the route went into a pipe nobody reads";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), ENXIO);
        EXPECT_EQ(std::string(e.what()),
                  "Trasu nelze uložit do souboru „" + roura.string() + "“: z roury nikdo nečte");
    }
    EXPECT_TRUE(fs::is_fifo(roura));
    EXPECT_EQ(jmena(), std::set<std::string>{"roura"});
}

TEST_F(SouborTrasy, HardLinkStillSharesTheNewRoute) {
    const fs::path cil = folder_ / "trasa.txt";
    const fs::path druhy = folder_ / "druhy.txt";
    writeFile(cil, "an older and much longer route file than the new one\n");
    ASSERT_EQ(::chmod(cil.c_str(), 0640), 0);
    fs::create_hard_link(cil, druhy);
    // Both names share this inode. A rename would give one name a new inode, leave the old text
    // under the other and bring the link count down from 2 to 1.
    const ino_t inode = test::statOf(cil).st_ino;
    writeRouteFile(cil.string(), kRoute);
    EXPECT_EQ(contentOf(cil), kRouteText);
    EXPECT_EQ(contentOf(druhy), kRouteText);
    EXPECT_EQ(test::statOf(cil).st_ino, inode);
    EXPECT_EQ(test::statOf(cil).st_nlink, nlink_t(2));
    EXPECT_EQ(modeOf(cil), mode_t(0640));
    EXPECT_EQ(jmena(), (std::set<std::string>{"druhy.txt", "trasa.txt"}));
}

// Kept in memory before it is written in place, a large file is refused there; with one link it is
// replaced as any other.
TEST_F(SouborTrasy, LargeFileIsRefusedOnlyWhereItWouldBeWrittenInPlace) {
    const fs::path cil = folder_ / "velky.txt";
    writeFile(cil, "big\n");
    // Grows the file to 5 MiB, the added part reading as zeros.
    fs::resize_file(cil, 5 << 20);
    fs::create_hard_link(cil, folder_ / "druhy.txt");
    ocekavejSelhani(cil, EFBIG, "soubor je příliš velký, aby se dal bezpečně přepsat");
    EXPECT_EQ(fs::file_size(cil), 5u << 20);

    // Brings the link count back to one, so that the same large file may now be replaced and its
    // size no longer matters.
    fs::remove(folder_ / "druhy.txt");
    writeRouteFile(cil.string(), kRoute);
    EXPECT_EQ(contentOf(cil), kRouteText);
}

TEST_F(SouborTrasy, LinksInACircleFailAndStayLinks) {
    // Each link leads to the other, so following either never ends at a file. The checks below use
    // is_symlink, which does not follow them.
    fs::create_symlink("b.txt", folder_ / "a.txt");
    fs::create_symlink("a.txt", folder_ / "b.txt");
    ocekavejSelhani(folder_ / "a.txt", ELOOP, "odkazy vedou v kruhu");
    EXPECT_TRUE(fs::is_symlink(folder_ / "a.txt"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "b.txt"));
}

// What makes the route file be written in place, for any user who runs the test.
enum class InPlaceReason { HardLink, ReadOnlyFolder };

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// enum.
void PrintTo(InPlaceReason reason, std::ostream* out) {
    *out << (reason == InPlaceReason::HardLink ? "a second hard link" : "a folder without write permission");
}

// SouborTrasy already brings testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class InPlaceWrite : public SouborTrasy, public testing::WithParamInterface<InPlaceReason> {};

// The old content is put back when the disk fills up in the middle of the write.
TEST_P(InPlaceWrite, FullDiskLeavesTheOldContent) {
    const fs::path cil = folder_ / "trasa.txt";
    const fs::path druhy = folder_ / "druhy.txt";
    // 8 bytes, which also become the size limit below: the new route cannot fit, while the old
    // content just fits when it is put back.
    const std::string stary = "9 9\n8 8\n";
    writeFile(cil, stary);
    ASSERT_EQ(::chmod(cil.c_str(), 0664), 0);
    if (GetParam() == InPlaceReason::HardLink) fs::create_hard_link(cil, druhy);
    if (GetParam() == InPlaceReason::ReadOnlyFolder) {
        if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
        fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::remove);
    }
    {
        // The new route overwrites the old 8 bytes, then cannot grow the file.
        const test::FileSizeLimit limit(stary.size());
        ocekavejSelhani(cil, EFBIG, "soubor by byl příliš velký");
    }
    EXPECT_EQ(contentOf(cil), stary);
    if (GetParam() == InPlaceReason::HardLink) {
        // Read through the second name as well, since both must still show the restored content.
        EXPECT_EQ(contentOf(druhy), stary);
    }
    EXPECT_EQ(modeOf(cil), mode_t(0664));
}

INSTANTIATE_TEST_SUITE_P(Reasons, InPlaceWrite,
                         testing::Values(InPlaceReason::HardLink, InPlaceReason::ReadOnlyFolder),
                         [](const testing::TestParamInfo<InPlaceReason>& info) {
                             // These become the ends of the test names, which must be unique and
                             // may hold only letters, digits and underscores.
                             return info.param == InPlaceReason::HardLink ? "HardLink" : "ReadOnlyFolder";
                         });

// The temporary file is made beside the target: one made anywhere else (the working folder, the
// system's temporary folder) would fail to be renamed into a folder on another file system.
class RouteOnAnotherFileSystem : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        const char* kOtherRoot = "/dev/shm";
        struct stat other {};
        // Making a file in a folder takes both write and search permission on it.
        if (::stat(kOtherRoot, &other) != 0 || !S_ISDIR(other.st_mode) ||
            ::access(kOtherRoot, W_OK | X_OK) != 0)
            GTEST_SKIP() << kOtherRoot << " is not a folder this user can write into";
        // Equal st_dev means the same file system, where a rename from either folder would succeed
        // and the test would prove nothing.
        for (const fs::path& own : {fs::current_path(), fs::temp_directory_path()}) {
            if (test::statOf(own).st_dev == other.st_dev)
                GTEST_SKIP() << kOtherRoot << " is on the same file system as " << own;
        }
        // mkdtemp overwrites the six X in place, so the name needs a buffer of its own that can be
        // written to.
        std::string name = std::string(kOtherRoot) + "/trovanka-trasa-XXXXXX";
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        folder_ = name;
    }
    void TearDown() override {
        std::error_code ignored;
        // TearDown also runs after a skip or a failed mkdtemp; folder_ is still empty then and
        // there is nothing to remove.
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

TEST_P(RouteOnAnotherFileSystem, IsWrittenThroughATemporaryFileInTheSameFolder) {
    const fs::path cil = folder_ / "trasa.txt";
    // True puts an old file there first, so both creating and replacing are tried across file
    // systems.
    if (GetParam()) writeFile(cil, "1 1\n");
    writeRouteFile(cil.string(), kRoute);
    EXPECT_EQ(contentOf(cil), kRouteText);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"trasa.txt"});
}

INSTANTIATE_TEST_SUITE_P(NewAndExisting, RouteOnAnotherFileSystem, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ExistingFile" : "NewFile";
                         });

// Devices are written into, never replaced by a file, whoever runs the test.
TEST(SouborTrasyZarizeni, NullTakesTheRouteAndStaysADevice) {
    writeRouteFile("/dev/null", kRoute);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(SouborTrasyZarizeni, FullDeviceSaysTheDiskIsFullAndStaysADevice) {
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    try {
        writeRouteFile("/dev/full", kRoute);
        ADD_FAILURE() << "a full device took the route";
    } catch (const EInOutError& e) {
        // On Linux every write to /dev/full fails with ENOSPC, which tries the full disk without
        // filling one.
        EXPECT_EQ(e.ErrorCode(), ENOSPC);
        EXPECT_EQ(std::string(e.what()), "Trasu nelze uložit do souboru „/dev/full“: na disku není místo");
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(SouborTrasy, StejnySouborComparesTheFilesNotTheNames) {
    const fs::path mapa = folder_ / "mapa.txt";
    const fs::path jina = folder_ / "jina.txt";
    writeFile(mapa, "SC\n");
    // The same text as in the first file, so a comparison of contents would wrongly call them one
    // file.
    writeFile(jina, "SC\n");
    fs::create_hard_link(mapa, folder_ / "tvrdy.txt");
    fs::create_symlink(mapa, folder_ / "odkaz.txt");
    const std::string m = mapa.string();
    EXPECT_TRUE(sameFile(m, m));
    EXPECT_TRUE(sameFile(m, (folder_ / "." / "mapa.txt").string()));
    EXPECT_TRUE(sameFile(m, (folder_ / "tvrdy.txt").string()));
    EXPECT_TRUE(sameFile((folder_ / "odkaz.txt").string(), m));
    EXPECT_FALSE(sameFile(m, jina.string()));
    EXPECT_FALSE(sameFile(m, (folder_ / "neni.txt").string()));
    // Even a name compared with itself gives false when no such file exists, so equal strings
    // alone are not enough.
    EXPECT_FALSE(sameFile((folder_ / "neni.txt").string(), (folder_ / "neni.txt").string()));
}

}  // namespace
}  // namespace trovanka
