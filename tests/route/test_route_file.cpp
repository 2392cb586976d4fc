/*
 * Checks the text of a route and what writing it does to the file system around the target. The
 * writing tests prepare a target in the fixture's folder (a plain file, link, pipe or folder),
 * call writeRouteFile, and then look at content, mode, inode and the names left in the folder. The
 * inode or a second hard link tells a file written in place from one replaced by a new file.
 * Refused writes mostly go through expectFailure, which compares the folder before and after.
 * Umask, file size limit and working folder belong to the whole process, so fixtures and scoped
 * objects put back what a test changes.
 */
#include "route/RouteFile.h"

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
#include "route/FindRoute.h"

namespace trovanka {
namespace {

namespace fs = std::filesystem;

using test::contentOf;
using test::kRoute;
using test::kRouteText;
using test::modeOf;
using test::writeFile;

// The name becomes the suffix of the generated test's name, so it must be unique within the suite
// and hold only letters, digits and underscores.
struct TextCase {
    const char* name;
    std::vector<Cell> route;
    std::string text;
};

class RouteFileText : public testing::TestWithParam<TextCase> {};

// Column comes first, and every position ends its line, the last one too: {12, 255} gives "12
// 255\n". A route without positions gives an empty text, not a blank line.
TEST_P(RouteFileText, IsOneLineColumnRowPerPosition) {
    EXPECT_EQ(routeText(GetParam().route), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Examples, RouteFileText,
                         testing::Values(TextCase{"NoPosition", {}, ""},
                                         TextCase{"OnePosition", {{1, 1}}, "1 1\n"},
                                         TextCase{"LargestNumbers", {{12, 255}, {255, 1}}, "12 255\n255 1\n"},
                                         TextCase{"FourPositions", kRoute, kRouteText}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fresh folder per test, with the names in it and a check of a failed write.
class RouteFileWrite : public test::RouteFileFolder {
  protected:
    // A set, because a folder is listed in no particular order. Listing needs only read and search
    // permission, so this still works after a test has taken away the folder's write permission.
    std::set<std::string> names() const {
        std::set<std::string> result;
        for (const auto& e : fs::directory_iterator(folder_)) result.insert(e.path().filename().string());
        return result;
    }
    // The write must fail with `code` and say `reason`, leaving the folder exactly as it was and the old
    // route whole.
    void expectFailure(const fs::path& target, int code, const std::string& reason) {
        const std::set<std::string> before = names();
        // With an error code the question does not throw: a missing folder or links in a circle
        // just give false, and the content checks are skipped for them.
        std::error_code error;
        const bool existed = fs::is_regular_file(target, error);
        const std::string old = existed ? contentOf(target) : "";
        try {
            writeRouteFile(target.string(), kRoute);
            // This records a failure without leaving the function, so the names and the old
            // content are still compared below.
            ADD_FAILURE() << "the route was written to " << target;
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode(), code) << e.what();
            // The error carries the name as the caller gave it, even where that name is a link.
            EXPECT_EQ(e.path(), target.string());
            EXPECT_EQ(std::string(e.what()),
                      "Trasu nelze uložit do souboru „" + target.string() + "“: " + reason);
        }
        EXPECT_EQ(names(), before) << "a temporary file was left behind";
        if (existed) {
            EXPECT_EQ(contentOf(target), old);
        }
    }
};

TEST_F(RouteFileWrite, NewFileHoldsTheRouteWithTheModeOfTheUmask) {
    // A new file gets 0666 less the bits of the umask: 0666 without 022 is 0644, without 077 it is
    // 0600. The fixture's TearDown puts the umask back after the last round.
    for (const auto& [mask, expected] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {0, 0666}}) {
        const fs::path target = folder_ / ("trasa-" + std::to_string(mask) + ".txt");
        ::umask(mask);
        writeRouteFile(target.string(), kRoute);
        EXPECT_EQ(contentOf(target), kRouteText);
        EXPECT_EQ(modeOf(target), expected) << "umask " << std::oct << mask;
    }
    // The masks are octal, but to_string writes decimal: 022 gives 18 and 077 gives 63.
    EXPECT_EQ(names(), (std::set<std::string>{"trasa-0.txt", "trasa-18.txt", "trasa-63.txt"}));
}

TEST_F(RouteFileWrite, ExistingFileIsReplacedWholeAndKeepsItsMode) {
    const fs::path target = folder_ / "trasa.txt";
    // Longer than the 16 bytes of the new route, so a write that did not cut the file would leave
    // a visible tail.
    writeFile(target, "an older and much longer route file than the new one\n");
    // Differs from the 0644 a new file gets under the fixture's umask of 022, so a mode that was
    // not carried over shows.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    writeRouteFile(target.string(), kRoute);
    EXPECT_EQ(contentOf(target), kRouteText);
    EXPECT_EQ(modeOf(target), mode_t(0640));
    EXPECT_EQ(names(), std::set<std::string>{"trasa.txt"});
}

TEST_F(RouteFileWrite, ThroughASymbolicLinkTheLinkStays) {
    const fs::path file = folder_ / "skutecna.txt";
    const fs::path link = folder_ / "odkaz.txt";
    writeFile(file, "old\n");
    fs::create_symlink(file, link);
    writeRouteFile(link.string(), kRoute);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contentOf(file), kRouteText);
}

TEST_F(RouteFileWrite, NameThatIsAFolderFails) {
    const fs::path target = folder_ / "slozka";
    fs::create_directory(target);
    // A folder is no regular file, so expectFailure compares only the names here; the next check
    // shows that the folder itself is still there.
    expectFailure(target, EISDIR, "je to složka");
    EXPECT_TRUE(fs::is_directory(target));
}

TEST_F(RouteFileWrite, MissingFolderFails) {
    // The unchanged names also show that the missing folder was not created on the way.
    expectFailure(folder_ / "neni" / "trasa.txt", ENOENT, "složka neexistuje");
}

TEST_F(RouteFileWrite, FailedWriteLeavesTheOldFileWhole) {
    const fs::path target = folder_ / "trasa.txt";
    writeFile(target, "1 1\n");
    // Files may grow to 4 bytes only: the new route's text does not fit, even for root.
    const test::FileSizeLimit limit(4);
    expectFailure(target, EFBIG, "soubor by byl příliš velký");
}

TEST_F(RouteFileWrite, FolderWithoutWritePermissionRefusesANewFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    // Only write permission goes: reading and passing through the folder stay, which expectFailure
    // needs for its listing.
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::remove);
    expectFailure(folder_ / "trasa.txt", EACCES, "přístup odepřen");
}

// As `echo > trasa.txt` does: the file is writable, only no new file can be made beside it.
TEST_F(RouteFileWrite, FolderWithoutWritePermissionTakesTheRouteIntoTheExistingFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    const fs::path target = folder_ / "trasa.txt";
    writeFile(target, "an older and much longer route file than the new one\n");
    ASSERT_EQ(::chmod(target.c_str(), 0620), 0);
    // The same inode afterwards proves that the existing file was written into; a file renamed
    // over it would bring its own.
    const ino_t inode = test::statOf(target).st_ino;
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::remove);
    writeRouteFile(target.string(), kRoute);
    EXPECT_EQ(contentOf(target), kRouteText);
    EXPECT_EQ(test::statOf(target).st_ino, inode);
    EXPECT_EQ(modeOf(target), mode_t(0620));
    EXPECT_EQ(names(), std::set<std::string>{"trasa.txt"});
}

