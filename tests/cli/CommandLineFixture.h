// The fixture of the command line's tests: a fresh folder per test, and trovanka-cesta run as a program with
// its outputs caught in files there.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestFiles.h"

extern char** environ;

namespace trovanka::test {

namespace fs = std::filesystem;

inline const std::string kData = TROVANKA_TEST_DATA;

inline std::string dataContents(const char* name) {
    return contentOf(fs::path(kData) / name);
}

// The shortest route of mapa-mala.txt (and of its LF copy), found by hand, as the route file's text.
inline const std::string kSmallMapRoute = "2 2\n3 2\n5 3\n8 5\n12 6\n16 8\n19 9\n";

struct RunResult {
    int status = -1;
    std::string output;
    std::string errors;
};

// A fresh folder per test, and a way to run the program with its outputs caught in files there.
class CommandLine : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = makeTestFolder("trovanka-cesta-");
        ASSERT_FALSE(folder_.empty());
    }
    void TearDown() override { removeTestFolder(folder_); }

    RunResult run(const std::vector<std::string>& arguments) const {
        return run(arguments, (folder_ / "stdout").string());
    }

    // With `output` empty, the program starts with its standard output closed.
    RunResult run(const std::vector<std::string>& arguments, const std::string& output) const {
        return run(
            arguments,
            [&](posix_spawn_file_actions_t& actions) {
                if (output.empty())
                    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
                else
                    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
            },
            output);
    }

    // With its standard output the writing end of a pipe whose reading end is closed.
    RunResult runIntoAPipeNobodyReads(const std::vector<std::string>& arguments) const {
        int ends[2];
        if (::pipe(ends) != 0) return {};
        ::close(ends[0]);
        const RunResult ran = run(
            arguments,
            [&](posix_spawn_file_actions_t& actions) {
                posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
                posix_spawn_file_actions_addclose(&actions, ends[1]);
            },
            "");
        ::close(ends[1]);
        return ran;
    }

    template <class Redirect>
    RunResult run(const std::vector<std::string>& arguments, Redirect redirectOutput,
                  const std::string& output) const {
        const std::string errors = (folder_ / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        redirectOutput(actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> words{TROVANKA_CESTA};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& s : words) argv.push_back(s.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        RunResult ran;
        if (posix_spawn(&pid, TROVANKA_CESTA, &actions, nullptr, argv.data(), environ) == 0) {
            int waitStatus = 0;
            ::waitpid(pid, &waitStatus, 0);
            ran.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
        }
        posix_spawn_file_actions_destroy(&actions);
        if (!output.empty() && fs::path(output).parent_path() == folder_) ran.output = contentOf(output);
        ran.errors = contentOf(errors);
        return ran;
    }

    fs::path folder_;
};

// `text` with each "@" replaced by the test's own folder.
inline std::string inFolder(std::string text, const fs::path& folder) {
    for (std::size_t i = text.find('@'); i != std::string::npos; i = text.find('@', i + 1))
        text.replace(i, 1, folder.string());
    return text;
}

}  // namespace trovanka::test

namespace trovanka {

// The command line's tests name the fixture and its helpers without their namespace.
namespace fs = std::filesystem;
using test::CommandLine;
using test::contentOf;
using test::dataContents;
using test::inFolder;
using test::kData;
using test::kSmallMapRoute;
using test::RunResult;

}  // namespace trovanka
