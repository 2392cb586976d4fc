// The runtime folder that the application object provides for Qt when XDG_RUNTIME_DIR is not set. A
// process of its own, since the tests change the environment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/RuntimeFolder.h"

namespace trovanka {
namespace {

namespace fs = std::filesystem;

// Qt's messages while it lives.
class QtMessages {
  public:
    QtMessages() {
        seen().clear();
        previous_ = qInstallMessageHandler(&QtMessages::keep);
    }
    ~QtMessages() { qInstallMessageHandler(previous_); }
    static QStringList& seen() {
        static QStringList texts;
        return texts;
    }

  private:
    static void keep(QtMsgType, const QMessageLogContext&, const QString& text) { seen().append(text); }
    QtMessageHandler previous_ = nullptr;
};

std::string variable() {
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    return value ? value : "(unset)";
}

// A fresh TMPDIR of the test's own, where the folder is made, and XDG_RUNTIME_DIR unset.
class RuntimeFolderTest : public testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/trovanka-runtime-test-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        tmp_ = name;
        ::setenv("TMPDIR", tmp_.c_str(), 1);
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override { fs::remove_all(tmp_); }

    std::string ownName() const { return tmp_ + "/trovanka-runtime-" + std::to_string(::geteuid()); }

    // The folder is this user's, no one else may enter it, and Qt takes it without a warning (Qt checks
    // the owner and the mode).
    static void expectPrivateFolderThatQtTakes(const std::string& folder) {
        EXPECT_EQ(variable(), folder);
        struct stat status {};
        ASSERT_EQ(::lstat(folder.c_str(), &status), 0) << folder;
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 07777, 0700u);
        EXPECT_EQ(status.st_uid, ::geteuid());
        const QtMessages messages;
        EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString(), folder);
        EXPECT_EQ(QtMessages::seen(), QStringList());
    }

    std::string tmp_;
};

TEST_F(RuntimeFolderTest, UnsetVariableGetsTheUsersOwnFolder) {
    const RuntimeFolder folder;
    EXPECT_EQ(folder.provided(), ownName());
    expectPrivateFolderThatQtTakes(ownName());
}

TEST_F(RuntimeFolderTest, EmptyVariableCountsAsUnset) {
    ::setenv("XDG_RUNTIME_DIR", "", 1);
    const RuntimeFolder folder;
    EXPECT_EQ(folder.provided(), ownName());
    expectPrivateFolderThatQtTakes(ownName());
}

TEST_F(RuntimeFolderTest, LaterStartsKeepTheSameFolder) {
    {
        const RuntimeFolder first;
        ASSERT_EQ(first.provided(), ownName());
    }
    ::unsetenv("XDG_RUNTIME_DIR");
    const RuntimeFolder second;
    EXPECT_EQ(second.provided(), ownName());
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp_), fs::directory_iterator()), 1);
}

TEST_F(RuntimeFolderTest, VariableSetAlreadyIsLeftAlone) {
    ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    const RuntimeFolder folder;
    EXPECT_EQ(folder.provided(), "");
    EXPECT_EQ(variable(), "/run/user/4242");
    EXPECT_TRUE(fs::is_empty(tmp_));
}

// What may stand under the user's folder's name already, put there by someone else or by accident.
enum class Planted { FolderOpenToOthers, LinkToAPrivateFolder, File };

class PlantedName : public RuntimeFolderTest, public testing::WithParamInterface<Planted> {};

TEST_P(PlantedName, IsNotUsedAndANewFolderIsMade) {
    const std::string name = ownName();
    const std::string aside = tmp_ + "/aside";
    switch (GetParam()) {
        case Planted::FolderOpenToOthers:
            ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
            ASSERT_EQ(::chmod(name.c_str(), 0755), 0);
            break;
        case Planted::LinkToAPrivateFolder:
            ASSERT_EQ(::mkdir(aside.c_str(), 0700), 0);
            ASSERT_EQ(::symlink(aside.c_str(), name.c_str()), 0);
            break;
        case Planted::File:
            ASSERT_EQ(::close(::creat(name.c_str(), 0600)), 0);
            break;
    }
    const fs::file_status before = fs::symlink_status(name);
    const RuntimeFolder folder;
    ASSERT_NE(folder.provided(), "");
    EXPECT_NE(folder.provided(), name);
    EXPECT_EQ(folder.provided().rfind(name + "-", 0), 0u) << folder.provided();
    expectPrivateFolderThatQtTakes(folder.provided());
    // What stood there is as it was.
    EXPECT_EQ(fs::symlink_status(name).type(), before.type());
    EXPECT_EQ(fs::symlink_status(name).permissions(), before.permissions());
}

std::string plantedName(const testing::TestParamInfo<Planted>& info) {
    const char* names[] = {"FolderOpenToOthers", "LinkToAPrivateFolder", "File"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedName,
                         testing::Values(Planted::FolderOpenToOthers, Planted::LinkToAPrivateFolder,
                                         Planted::File),
                         plantedName);

}  // namespace
}  // namespace trovanka
