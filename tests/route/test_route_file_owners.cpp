// The route file among files and links of other users: owners, groups and modes kept, shared folders.
// Making another user's files needs root; a case whose writer is the unprivileged user runs its write in
// a child process that has given up root, so that one run under root checks both directions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "RouteFileFolder.h"
#include "platform/EInOutError.h"
#include "route/RouteFile.h"
#include "support/OtherUser.h"

namespace trovanka {
namespace {

namespace fs = std::filesystem;

using test::contentOf;
using test::kRoute;
using test::kRouteText;
using test::statOf;
using test::writeFile;

constexpr uid_t kRoot = 0;
// The unprivileged user and group the permission tests also run as.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
// A user and a group nobody is, for a third party.
constexpr uid_t kStranger = 54321;
constexpr gid_t kStrangerGroup = 54321;

const std::string kOldText = "1 1\n2 2\n";

// What a write threw: nothing (code 0), or the error code and the message.
struct WriteOutcome {
    int code = 0;
    std::string message;
};

WriteOutcome writeHere(const fs::path& name) {
    try {
        writeRouteFile(name.string(), kRoute);
        return {};
    } catch (const EInOutError& e) {
        return {e.ErrorCode(), e.what()};
    }
}

// Writes the route as `user` (with the group of the same number and no other groups): here if that is
// who runs the test, else in a child process that gives up root first.
std::optional<WriteOutcome> writeAs(uid_t user, const fs::path& name) {
    if (user == ::geteuid()) return writeHere(name);
    int channel[2];
    if (::pipe(channel) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::close(channel[0]);
        if (!test::becomeUser(user)) ::_exit(3);
        const WriteOutcome outcome = writeHere(name);
        const std::string report = std::to_string(outcome.code) + '\n' + outcome.message;
        const bool sent = ::write(channel[1], report.data(), report.size()) == ssize_t(report.size());
        ::_exit(sent ? 0 : 4);
    }
    ::close(channel[1]);
    const std::string report = test::readToEnd(channel[0]);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::size_t lineEnd = report.find('\n');
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || lineEnd == std::string::npos) return std::nullopt;
    return WriteOutcome{std::stoi(report.substr(0, lineEnd)), report.substr(lineEnd + 1)};
}

// A fresh folder that every user can pass through; its folders and files are made for other users.
class OwnersFolder : public test::RouteFileFolder {
  protected:
    void SetUp() override {
        if (::geteuid() != kRoot) GTEST_SKIP() << "making files of other users needs root";
        test::RouteFileFolder::SetUp();
        ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
        // A temporary folder below one the unprivileged user cannot pass through is of no use here.
        if (!test::canPassThrough(kNobody, folder_))
            GTEST_SKIP() << "the user nobody cannot reach " << folder_;
    }
    // A folder in the test's folder with that owner, group and mode.
    fs::path makeFolder(const std::string& name, uid_t owner, gid_t group, mode_t mode) {
        const fs::path p = folder_ / name;
        fs::create_directory(p);
        EXPECT_EQ(::chown(p.c_str(), owner, group), 0);
        EXPECT_EQ(::chmod(p.c_str(), mode), 0);
        return p;
    }
    static void makeFile(const fs::path& p, uid_t owner, gid_t group, mode_t mode) {
        writeFile(p, kOldText);
        EXPECT_EQ(::chown(p.c_str(), owner, group), 0);
        EXPECT_EQ(::chmod(p.c_str(), mode), 0);
    }
};

std::string refusal(const fs::path& name, const std::string& reason) {
    return "Trasu nelze uložit do souboru „" + name.string() + "“: " + reason;
}

// The folder holds `name` and nothing else: no temporary file was left behind.
void expectOnlyName(const fs::path& folder, const fs::path& name) {
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path());
    EXPECT_EQ(names, std::vector<fs::path>{name});
}

// --- A route file whose name is a symbolic link, in folders of every kind ---

