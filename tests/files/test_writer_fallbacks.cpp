// Where no temporary file can be renamed over the target, the file is written into, as `echo >` does:
// an append-only folder, and a file the user may write but not read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "WriterChild.h"
#include "files/CarefulWriter.h"

namespace trovanka {
namespace {

namespace fs = std::filesystem;
using test::contentOf;

const std::string kOldText = "an older and much longer route file than the new one\n";
const std::string kNewText = "2 2\n3 2\n5 3\n8 3\n";

// Writes kNewText to `target` as `writer`, in a child process, and checks that the write reported no
// failure and the file holds the new text; `after` is then what stat says of the file.
void writeNewTextAs(uid_t writer, const fs::path& target, struct stat& after) {
    const test::WriteOutcome outcome = test::writeInChild(target, kNewText, {}, {}, writer);
    ASSERT_TRUE(outcome.reported) << outcome.howItEnded;
    EXPECT_EQ(outcome.code, 0) << outcome.message;
    EXPECT_EQ(contentOf(target), kNewText);
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
}

// Sets or clears the append-only flag of a folder (chattr +a); false with errno where it cannot.
bool setAppendOnly(const fs::path& folder, bool on) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_APPEND_FL) : (flags & ~FS_APPEND_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    const int code = errno;
    ::close(fd);
    errno = code;
    return done;
}

class AppendOnlyFolder : public test::WriterFolder {
  protected:
    void SetUp() override {
        test::WriterFolder::SetUp();
        folder_ = folder_ / "jen-pridat";
        fs::create_directory(folder_);
        test::writeFile(folder_ / "trasa.txt", kOldText);
        if (!setAppendOnly(folder_, true))
            GTEST_SKIP() << "no append-only folder here (" << std::strerror(errno)
                         << "; it needs root and a file system with the flag)";
    }
    void TearDown() override {
        setAppendOnly(folder_, false);
        folder_ = folder_.parent_path();
        test::WriterFolder::TearDown();
    }
};

TEST_F(AppendOnlyFolder, ExistingFileIsWrittenIntoAndNothingIsLeft) {
    const fs::path target = folder_ / "trasa.txt";
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    writeFileCarefully(target.string(), kNewText);
    EXPECT_EQ(contentOf(target), kNewText);
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(names(), std::set<std::string>{"trasa.txt"});
}

TEST_F(AppendOnlyFolder, NewFileIsMadeAndNothingElse) {
    writeFileCarefully((folder_ / "nova.txt").string(), kNewText);
    EXPECT_EQ(contentOf(folder_ / "nova.txt"), kNewText);
    EXPECT_EQ(names(), (std::set<std::string>{"nova.txt", "trasa.txt"}));
}

struct WriteOnlyCase {
    const char* name;
    bool ofRoot;  // the file is root's, else the writer's own
};

void PrintTo(const WriteOnlyCase& c, std::ostream* out) {
    *out << c.name;
}

class WriteOnlyFile : public test::WriterFolder, public testing::WithParamInterface<WriteOnlyCase> {};

// Mode 0622: the writer may write the file but not read it. It runs as the unprivileged user, who
// cannot create files in the folder (root's, or its own made read-only), so only the file itself is
// there to write into.
TEST_P(WriteOnlyFile, IsWrittenIntoAsEchoDoes) {
    const uid_t writer = ::geteuid() == test::kRoot ? test::kNobody : ::geteuid();
    const uid_t owner = GetParam().ofRoot ? test::kRoot : writer;
    if (owner == test::kRoot && ::geteuid() != test::kRoot) GTEST_SKIP() << "a file of root's needs root";
    if (writer != ::geteuid() && !test::canPassThrough(writer, folder_))
        GTEST_SKIP() << "the user nobody cannot reach " << folder_;
    const fs::path target = folder_ / "trasa.txt";
    test::writeFile(target, kOldText);
    ASSERT_EQ(::chown(target.c_str(), owner, owner), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0622), 0);
    if (::geteuid() != test::kRoot) {
        ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);

    struct stat after {};
    ASSERT_NO_FATAL_FAILURE(writeNewTextAs(writer, target, after));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, mode_t(0622));
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(names(), std::set<std::string>{"trasa.txt"});
}

INSTANTIATE_TEST_SUITE_P(Owners, WriteOnlyFile,
                         testing::Values(WriteOnlyCase{"OfRoot", true}, WriteOnlyCase{"OfTheWriter", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class UnprivilegedWriter : public test::WriterFolder, public testing::WithParamInterface<bool> {};

// The unprivileged user, whom an older kernel does not let name an unnamed temporary file directly (it is
// named through /proc then), still makes or replaces the file and leaves nothing else.
TEST_P(UnprivilegedWriter, MakesOrReplacesTheFileAndLeavesNothingElse) {
    const uid_t writer = ::geteuid() == test::kRoot ? test::kNobody : ::geteuid();
    if (writer != ::geteuid() && !test::canPassThrough(writer, folder_))
        GTEST_SKIP() << "the user nobody cannot reach " << folder_;
    ASSERT_EQ(::chown(folder_.c_str(), writer, writer), 0);
    const fs::path target = folder_ / "trasa.txt";
    if (GetParam()) {
        test::writeFile(target, kOldText);
        ASSERT_EQ(::chown(target.c_str(), writer, writer), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    }
    struct stat after {};
    ASSERT_NO_FATAL_FAILURE(writeNewTextAs(writer, target, after));
    EXPECT_EQ(after.st_uid, writer);
    EXPECT_EQ(after.st_mode & 07777, mode_t(GetParam() ? 0640 : 0644));
    EXPECT_EQ(names(), std::set<std::string>{"trasa.txt"});
}

INSTANTIATE_TEST_SUITE_P(NewAndExisting, UnprivilegedWriter, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ExistingFile" : "NewFile";
                         });

}  // namespace
}  // namespace trovanka
