// Symbolic links on the way to the file written.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "files/WriteSteps.h"

namespace trovanka::files {

namespace {

// As many links as the system itself follows.
constexpr int kMostLinksFollowed = 40;

}  // namespace

// A symbolic link stays a link: the content goes into the file it names, also when that file does not
// exist yet. In a sticky folder that others can write into, a link is followed only if it belongs to
// the user or to the folder's owner, as the kernel's protected_symlinks has it, whether or not the
// machine turns that on: otherwise anyone could point a file's name in /tmp at the user's files or at a
// device. Every link on the way is checked, not only the name given.
std::string followLinks(const WriteJob& job) {
    std::string name = job.path;
    for (int links = 0; links <= kMostLinksFollowed; ++links) {
        struct stat link {};
        if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return name;
        if (links == kMostLinksFollowed) failWrite(job, ELOOP);
        struct stat folder {};
        if (::stat(folderOf(name).c_str(), &folder) != 0) failWrite(job, errno);
        if (isSharedStickyFolder(folder) && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid)
            failWrite(job, EACCES, kReasonForeignLink);

        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
        if (n <= 0) failWrite(job, n < 0 ? errno : ENOENT);
        target.resize(std::size_t(n));
        const std::size_t slash = name.rfind('/');
        if (target.front() != '/' && slash != std::string::npos) target = name.substr(0, slash + 1) + target;
        name = target;
    }
    return name;
}

}  // namespace trovanka::files
