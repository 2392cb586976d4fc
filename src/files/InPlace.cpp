// The existing file written into, where a rename would lose something or is not possible. It keeps its
// links, owner, group, mode, ACL and attributes by being the same file.
//
// Two writers of one file would mix their texts: the write holds an advisory lock (flock) on the file
// and a second writer waits for it, for a bounded time. A kill, a full disk or a size limit in the middle
// would lose the old content: it is kept in a copy on disk until the write is done, beside the file
// (".trovanka-kopie-<user>-<device>-<inode>") or, where no file can be made or removed there, in the
// temporary folder. The copy is made with mode 0 and given 0600 only once its content is on disk, so a
// copy with mode 0600 is whole. The file is emptied before the new content goes in, so that a kill
// leaves the old content, a start of the new one with the whole old one in the copy, or the new one; the
// next write to the file takes the old content from such a copy and removes it when it is done.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "files/WriteSteps.h"

namespace trovanka::files {

namespace {

// The old content is kept in memory too, to be put back; a route file is far smaller (a route over a
// 255 x 255 map takes well under a megabyte).
constexpr off_t kLargestFileKept = off_t(4) << 20;

// Waits for the lock of another writer of the file for at most `options.lockWait`. A file system
// without such locks is written without one.
void lockFile(const WriteJob& job, int fd) {
    const auto deadline = std::chrono::steady_clock::now() + job.options.lockWait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return;
        if (std::chrono::steady_clock::now() >= deadline) failWrite(job, EWOULDBLOCK, kReasonBusy);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string temporaryFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    std::string folder = tmpdir && *tmpdir ? tmpdir : "/tmp";
    return folder.back() == '/' ? folder : folder + '/';
}

// The name of the copy of `file`'s content in `place` (a folder with its slash, or "").
std::string copyName(const std::string& place, const struct stat& file) {
    return place + ".trovanka-kopie-" + std::to_string(::geteuid()) + "-" + std::to_string(file.st_dev) +
           "-" + std::to_string(file.st_ino);
}

// Where the copy of `target`'s content is kept.
std::string copyPlace(const std::string& target) {
    const std::string folder = folderOf(target);
    if (mayAccess(folder, W_OK | X_OK) && !isAppendOnly(folder)) return folder == "." ? "" : folder;
    return temporaryFolder();
}

// The copy of the old content, on disk while the file is written.
struct KeptCopy {
    std::string name;
    std::string old;
};

// Takes a whole copy that a killed write left (its content is the last whole one: the file itself may
// be torn) or makes one of `fd`'s content. The write fails here, before the file is touched, if no copy
// can be made.
KeptCopy keepCopy(const WriteJob& job, const std::string& target, const struct stat& file, int fd) {
    KeptCopy copy{copyName(copyPlace(target), file), {}};
    struct stat left {};
    if (::lstat(copy.name.c_str(), &left) == 0) {
        const bool ours = S_ISREG(left.st_mode) && left.st_uid == ::geteuid() && left.st_nlink == 1;
        if (ours && (left.st_mode & 07777) == 0600) {
            const int copyFd = ::open(copy.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat opened {};
            if (copyFd >= 0 && ::fstat(copyFd, &opened) == 0 && opened.st_ino == left.st_ino &&
                readWhole(copyFd, kLargestFileKept, copy.old) == 0) {
                ::close(copyFd);
                return copy;
            }
            if (copyFd >= 0) ::close(copyFd);
        }
        if (ours) {
            ::unlink(copy.name.c_str());
        } else {
            // Someone else's by that name (in a shared temporary folder): left alone, a name of its own.
            thread_local std::mt19937 random{std::random_device{}()};
            copy.name.append("-").append(std::to_string(random()));
        }
    }

    const int read = readWhole(fd, kLargestFileKept, copy.old);
    if (read == EFBIG) failWrite(job, EFBIG, kReasonTooLargeToKeep);
    if (read != 0) failWrite(job, read);
    const int copyFd = ::open(copy.name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (copyFd < 0) failWrite(job, errno);
    if (!writeAllAt(copyFd, copy.old, 0) || ::fsync(copyFd) != 0 || ::fchmod(copyFd, 0600) != 0 ||
        ::fsync(copyFd) != 0) {
        const int code = errno;
        ::close(copyFd);
        ::unlink(copy.name.c_str());
        failWrite(job, code);
    }
    ::close(copyFd);
    return copy;
}

bool replaceContent(int fd, std::string_view text) {
    return ::ftruncate(fd, 0) == 0 && writeAllAt(fd, text, 0) && ::fsync(fd) == 0;
}

}  // namespace

void writeInPlace(const WriteJob& job, const std::string& target, const struct stat& seen,
                  std::string_view text, bool readable) {
    struct stat opened {};
    const int fd = openForWriting(job, target, readable ? O_RDWR : O_WRONLY, opened);
    auto fail = [&](int code, const std::string& reason) { closeAndFail(job, fd, code, reason); };
    // The choice to write in place was made for the file seen before: another one is not written into.
    if (!S_ISREG(opened.st_mode) || opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino)
        fail(EAGAIN, kReasonChangedMeanwhile);
    try {
        lockFile(job, fd);
    } catch (...) {
        ::close(fd);
        throw;
    }

    if (!readable) {
        // The user may write the file but not read it (mode 0622): no copy of what it holds can be kept,
        // so the write is in place without one, as `echo >` does, and a failure halfway loses the old
        // content.
        if (!replaceContent(fd, text)) fail(errno, writeFailureReason(errno));
        if (::close(fd) != 0) failWrite(job, errno);
        return;
    }
    if (opened.st_size > kLargestFileKept) fail(EFBIG, kReasonTooLargeToKeep);
    KeptCopy copy;
    try {
        copy = keepCopy(job, target, opened, fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (!replaceContent(fd, text)) {
        const int code = errno;
        // The old content fits where it was. Put back, its copy goes; else the copy stays for the next
        // write.
        if (replaceContent(fd, copy.old)) ::unlink(copy.name.c_str());
        fail(code, writeFailureReason(code));
    }
    ::unlink(copy.name.c_str());
    if (::close(fd) != 0) failWrite(job, errno);
}

void removeKeptCopy(const std::string& target, const struct stat& file) {
    const std::string folder = folderOf(target);
    for (const std::string& place : {folder == "." ? std::string() : folder, temporaryFolder()}) {
        const std::string name = copyName(place, file);
        struct stat left {};
        if (::lstat(name.c_str(), &left) == 0 && S_ISREG(left.st_mode) && left.st_uid == ::geteuid() &&
            left.st_nlink == 1)
            ::unlink(name.c_str());
    }
}

}  // namespace trovanka::files
