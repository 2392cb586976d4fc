/*
 * Reads a file in blocks through a replaceable set of system calls. PosixFileOps turns each
 * failure into a negated errno; TextFile turns that back into a positive code, returned by open()
 * and thrown by read(). A TextFile owns at most one descriptor, and fd_ is -1 whenever it has
 * none.
 */
#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/EInOutError.h"

namespace trovanka {

namespace {

class PosixFileOps final : public FileOps {
  public:
    int open(const std::string& path) override {
        // A name with a NUL byte in it would open a shorter name.
        if (path.find('\0') != std::string::npos) return -EINVAL;
        // O_NONBLOCK keeps a named pipe without a writer from blocking the open; fstat then refuses it.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return -errno;
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            // close() may overwrite errno, so the code is saved first.
            const int error = errno;
            ::close(fd);
            return -error;
        }
        // Opening a folder read-only succeeds on Linux, so the type has to be checked here, on the
        // descriptor itself.
        if (!S_ISREG(info.st_mode)) {
            ::close(fd);
            return S_ISDIR(info.st_mode) ? -EISDIR : -EACCES;
        }
        // Reads of a regular file block as they should; a file system that honoured O_NONBLOCK could
        // fail them with EAGAIN instead.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            const int error = errno;
            ::close(fd);
            return -error;
        }
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        return fd;
    }

    long read(int fd, std::uint8_t* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::read(fd, buffer, size);
            if (n >= 0) return long(n);
            // A signal that arrives before any byte was read gives EINTR, which is no failure, so
            // the read is repeated.
            if (errno != EINTR) return -errno;
        }
    }

    void close(int fd) override { ::close(fd); }

    std::optional<FileIdentity> identify(int fd) override {
        struct stat info {};
        if (::fstat(fd, &info) != 0) return std::nullopt;
        return FileIdentity{std::uint64_t(info.st_dev), std::uint64_t(info.st_ino),
                            std::int64_t(info.st_size), std::int64_t(info.st_mtim.tv_sec),
                            std::int64_t(info.st_mtim.tv_nsec)};
    }
};

}  // namespace

FileOps& posixFileOps() {
    static PosixFileOps ops;
    return ops;
}

TextFile::TextFile(FileOps& ops) : ops_(ops) {}

TextFile::~TextFile() {
    close();
}

int TextFile::open(const std::string& path) {
    close();
    // Set before the attempt, so path() names the requested file even when opening fails.
    path_ = path;
    const int fd = ops_.open(path);
    // A missing file comes back as -ENOENT, that is -2, and the caller gets 2.
    if (fd < 0) return -fd;
    fd_ = fd;
    return 0;
}

std::optional<FileIdentity> TextFile::identity() {
    if (fd_ < 0) return std::nullopt;
    return ops_.identify(fd_);
}

void TextFile::close() {
    if (fd_ < 0) return;
    ops_.close(fd_);
    // Makes a second close(), such as the destructor's, do nothing.
    fd_ = -1;
}

std::span<const std::uint8_t> TextFile::read() {
    if (fd_ < 0) throw EInOutError(EBADF, path_);
    // Allocated at the first read and kept across close() and open(). It can stay uninitialised
    // because the span covers just the n bytes read.
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
    const long n = ops_.read(fd_, buffer_.get(), kBufferSize);
    if (n < 0) throw EInOutError(int(-n), path_);
    return {buffer_.get(), std::size_t(n)};
}

}  // namespace trovanka
