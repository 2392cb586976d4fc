/*
 * Small steps over paths and raw descriptors, with no state kept between calls. Failures take two
 * routes: the failWrite functions and openForWriting throw, while writeAllAt and readWhole report
 * through their result and leave the descriptor open for the caller to close. The folder helpers
 * open and close their own descriptor.
 */
#include "files/WriteSteps.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/EInOutError.h"

namespace trovanka::files {

void failWrite(const WriteJob& job, int code, const std::string& reason) {
    throw EInOutError(code, job.path,
                      job.options.what + " nelze uložit do souboru „" + job.path + "“: " + reason);
}

void failWrite(const WriteJob& job, int code) {
    failWrite(job, code, writeFailureReason(code));
}

void closeAndFail(const WriteJob& job, int fd, int code, const std::string& reason) {
    ::close(fd);
    failWrite(job, code, reason);
}

int openForWriting(const WriteJob& job, const std::string& target, int access, struct stat& opened) {
    // O_NONBLOCK stays set on the returned descriptor, so a write to a full pipe gives EAGAIN,
    // which writeIntoStream answers by polling.
    const int fd = ::open(target.c_str(), access | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) failWrite(job, errno);
    // errno is read for both arguments before closeAndFail runs, so its close cannot replace the
    // code.
    if (::fstat(fd, &opened) != 0) closeAndFail(job, fd, errno, writeFailureReason(errno));
    return fd;
}

std::string folderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    // "/tmp/a" gives "/tmp/" and "/a" gives "/"; the kept slash lets a file name be appended
    // directly.
    return slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
}

bool isSharedStickyFolder(const struct stat& folder) {
    return (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

bool isAppendOnly(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return known && (flags & FS_APPEND_FL) != 0;
}

bool mayAccess(const std::string& name, int mode) {
    return ::faccessat(AT_FDCWD, name.c_str(), mode, AT_EACCESS) == 0;
}

bool writeAllAt(int fd, std::string_view text, off_t at) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A short write goes on at `at` + `done`; the descriptor's own offset is not used.
        const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, at + off_t(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

int readWhole(int fd, off_t limit, std::string& content) {
    constexpr std::size_t kChunk = 65536;
    content.clear();
    for (;;) {
        const std::size_t had = content.size();
        content.resize(had + kChunk);
        const ssize_t n = ::pread(fd, content.data() + had, kChunk, off_t(had));
        const int code = errno;
        // Cut back to the bytes really read, so a retry after EINTR starts again at the same
        // offset.
        content.resize(had + std::size_t(n > 0 ? n : 0));
        if (n < 0) {
            if (code == EINTR) continue;
            return code;
        }
        if (n == 0) return 0;
        // Checked after each chunk: with a limit of 100, a file of 100 bytes passes and one of 101
        // gives EFBIG.
        if (off_t(content.size()) > limit) return EFBIG;
    }
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace trovanka::files
