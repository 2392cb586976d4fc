// What a route file's name leads to before a route is written over it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "route/RouteTarget.h"

namespace trovanka {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own, removed with all it holds afterwards. The process id
// in the name keeps test processes running at the same time out of each other's files.
class RouteTargetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("trovanka-target-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    // Writes the content byte for byte, in binary mode, and returns the full path. The stream is a
    // temporary, so the file is closed before the caller gets the path.
    std::string write(const std::string& name, const std::string& content) {
        const fs::path p = folder_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    fs::path folder_;
};

struct ContentCase {
    const char* name;
    const char* content;
    RouteTarget expected;
};

// Takes the parameter through WithParamInterface because the fixture is already a Test;
// TestWithParam would bring in a second Test base.
class RouteTargetContent : public RouteTargetTest, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(RouteTargetContent, IsJudgedByWhatTheFileHolds) {
    const std::string path = write("trasa.txt", GetParam().content);
    EXPECT_EQ(routeTarget(path), GetParam().expected);
}

// One line that is no position is enough for Other, even after a good one, as in RouteThenText. A
// single position without a final line break, "7 2", is already a Route. Empty means no bytes at
// all: a lone line break is a bad line and gives Other.
INSTANTIATE_TEST_SUITE_P(
    Files, RouteTargetContent,
    ::testing::Values(ContentCase{"Empty", "", RouteTarget::Empty},
                      ContentCase{"Route", "3 4\n4 5\n", RouteTarget::Route},
                      ContentCase{"RouteWithCrLf", "3 4\r\n4 5\r\n", RouteTarget::Route},
                      ContentCase{"OnlyTheStart", "7 2", RouteTarget::Route},
                      ContentCase{"Map", "XXXX\nXS.C\nXXXX\n", RouteTarget::Other},
                      ContentCase{"RouteThenText", "3 4\npoznámka\n", RouteTarget::Other},
                      ContentCase{"OnlyBlankLine", "\n", RouteTarget::Other}),
    [](const ::testing::TestParamInfo<ContentCase>& info) { return std::string(info.param.name); });

// The folder itself exists here, so only the last part of the path is missing.
TEST_F(RouteTargetTest, MissingFileIsAbsent) {
    EXPECT_EQ(routeTarget((folder_ / "nic.txt").string()), RouteTarget::Absent);
}

TEST_F(RouteTargetTest, FolderAndPipeAreNoFilesAndThePipeIsNotOpened) {
    EXPECT_EQ(routeTarget(folder_.string()), RouteTarget::NotAFile);
    const std::string fifo = (folder_ / "roura").string();
    // Asserted because without the pipe the check below would be asking about a missing file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // No reader or writer is on the other end: opening it would block this test for good.
    EXPECT_EQ(routeTarget(fifo), RouteTarget::NotAFile);
}

// The answer must be that of the map's content, Other, so the link is neither reported as
// something that is no file nor taken for absent.
TEST_F(RouteTargetTest, LinkIsFollowedToWhatItLeadsTo) {
    const std::string map = write("mapa.txt", "S.C\n");
    const fs::path link = folder_ / "odkaz.txt";
    fs::create_symlink(map, link);
    EXPECT_EQ(routeTarget(link.string()), RouteTarget::Other);
}

}  // namespace
}  // namespace trovanka