TEST_F(RouteFileWrite, ReadOnlyRouteFileIsNotReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    const fs::path target = folder_ / "trasa.txt";
    writeFile(target, "1 1\n");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    // The folder itself is writable, so a rename over the file would succeed; the refusal has to
    // come from the file's own mode.
    expectFailure(target, EACCES, "přístup odepřen");
    EXPECT_EQ(modeOf(target), mode_t(0444));
}

TEST_F(RouteFileWrite, DanglingLinkStaysALinkAndItsFileIsCreated) {
    const fs::path link = folder_ / "odkaz.txt";
    // The link's text is relative, so it is resolved from the folder that holds the link, not from
    // the working folder.
    fs::create_symlink("zatim-neni.txt", link);
    writeRouteFile(link.string(), kRoute);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contentOf(folder_ / "zatim-neni.txt"), kRouteText);
    EXPECT_EQ(names(), (std::set<std::string>{"odkaz.txt", "zatim-neni.txt"}));
}

TEST_F(RouteFileWrite, NameNearTheSystemsLimitIsWritten) {
    // The name is 254 bytes long, one below the usual limit of 255. A temporary name made by
    // adding more than one character to the target's would be too long.
    const fs::path target = folder_ / (std::string(250, 'd') + ".txt");
    writeRouteFile(target.string(), kRoute);
    EXPECT_EQ(contentOf(target), kRouteText);
    EXPECT_EQ(names().size(), 1u);
}

