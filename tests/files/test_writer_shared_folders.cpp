// What another user planted in a sticky folder that others can write into (as /tmp): a link, a file or a
// pipe is used only if it belongs to the writer or to the folder's owner, as the kernel's
// protected_symlinks, protected_regular and protected_fifos have it, whether or not the machine turns
// them on. Making another user's files needs root; a write as the unprivileged user runs in a child.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "WriterChild.h"

namespace trovanka {
namespace {

namespace fs = std::filesystem;
using test::contentOf;
using test::kNobody;
using test::kRoot;
using test::kStranger;

const std::string kOldText = "1 1\n2 2\n";
const std::string kNewText = "2 2\n3 2\n5 3\n8 3\n";

// The first two kinds are planted the same way and differ only in a second hard link, which sends
// the write into the file itself instead of replacing it, so the owner check has to hold on both
// ways.
enum class Planted { File, FileWithSecondLink, Fifo, LinkToAFileOfTheWriter, LinkToADevice };

// One row of the table: the verdict follows from comparing plantedBy with writer and folderOwner,
// and from whether folderMode carries the sticky bit.
struct PlantedCase {
    const char* name;
    uid_t writer;
    uid_t folderOwner;
    mode_t folderMode;
    uid_t plantedBy;
    Planted what;
    const char* refusal;  // the reason, or nullptr where the write goes ahead
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// bytes of the struct.
void PrintTo(const PlantedCase& c, std::ostream* out) {
    *out << c.name;
}

class PlantedInAFolder : public test::WriterFolder, public testing::WithParamInterface<PlantedCase> {
  protected:
    void SetUp() override {
        if (::geteuid() != kRoot) GTEST_SKIP() << "making files of other users needs root";
        test::WriterFolder::SetUp();
        if (!test::canPassThrough(kNobody, folder_))
            GTEST_SKIP() << "the user nobody cannot reach " << folder_;
    }
};

TEST_P(PlantedInAFolder, IsUsedOnlyIfItBelongsToTheWriterOrTheFoldersOwner) {
    const PlantedCase& c = GetParam();
    const fs::path shared = folder_ / "sdilena";
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
    // The mode is set by chmod because the one given at creation passes through the umask, which
    // would take the write bits for others from 01777.
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    const fs::path name = shared / "trasa.txt";
    const fs::path own = folder_ / "vlastni.txt";  // a file of the writer's, where a link leads
    test::writeFile(own, kOldText);
    // The writer owns the file the link leads to, so its permissions would let the write through;
    // a refusal can come only from who owns the link.
    ASSERT_EQ(::chown(own.c_str(), c.writer, c.writer), 0);
    switch (c.what) {
        case Planted::File:
        case Planted::FileWithSecondLink:
            test::writeFile(name, kOldText);
            // Open to everybody, so that ordinary permissions do not stop the write: they would
            // give EACCES too, and hide whether the owner was looked at.
            ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
            if (c.what == Planted::FileWithSecondLink) fs::create_hard_link(name, folder_ / "druhy.txt");
            break;
        case Planted::Fifo:
            ASSERT_EQ(::mkfifo(name.c_str(), 0666), 0);
            // mkfifo applies the umask (0666 under 022 becomes 0644), hence the second setting of
            // the mode.
            ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
            break;
        case Planted::LinkToAFileOfTheWriter:
            fs::create_symlink(own, name);
            break;
        case Planted::LinkToADevice:
            // Followed, the write would fail with "na disku není místo".
            fs::create_symlink("/dev/full", name);
            break;
    }
    // Changes the owner of the link itself; chown would follow it and hand over the writer's file
    // or the device instead.
    ASSERT_EQ(::lchown(name.c_str(), c.plantedBy, c.plantedBy), 0);
    struct stat before {};
    ASSERT_EQ(::lstat(name.c_str(), &before), 0);

    // Nothing opens the planted pipe for reading, so a writer that accepted it could not deliver
    // its text; the pipe rows pass only if it is turned down for its owner.
    const test::WriteOutcome outcome =
        test::writeInChild(name, kNewText, {}, {}, c.writer, std::chrono::seconds(20));
    ASSERT_TRUE(outcome.reported) << outcome.howItEnded;
    if (c.refusal) {
        EXPECT_EQ(outcome.code, EACCES) << outcome.message;
        EXPECT_EQ(outcome.message, "Trasu nelze uložit do souboru „" + name.string() + "“: " + c.refusal);
        struct stat after {};
        ASSERT_EQ(::lstat(name.c_str(), &after), 0);
        // The same inode and owner show that the planted entry was neither replaced nor taken
        // over.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, c.plantedBy);
        // Only regular files are read back: reading a pipe without a writer could block, and
        // /dev/full yields zeros without end.
        if (c.what == Planted::File || c.what == Planted::FileWithSecondLink) {
            EXPECT_EQ(contentOf(name), kOldText);
        }
        EXPECT_EQ(contentOf(own), kOldText);
    } else {
        EXPECT_EQ(outcome.code, 0) << outcome.message;
        // Reading the link's destination directly proves that the write went through the link; had
        // the link been replaced by a new file, this one would still hold the old text.
        EXPECT_EQ(contentOf(c.what == Planted::LinkToAFileOfTheWriter ? own : name), kNewText);
    }
    // Lists the shared folder alone, since the one above it also holds vlastni.txt and, in one
    // kind of case, druhy.txt.
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(shared)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>{"trasa.txt"}) << "a temporary file was left behind";
}

// Each reason completes the message after the file name and a colon, and names the kind of entry,
// so a pipe refused as a plain file would fail the comparison.
constexpr const char* kForeignFile = "je soubor cizího uživatele ve sdílené složce";
constexpr const char* kForeignPipe = "je roura cizího uživatele ve sdílené složce";
constexpr const char* kForeignLink = "je odkaz cizího uživatele ve sdílené složce";

// No row has the writer plant the entry itself, so the accepted ones rest on the folder's owner or
// on a missing sticky bit. Rows work in pairs: nobody writing root's file is refused where the
// folder is a stranger's and accepted where it is root's; root writing nobody's file is refused
// under 01777 and accepted under 0777.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedInAFolder,
    testing::Values(
        PlantedCase{"RootIsRefusedAFileOfNobody", kRoot, kRoot, 01777, kNobody, Planted::File, kForeignFile},
        PlantedCase{"RootIsRefusedAFileOfNobodyWithASecondLink", kRoot, kRoot, 01777, kNobody,
                    Planted::FileWithSecondLink, kForeignFile},
        PlantedCase{"NobodyIsRefusedAFileOfRootInAStrangersFolder", kNobody, kStranger, 01777, kRoot,
                    Planted::File, kForeignFile},
        PlantedCase{"NobodyWritesAFileOfTheFoldersOwnerRoot", kNobody, kRoot, 01777, kRoot, Planted::File,
                    nullptr},
        PlantedCase{"RootWritesAFileOfNobodyWhereTheFolderHasNoStickyBit", kRoot, kRoot, 0777, kNobody,
                    Planted::File, nullptr},
        PlantedCase{"RootIsRefusedAPipeOfNobody", kRoot, kRoot, 01777, kNobody, Planted::Fifo, kForeignPipe},
        PlantedCase{"NobodyIsRefusedAPipeOfRootInAStrangersFolder", kNobody, kStranger, 01777, kRoot,
                    Planted::Fifo, kForeignPipe},
        PlantedCase{"RootDoesNotFollowALinkOfNobodyToItsFile", kRoot, kRoot, 01777, kNobody,
                    Planted::LinkToAFileOfTheWriter, kForeignLink},
        PlantedCase{"RootDoesNotFollowALinkOfNobodyToADevice", kRoot, kRoot, 01777, kNobody,
                    Planted::LinkToADevice, kForeignLink},
        PlantedCase{"NobodyFollowsALinkOfTheFoldersOwnerRoot", kNobody, kRoot, 01777, kRoot,
                    Planted::LinkToAFileOfTheWriter, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trovanka
