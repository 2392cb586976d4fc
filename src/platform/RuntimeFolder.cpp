#include "platform/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace trovanka {

namespace {

constexpr mode_t kPrivate = 0700;

// A folder, not a link, of this user, that no one else may enter.
bool isOwnPrivateFolder(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & 07777) == kPrivate;
}

// The user's folder under `base`, made now or kept from an earlier start; empty when the name is taken
// by anything else.
std::string ownFolder(const std::string& base) {
    const std::string path = base + "/trovanka-runtime-" + std::to_string(::geteuid());
    if (::mkdir(path.c_str(), kPrivate) == 0) return path;
    return errno == EEXIST && isOwnPrivateFolder(path) ? path : std::string();
}

// A new folder with mode 0700 under a name that did not exist; empty when none can be made.
std::string freshFolder(const std::string& base) {
    std::string pattern = base + "/trovanka-runtime-" + std::to_string(::geteuid()) + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return ::mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

}  // namespace

RuntimeFolder::RuntimeFolder() {
    const char* current = std::getenv("XDG_RUNTIME_DIR");
    if (current && *current) return;
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && *tmp == '/' ? tmp : "/tmp";
    std::string folder = ownFolder(base);
    if (folder.empty()) folder = freshFolder(base);
    if (folder.empty() || ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1) != 0) return;
    provided_ = folder;
}

}  // namespace trovanka