TEST_F(RouteFileWrite, PipeIsWrittenIntoAndStaysAPipe) {
    const fs::path fifo = folder_ / "roura";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reading end has to be open before the write, or the pipe would have no reader.
    // O_NONBLOCK lets this open return without waiting for a writer.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    writeRouteFile(fifo.string(), kRoute);
    std::string readBack(64, '\0');
    // The pipe's buffer holds the 16 bytes after the writer has closed its end, so one thread can
    // write first and read afterwards.
    const ssize_t n = ::read(reader, readBack.data(), readBack.size());
    ::close(reader);
    ASSERT_GT(n, 0);
    readBack.resize(std::size_t(n));
    EXPECT_EQ(readBack, kRouteText);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A plain open for writing would wait until a reader came and hang the test; ENXIO is what a
// non-blocking open gives when there is none.
TEST_F(RouteFileWrite, PipeNobodyReadsFailsAtOnceAndStaysAPipe) {
    const fs::path fifo = folder_ / "roura";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        writeRouteFile(fifo.string(), kRoute);
        ADD_FAILURE() << "the route went into a pipe nobody reads";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), ENXIO);
        EXPECT_EQ(std::string(e.what()),
                  "Trasu nelze uložit do souboru „" + fifo.string() + "“: z roury nikdo nečte");
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(names(), std::set<std::string>{"roura"});
}

// Replacing the file by a rename would split the two names: one would hold the new route, the
// other the old text. Hence the same inode and a link count of 2.
TEST_F(RouteFileWrite, HardLinkStillSharesTheNewRoute) {
    const fs::path target = folder_ / "trasa.txt";
    const fs::path second = folder_ / "druhy.txt";
    writeFile(target, "an older and much longer route file than the new one\n");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    fs::create_hard_link(target, second);
    const ino_t inode = test::statOf(target).st_ino;
    writeRouteFile(target.string(), kRoute);
    EXPECT_EQ(contentOf(target), kRouteText);
    EXPECT_EQ(contentOf(second), kRouteText);
    EXPECT_EQ(test::statOf(target).st_ino, inode);
    EXPECT_EQ(test::statOf(target).st_nlink, nlink_t(2));
    EXPECT_EQ(modeOf(target), mode_t(0640));
    EXPECT_EQ(names(), (std::set<std::string>{"druhy.txt", "trasa.txt"}));
}

// Kept in memory before it is written in place, a large file is refused there; with one link it is
// replaced as any other.
TEST_F(RouteFileWrite, LargeFileIsRefusedOnlyWhereItWouldBeWrittenInPlace) {
    const fs::path target = folder_ / "velky.txt";
    writeFile(target, "big\n");
    // Grows the file to 5 MiB, 5242880 bytes; what follows the first 4 bytes reads as zeros.
    fs::resize_file(target, 5 << 20);
    fs::create_hard_link(target, folder_ / "druhy.txt");
    // The code is the same EFBIG as for a file that may not grow, so the reason text is what tells
    // the two refusals apart.
    expectFailure(target, EFBIG, "soubor je příliš velký, aby se dal bezpečně přepsat");
    EXPECT_EQ(fs::file_size(target), 5u << 20);

    // With the second name gone the link count is 1 again, and the same large file is now replaced
    // without complaint.
    fs::remove(folder_ / "druhy.txt");
    writeRouteFile(target.string(), kRoute);
    EXPECT_EQ(contentOf(target), kRouteText);
}

TEST_F(RouteFileWrite, LinksInACircleFailAndStayLinks) {
    fs::create_symlink("b.txt", folder_ / "a.txt");
    fs::create_symlink("a.txt", folder_ / "b.txt");
    expectFailure(folder_ / "a.txt", ELOOP, "odkazy vedou v kruhu");
    EXPECT_TRUE(fs::is_symlink(folder_ / "a.txt"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "b.txt"));
}

// What makes the route file be written in place, for any user who runs the test.
enum class InPlaceReason { HardLink, ReadOnlyFolder };

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of the enum.
void PrintTo(InPlaceReason reason, std::ostream* out) {
    *out << (reason == InPlaceReason::HardLink ? "a second hard link" : "a folder without write permission");
}

// RouteFileWrite already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class InPlaceWrite : public RouteFileWrite, public testing::WithParamInterface<InPlaceReason> {};

// The old content is put back when the disk fills up in the middle of the write.
TEST_P(InPlaceWrite, FullDiskLeavesTheOldContent) {
    const fs::path target = folder_ / "trasa.txt";
    const fs::path second = folder_ / "druhy.txt";
    const std::string old = "9 9\n8 8\n";
    writeFile(target, old);
    ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
    if (GetParam() == InPlaceReason::HardLink) fs::create_hard_link(target, second);
    if (GetParam() == InPlaceReason::ReadOnlyFolder) {
        // Only the folder variant is skipped for root; the hard link variant runs for every user.
        if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
        fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::remove);
    }
    {
        // The new route overwrites the old 8 bytes, then cannot grow the file.
        const test::FileSizeLimit limit(old.size());
        // The limit equals the old size: "2 2\n3 2\n" can overwrite the 8 old bytes, the other 8
        // of the route's 16 do not fit. Putting the old 8 bytes back stays within the limit, so it
        // works while the limit still holds.
        expectFailure(target, EFBIG, "soubor by byl příliš velký");
    }
    EXPECT_EQ(contentOf(target), old);
    if (GetParam() == InPlaceReason::HardLink) {
        EXPECT_EQ(contentOf(second), old);
    }
    EXPECT_EQ(modeOf(target), mode_t(0664));
}

