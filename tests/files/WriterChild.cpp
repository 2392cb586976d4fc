#include "WriterChild.h"

#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/EInOutError.h"

namespace trovanka::test {

namespace fs = std::filesystem;

bool becomeUser(uid_t user) {
    return ::setgroups(0, nullptr) == 0 && ::setresgid(user, user, user) == 0 &&
           ::setresuid(user, user, user) == 0;
}

bool canPassThrough(uid_t user, const fs::path& folder) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(becomeUser(user) && ::access(folder.c_str(), X_OK) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

WriteOutcome writeInChild(const fs::path& name, const std::string& content, const WriteOptions& options,
                          std::function<void()> prepare, std::optional<uid_t> user,
                          std::chrono::seconds bound) {
    int channel[2];
    if (::pipe(channel) != 0) return {false, 0, "", "no pipe"};
    const pid_t child = ::fork();
    if (child < 0) return {false, 0, "", "no fork"};
    if (child == 0) {
        ::close(channel[0]);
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
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        report.append(buffer, std::size_t(n));
    }
    ::close(channel[0]);
    if (cutOff) return {false, 0, "", "still writing after " + std::to_string(bound.count()) + " s"};
    if (WIFSIGNALED(status)) return {false, 0, "", std::string("killed by ") + ::strsignal(WTERMSIG(status))};
    const std::size_t lineEnd = report.find('\n');
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || lineEnd == std::string::npos)
        return {false, 0, "", "exit status " + std::to_string(WEXITSTATUS(status))};
    return {true, std::stoi(report.substr(0, lineEnd)), report.substr(lineEnd + 1), ""};
}

std::string contentOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

std::string longRoute(int lines, int first) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += std::to_string(first + i % 200) + ' ' + std::to_string(1 + i % 255) + '\n';
    return text;
}

void WriterFolder::SetUp() {
    std::string name = (fs::temp_directory_path() / "trovanka-zapis-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    folder_ = name;
    ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
    umask_ = ::umask(022);
}

void WriterFolder::TearDown() {
    ::umask(umask_);
    std::error_code ignored;
    for (const auto& e : fs::recursive_directory_iterator(folder_, ignored)) {
        if (e.is_directory(ignored) && !e.is_symlink(ignored))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
}

std::set<std::string> WriterFolder::names() const {
    std::set<std::string> result;
    for (const auto& e : fs::directory_iterator(folder_)) result.insert(e.path().filename().string());
    return result;
}

}  // namespace trovanka::test
