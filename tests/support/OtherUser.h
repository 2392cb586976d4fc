// Running part of a test as another user: a child process that gives up root, and its report read back.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>

namespace trovanka::test {

// In a child process: gives up root for `user`, with the group of the same number and no other groups.
// False where any step was refused; the process is then not safe to go on as `user`.
inline bool becomeUser(uid_t user) {
    return ::setgroups(0, nullptr) == 0 && ::setresgid(user, user, user) == 0 &&
           ::setresuid(user, user, user) == 0;
}

// Whether `user` can pass through `folder`; asked in a child process, so only root can ask for another.
inline bool canPassThrough(uid_t user, const std::filesystem::path& folder) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(becomeUser(user) && ::access(folder.c_str(), X_OK) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Everything that can still be read from `fd` until its writing end is closed; what came before a read
// error is kept. Interrupted reads are retried.
inline std::string readToEnd(int fd) {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, std::size_t(n));
    }
    return text;
}

}  // namespace trovanka::test