INSTANTIATE_TEST_SUITE_P(Reasons, InPlaceWrite,
                         testing::Values(InPlaceReason::HardLink, InPlaceReason::ReadOnlyFolder),
                         [](const testing::TestParamInfo<InPlaceReason>& info) {
                             return info.param == InPlaceReason::HardLink ? "HardLink" : "ReadOnlyFolder";
                         });

// The temporary file is made beside the target: one made anywhere else (the working folder, the
// system's temporary folder) would fail to be renamed into a folder on another file system.
class RouteOnAnotherFileSystem : public testing::TestWithParam<bool> {
  protected:
    // A skip here leaves out the test body, but TearDown still runs.
    void SetUp() override {
        const char* kOtherRoot = "/dev/shm";
        struct stat other {};
        if (::stat(kOtherRoot, &other) != 0 || !S_ISDIR(other.st_mode) ||
            ::access(kOtherRoot, W_OK | X_OK) != 0)
            GTEST_SKIP() << kOtherRoot << " is not a folder this user can write into";
        for (const fs::path& own : {fs::current_path(), fs::temp_directory_path()}) {
            // On the same file system a temporary file made in the wrong folder could still be
            // renamed into place, and the test would pass without proving anything.
            if (test::statOf(own).st_dev == other.st_dev)
                GTEST_SKIP() << kOtherRoot << " is on the same file system as " << own;
        }
        std::string name = std::string(kOtherRoot) + "/trovanka-trasa-XXXXXX";
        // mkdtemp replaces the six X in the string itself, so it needs a writable buffer.
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        folder_ = name;
    }
    void TearDown() override {
        std::error_code ignored;
        // Empty when SetUp skipped or failed before the folder was made; then there is nothing to
        // remove.
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

// The parameter says whether the target exists before the write; both ways must end with the route
// under that single name.
TEST_P(RouteOnAnotherFileSystem, IsWrittenThroughATemporaryFileInTheSameFolder) {
    const fs::path target = folder_ / "trasa.txt";
    if (GetParam()) writeFile(target, "1 1\n");
    writeRouteFile(target.string(), kRoute);
    EXPECT_EQ(contentOf(target), kRouteText);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"trasa.txt"});
}

INSTANTIATE_TEST_SUITE_P(NewAndExisting, RouteOnAnotherFileSystem, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ExistingFile" : "NewFile";
                         });

// Devices are written into, never replaced by a file, whoever runs the test.
TEST(RouteFileWriteToDevice, NullTakesTheRouteAndStaysADevice) {
    // For root a rename over this name could succeed and put an ordinary file in the place of the
    // system's device, so the check below counts there most.
    writeRouteFile("/dev/null", kRoute);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(RouteFileWriteToDevice, FullDeviceSaysTheDiskIsFullAndStaysADevice) {
    // /dev/full fails every write with ENOSPC, which gives a full disk without filling one; not
    // every system has it.
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    try {
        writeRouteFile("/dev/full", kRoute);
        ADD_FAILURE() << "a full device took the route";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOSPC);
        EXPECT_EQ(std::string(e.what()), "Trasu nelze uložit do souboru „/dev/full“: na disku není místo");
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(RouteFileWrite, SameFileComparesTheFilesNotTheNames) {
    const fs::path mapFile = folder_ / "mapa.txt";
    const fs::path other = folder_ / "jina.txt";
    writeFile(mapFile, "SC\n");
    // The same content as the map, so comparing contents would wrongly call the two files one.
    writeFile(other, "SC\n");
    fs::create_hard_link(mapFile, folder_ / "tvrdy.txt");
    fs::create_symlink(mapFile, folder_ / "odkaz.txt");
    const std::string m = mapFile.string();
    EXPECT_TRUE(sameFile(m, m));
    EXPECT_TRUE(sameFile(m, (folder_ / "." / "mapa.txt").string()));
    EXPECT_TRUE(sameFile(m, (folder_ / "tvrdy.txt").string()));
    EXPECT_TRUE(sameFile((folder_ / "odkaz.txt").string(), m));
    EXPECT_FALSE(sameFile(m, other.string()));
    EXPECT_FALSE(sameFile(m, (folder_ / "neni.txt").string()));
    // A name without a file is the same as nothing, not even as itself.
    EXPECT_FALSE(sameFile((folder_ / "neni.txt").string(), (folder_ / "neni.txt").string()));
}

}  // namespace
}  // namespace trovanka
