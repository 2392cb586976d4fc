// What the route file tests share: a route and its text, file helpers, and a fresh folder per test.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "search/RouteSearch.h"
#include "support/TestFiles.h"

namespace trovanka::test {

namespace fs = std::filesystem;

inline const std::vector<Cell> kRoute{{2, 2}, {3, 2}, {5, 3}, {8, 3}};
inline const std::string kRouteText = "2 2\n3 2\n5 3\n8 3\n";

// The file's stat, following links; a failure fails the test.
inline struct stat statOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st;
}

inline mode_t modeOf(const fs::path& p) {
    return statOf(p).st_mode & 07777;
}

// While it lives, no file of this process may grow past `bytes`: writing more fails with EFBIG, as a
// full disk fails with ENOSPC, and root is held to it too.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old_), 0);
        rlimit small = old_;
        small.rlim_cur = bytes;
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*oldSignal_)(int) = SIG_DFL;
};

// A fresh folder per test, under the system's temporary folder; the umask is 022 meanwhile.
class RouteFileFolder : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = makeTestFolder("trovanka-trasa-");
        ASSERT_FALSE(folder_.empty());
        umask_ = ::umask(022);
    }
    void TearDown() override {
        ::umask(umask_);
        removeTestFolder(folder_);
    }
    fs::path folder_;
    mode_t umask_ = 022;
};

}  // namespace trovanka::test
