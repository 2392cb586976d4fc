// What the writer's tests share: a fresh folder per test, and a write run in a child process, as another
// user or under limits and signals that would end the test itself.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "files/CarefulWriter.h"
#include "support/OtherUser.h"
#include "support/TestFiles.h"

namespace trovanka::test {

constexpr uid_t kRoot = 0;
// The unprivileged user and group the permission tests also run as.
constexpr uid_t kNobody = 65534;
// A user nobody is, for a third party.
constexpr uid_t kStranger = 54321;

// What a write did: nothing thrown (code 0), or the error code and the message; or how its process ended
// when it did not report (killed by a signal, or cut off after the bound).
struct WriteOutcome {
    bool reported = false;
    int code = 0;
    std::string message;
    std::string howItEnded;  // "" when reported
};

// Runs `prepare` and then the write of `content` to `name` in a child process, as `user` (with the group
// of the same number and no other groups) if that is not who runs the test. The child is killed after
// `bound`, so that a write that hangs fails the test instead of hanging it.
WriteOutcome writeInChild(const std::filesystem::path& name, const std::string& content,
                          const WriteOptions& options = {}, std::function<void()> prepare = {},
                          std::optional<uid_t> user = std::nullopt,
                          std::chrono::seconds bound = std::chrono::seconds(60));

// A route of `lines` positions, "column row" each, starting at `first`: texts far larger than a pipe's
// buffer or a single write.
std::string longRoute(int lines, int first);

// A fresh folder per test under the system's temporary folder, open to every user (0755); the umask is
// 022 meanwhile.
class WriterFolder : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::set<std::string> names() const;
    std::filesystem::path folder_;
    mode_t umask_ = 022;
};

}  // namespace trovanka::test
