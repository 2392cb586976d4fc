/*
 * Runs a write in a forked child, so that a changed user, limits or a killing signal hit the child
 * and not the test. The child sends the error code and message back through a pipe; the parent
 * waits up to a bound, then turns the report, or the way the child ended, into an outcome. The
 * fixture gives each test its folder and a fixed umask, which the child inherits.
 */
#include "WriterChild.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/EInOutError.h"

namespace trovanka::test {

namespace fs = std::filesystem;

WriteOutcome writeInChild(const fs::path& name, const std::string& content, const WriteOptions& options,
                          std::function<void()> prepare, std::optional<uid_t> user,
                          std::chrono::seconds bound) {
    int channel[2];
    if (::pipe(channel) != 0) return {false, 0, "", "no pipe"};
    const pid_t child = ::fork();
    if (child < 0) return {false, 0, "", "no fork"};
    if (child == 0) {
        ::close(channel[0]);
        // The user changes before `prepare` runs, so `prepare` has only that user's rights.
        if (user && *user != ::geteuid() && !becomeUser(*user)) ::_exit(3);
        if (prepare) prepare();
        std::string report = "0\n";
        try {
            writeFileCarefully(name.string(), content, options);
        } catch (const EInOutError& e) {
            report = std::to_string(e.ErrorCode()) + '\n' + e.what();
        }
        const bool sent = ::write(channel[1], report.data(), report.size()) == ssize_t(report.size());
        ::_exit(sent ? 0 : 4);
    }
    ::close(channel[1]);
    // The report is read after the child ends; a report this short fits in the pipe's buffer.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    bool cutOff = false;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            cutOff = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The end of the pipe is reached because the parent closed its own write end and the child is
    // gone.
    const std::string report = readToEnd(channel[0]);
    ::close(channel[0]);
    if (cutOff) return {false, 0, "", "still writing after " + std::to_string(bound.count()) + " s"};
    if (WIFSIGNALED(status)) return {false, 0, "", std::string("killed by ") + ::strsignal(WTERMSIG(status))};
    const std::size_t lineEnd = report.find('\n');
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || lineEnd == std::string::npos)
        return {false, 0, "", "exit status " + std::to_string(WEXITSTATUS(status))};
    // A report of "13\ntext" gives code 13 and message "text"; later line breaks stay in the
    // message.
    return {true, std::stoi(report.substr(0, lineEnd)), report.substr(lineEnd + 1), ""};
}

// Columns repeat after 200 lines and rows after 255: with `first` 5, the lines for i = 0, 199 and
// 200 are "5 1", "204 200" and "5 201".
std::string longRoute(int lines, int first) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += std::to_string(first + i % 200) + ' ' + std::to_string(1 + i % 255) + '\n';
    return text;
}

void WriterFolder::SetUp() {
    folder_ = makeTestFolder("trovanka-zapis-");
    ASSERT_FALSE(folder_.empty());
    ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    umask_ = ::umask(022);
}

void WriterFolder::TearDown() {
    ::umask(umask_);
    removeTestFolder(folder_);
}

std::set<std::string> WriterFolder::names() const {
    std::set<std::string> result;
    for (const auto& e : fs::directory_iterator(folder_)) result.insert(e.path().filename().string());
    return result;
}

}  // namespace trovanka::test
