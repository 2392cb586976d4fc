// A file made whole under a temporary name in the target's own folder (a rename never crosses file
// systems) and then put in the target's place, so that the target is either the old file or the whole
// new one.
//
// The temporary file is made without a name where the system can (O_TMPFILE) and gets one only for the
// rename; a kill leaves nothing then, or, between the two steps, one whole file named
// ".trovanka-<tag>-<random>", where the tag comes from the target's name. Every temporary file is
// locked (flock) by its writer from its making to its end, so the next write to the same file removes
// those whose writer has gone (their lock is free) and leaves a live writer's alone.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

#include "files/WriteSteps.h"

namespace trovanka::files {

namespace {

std::string baseNameOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string hex(std::uint32_t n) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", unsigned(n));
    return digits;
}

// The start of the names of the target's temporary files: ".trovanka-" and 8 hex digits of the FNV-1a
// hash of the target's own name, short enough for a target name near the system's limit.
std::string temporaryPrefix(const std::string& target) {
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : baseNameOf(target)) hash = (hash ^ c) * 16777619u;
    return ".trovanka-" + hex(hash) + "-";
}

std::string randomSuffix() {
    thread_local std::mt19937 random{std::random_device{}()};
    return hex(std::uint32_t(random()));
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return (folder == "." ? std::string() : folder) + name;
}

// Removes the target's temporary files whose writer has gone: the user's own, single-linked regular
// files with the target's prefix and no lock on them.
void removeLeftovers(const std::string& folder, const std::string& prefix) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat left {};
        if (::fstat(fd, &left) == 0 && S_ISREG(left.st_mode) && left.st_uid == ::geteuid() &&
            left.st_nlink == 1 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folderFd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(listing);
}

// Gives the unnamed file `fd` the name `name`: 0 or the error code. Without the capability that
// AT_EMPTY_PATH needs, through /proc.
int linkUnnamed(int fd, const std::string& name) {
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// What the replacement takes from the file it replaces.
struct Takeover {
    const std::string* from = nullptr;  // the file replaced; none for a new file
    const struct stat* existing = nullptr;
    bool keepOwner = false;
};

// Fills the temporary file: owner and group, mode, ACL, attributes, content, all on disk. 0 or the
// error code.
int fill(int fd, std::string_view text, const Takeover& takeover) {
    if (takeover.from) {
        const struct stat& old = *takeover.existing;
        struct stat made {};
        if (::fstat(fd, &made) != 0) return errno;
        // Before the mode: a change of owner clears the set-user-ID and set-group-ID bits.
        if (takeover.keepOwner && (made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
            ::fchown(fd, old.st_uid, old.st_gid) != 0)
            return errno;
        if (::fchmod(fd, old.st_mode & 07777) != 0) return errno;
        if (const int code = copyAccessAcl(*takeover.from, fd)) return code;
        if (const int code = copyExtendedAttributes(*takeover.from, fd)) return code;
    }
    if (!writeAllAt(fd, text, 0)) return errno;
    if (::fsync(fd) != 0) return errno;
    return 0;
}

// A new file is asked for with mode 0666, so that the umask, or the folder's default ACL in its place,
// decides, as for any new file; a replacement is made private (0600) until it has the old file's mode.
void writeThroughTemporary(const WriteJob& job, const std::string& target, std::string_view text,
                           const Takeover& takeover) {
    const std::string folder = folderOf(target);
    const std::string prefix = temporaryPrefix(target);
    removeLeftovers(folder, prefix);
    const mode_t createMode = takeover.from ? 0600 : 0666;

    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
    if (fd >= 0) {
        ::flock(fd, LOCK_EX);
        if (const int code = fill(fd, text, takeover)) {
            ::close(fd);
            failWrite(job, code);
        }
        // A new file takes its name at once: nothing that appeared by that name meanwhile is replaced.
        int linked = 0;
        std::string name = target;
        if (takeover.from) {
            do {
                name = inFolder(folder, prefix + randomSuffix());
                linked = linkUnnamed(fd, name);
            } while (linked == EEXIST);
        } else {
            linked = linkUnnamed(fd, name);
        }
        if (linked == 0) {
            if (takeover.from && ::rename(name.c_str(), target.c_str()) != 0) {
                const int code = errno;
                ::unlink(name.c_str());
                ::close(fd);
                failWrite(job, code);
            }
            ::close(fd);
            syncFolder(folder);
            return;
        }
        ::close(fd);
        if (linked == EEXIST) failWrite(job, EEXIST, kReasonChangedMeanwhile);
        // ENOENT: no /proc to name the file through; the named way below still works.
        if (linked != ENOENT) failWrite(job, linked);
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        // Those three: no O_TMPFILE on this file system or kernel.
        failWrite(job, errno);
    }

    // Named from the start. Between its making and its lock another write's clean-up could take it for
    // a leftover; the name is checked again once it is locked.
    std::string name;
    for (;;) {
        name = inFolder(folder, prefix + randomSuffix());
        fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            failWrite(job, errno);
        }
        ::flock(fd, LOCK_EX);
        struct stat made {
        }, named{};
        if (::fstat(fd, &made) == 0 && ::lstat(name.c_str(), &named) == 0 && made.st_ino == named.st_ino &&
            made.st_dev == named.st_dev)
            break;
        ::close(fd);
    }
    auto fail = [&](int code) {
        ::unlink(name.c_str());
        ::close(fd);
        failWrite(job, code);
    };
    if (const int code = fill(fd, text, takeover)) fail(code);
    if (::rename(name.c_str(), target.c_str()) != 0) fail(errno);
    ::close(fd);
    syncFolder(folder);
}

}  // namespace

void writeNewFile(const WriteJob& job, const std::string& target, std::string_view text) {
    writeThroughTemporary(job, target, text, Takeover{});
}

void replaceFile(const WriteJob& job, const std::string& target, std::string_view text,
                 const struct stat& existing, bool keepOwner) {
    writeThroughTemporary(job, target, text, Takeover{&target, &existing, keepOwner});
}

}  // namespace trovanka::files