struct LinkCase {
    const char* name;
    uid_t writer;
    uid_t folderOwner;
    mode_t folderMode;
    uid_t linkOwner;
    bool followed;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class LinkInFolder : public OwnersFolder, public testing::WithParamInterface<LinkCase> {};

// The link leads to a file of the writer's in a folder of its own; a link not followed leaves that file
// and the link as they were.
TEST_P(LinkInFolder, IsFollowedOnlyWhereTheKernelWouldFollowIt) {
    const LinkCase& c = GetParam();
    const fs::path own = makeFolder("own", c.writer, c.writer, 0755);
    const fs::path file = own / "cil.txt";
    makeFile(file, c.writer, c.writer, 0640);
    const fs::path folder = makeFolder("folder", c.folderOwner, c.folderOwner, c.folderMode);
    const fs::path link = folder / "trasa.txt";
    fs::create_symlink(file, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

    const std::optional<WriteOutcome> outcome = writeAs(c.writer, link);
    ASSERT_TRUE(outcome) << "the write as user " << c.writer << " did not report";
    if (c.followed) {
        EXPECT_EQ(outcome->code, 0) << outcome->message;
        EXPECT_EQ(contentOf(file), kRouteText);
    } else {
        EXPECT_EQ(outcome->code, EACCES);
        EXPECT_EQ(outcome->message, refusal(link, "je odkaz cizího uživatele ve sdílené složce"));
        EXPECT_EQ(contentOf(file), kOldText);
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), file);
    const struct stat kept = statOf(file);
    EXPECT_EQ(kept.st_uid, c.writer);
    EXPECT_EQ(kept.st_gid, gid_t(c.writer));
    EXPECT_EQ(kept.st_mode & 07777, mode_t(0640));
    expectOnlyName(folder, link);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkInFolder,
    testing::Values(
        // A sticky folder anyone can write into, as /tmp.
        LinkCase{"RootMeetsALinkOfNobodyInASharedFolder", kRoot, kRoot, 01777, kNobody, false},
        LinkCase{"NobodyMeetsALinkOfRootInAStrangersSharedFolder", kNobody, kStranger, 01777, kRoot, false},
        LinkCase{"NobodyFollowsALinkOfTheFoldersOwnerRoot", kNobody, kRoot, 01777, kRoot, true},
        LinkCase{"NobodyFollowsItsOwnLinkInRootsSharedFolder", kNobody, kRoot, 01777, kNobody, true},
        LinkCase{"RootFollowsItsOwnLinkInNobodysSharedFolder", kRoot, kNobody, 01777, kRoot, true},
        LinkCase{"RootFollowsALinkOfTheFoldersOwnerNobody", kRoot, kNobody, 01777, kNobody, true},
        // Not sticky, or not writable by others: the kernel follows every link there.
        LinkCase{"RootFollowsALinkOfNobodyInAFolderAnyoneWritesWithoutStickyBit", kRoot, kRoot, 0777, kNobody,
                 true},
        LinkCase{"RootFollowsALinkOfNobodyInAStickyFolderOthersCannotWrite", kRoot, kRoot, 01775, kNobody,
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// Every link on the way is checked, not only the name given.
TEST_F(OwnersFolder, ALinkFurtherOnInASharedFolderIsCheckedToo) {
    const fs::path own = makeFolder("own", kRoot, kRoot, 0755);
    const fs::path shared = makeFolder("shared", kRoot, kRoot, 01777);
    const fs::path file = own / "cil.txt";
    makeFile(file, kRoot, kRoot, 0644);
    const fs::path planted = shared / "mezi.txt";
    fs::create_symlink(file, planted);
    ASSERT_EQ(::lchown(planted.c_str(), kNobody, kNogroup), 0);
    const fs::path name = own / "trasa.txt";
    fs::create_symlink(planted, name);

    const WriteOutcome outcome = writeHere(name);
    EXPECT_EQ(outcome.code, EACCES);
    EXPECT_EQ(outcome.message, refusal(name, "je odkaz cizího uživatele ve sdílené složce"));
    EXPECT_EQ(contentOf(file), kOldText);
}

// --- An existing route file of another owner or group, or with a second hard link ---

enum class Expect { WrittenInPlace, Replaced, Refused };

struct FileCase {
    const char* name;
    uid_t writer;
    uid_t folderOwner;
    gid_t folderGroup;
    mode_t folderMode;
    uid_t fileOwner;
    gid_t fileGroup;
    mode_t fileMode;
    bool secondLink;  // the file has another name in a folder of its owner's
    Expect expect;
    int code;  // for a refusal
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

class ExistingFile : public OwnersFolder, public testing::WithParamInterface<FileCase> {};

TEST_P(ExistingFile, KeepsItsOwnerGroupAndModeAndItsLinksAsTheFolderAllows) {
    const FileCase& c = GetParam();
    const fs::path folder = makeFolder("folder", c.folderOwner, c.folderGroup, c.folderMode);
    const fs::path name = folder / "trasa.txt";
    const fs::path other = makeFolder("other", c.fileOwner, c.fileGroup, 0755) / "jina.txt";
    if (c.secondLink) {
        makeFile(other, c.fileOwner, c.fileGroup, c.fileMode);
        fs::create_hard_link(other, name);
    } else {
        makeFile(name, c.fileOwner, c.fileGroup, c.fileMode);
    }
    const ino_t inode = statOf(name).st_ino;

    const std::optional<WriteOutcome> outcome = writeAs(c.writer, name);
    ASSERT_TRUE(outcome) << "the write as user " << c.writer << " did not report";
    // Written in place or replaced, the name holds the route; refused, the old text. Only a replacement
    // gives the name another inode, and a second link keeps the old text unless written through in place.
    const bool written = c.expect != Expect::Refused;
    EXPECT_EQ(outcome->code, written ? 0 : c.code) << outcome->message;
    if (!written) {
        EXPECT_EQ(outcome->message, refusal(name, writeFailureReason(c.code)));
    }
    EXPECT_EQ(contentOf(name), written ? kRouteText : kOldText);
    if (c.expect == Expect::Replaced) {
        EXPECT_NE(statOf(name).st_ino, inode);
    } else {
        EXPECT_EQ(statOf(name).st_ino, inode);
    }
    if (c.secondLink) {
        EXPECT_EQ(contentOf(other), c.expect == Expect::WrittenInPlace ? kRouteText : kOldText);
    }
    const struct stat kept = statOf(name);
    EXPECT_EQ(kept.st_uid, c.fileOwner);
    EXPECT_EQ(kept.st_gid, c.fileGroup);
    EXPECT_EQ(kept.st_mode & 07777, c.fileMode);
    expectOnlyName(folder, name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExistingFile,
    testing::Values(
        // A rename would give the file the writer as owner, or the writer's group.
        FileCase{"RootWritesIntoAFileOfNobody", kRoot, kRoot, 0, 0755, kNobody, kNogroup, 0640, false,
                 Expect::WrittenInPlace, 0},
        FileCase{"RootWritesIntoAFileOfNobodyInRootsGroup", kRoot, kRoot, 0, 0755, kNobody, 0, 0640, false,
                 Expect::WrittenInPlace, 0},
        FileCase{"RootWritesIntoItsFileOfAnotherGroup", kRoot, kRoot, 0, 0755, kRoot, kStrangerGroup, 0664,
                 false, Expect::WrittenInPlace, 0},
        FileCase{"NobodyWritesIntoAFileOfRoot", kNobody, kNobody, kNogroup, 0755, kRoot, 0, 0666, false,
                 Expect::WrittenInPlace, 0},
        // A folder with the set-group-ID bit gives a new file its group.
        FileCase{"RootReplacesItsFileOfTheGroupASetGroupFolderGives", kRoot, kRoot, kStrangerGroup, 02755,
                 kRoot, kStrangerGroup, 0640, false, Expect::Replaced, 0},
        FileCase{"RootWritesIntoItsFileOfAnotherGroupThanASetGroupFolderGives", kRoot, kRoot, kStrangerGroup,
                 02755, kRoot, 0, 0640, false, Expect::WrittenInPlace, 0},
        // The unprivileged user's own file in a folder of root's it cannot create files in.
        FileCase{"NobodyWritesIntoItsFileInAFolderOfRoot", kNobody, kRoot, 0, 0755, kNobody, kNogroup, 0600,
                 false, Expect::WrittenInPlace, 0},
        // Where others can write, a second link may have been planted: the name alone is replaced. (Another
        // user's file there is refused: tests/files/test_writer_shared_folders.cpp.)
        FileCase{"RootReplacesItsFileWithASecondLinkInASharedFolder", kRoot, kRoot, 0, 01777, kRoot, 0, 0644,
                 true, Expect::Replaced, 0},
        FileCase{"NobodyReplacesItsFileWithASecondLinkInRootsSharedFolder", kNobody, kRoot, 0, 01777, kNobody,
                 kNogroup, 0640, true, Expect::Replaced, 0},
        FileCase{"RootReplacesItsFileWithASecondLinkInAFolderAnyoneWrites", kRoot, kRoot, 0, 0777, kRoot, 0,
                 0644, true, Expect::Replaced, 0},
        // Neither way keeps what the user has: not the owner by a rename, not the other file in place.
        FileCase{"NobodyIsRefusedAFileOfRootWithASecondLinkInASharedFolder", kNobody, kRoot, 0, 01777, kRoot,
                 0, 0666, true, Expect::Refused, EPERM},
        // Where no one else writes, the links stay shared.
        FileCase{"NobodyWritesIntoItsFileWithASecondLinkInItsFolder", kNobody, kNobody, kNogroup, 0755,
                 kNobody, kNogroup, 0644, true, Expect::WrittenInPlace, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trovanka
