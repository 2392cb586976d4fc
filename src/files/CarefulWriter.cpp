#include "files/CarefulWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/EInOutError.h"

namespace trovanka {

std::string writeFailureReason(int code) {
    switch (code) {
        case EISDIR:
            return "je to složka";
        case ENOENT:
            return "složka neexistuje";
        case ENOTDIR:
            return "cesta vede přes soubor, který není složka";
        case EACCES:
        case EPERM:
            return "přístup odepřen";
        case EROFS:
            return "disk je jen pro čtení";
        case ENOSPC:
        case EDQUOT:
            return "na disku není místo";
        case EFBIG:
            return "soubor by byl příliš velký";
        case ENXIO:
        case EPIPE:
            return "z roury nikdo nečte";
        case ELOOP:
            return "odkazy vedou v kruhu";
        default:
            return ioErrorText(code);
    }
}

namespace {

// The reasons that no system error code names.
constexpr const char* kReasonForeignLink = "je odkaz cizího uživatele ve sdílené složce";
constexpr const char* kReasonTooLargeToKeep = "soubor je příliš velký, aby se dal bezpečně přepsat";
constexpr const char* kReasonChangedMeanwhile = "soubor se mezitím změnil";

// A file written in place is kept in memory first, so that it can be put back; a route file is far
// smaller (a route over a 255 x 255 map takes well under a megabyte).
constexpr off_t kLargestFileKept = off_t(4) << 20;

// As many links as the system itself follows.
constexpr int kMostLinksFollowed = 40;

[[noreturn]] void failWrite(int code, const std::string& path, const std::string& reason) {
    throw EInOutError(code, path, "Trasu nelze uložit do souboru „" + path + "“: " + reason);
}

[[noreturn]] void failWrite(int code, const std::string& path) {
    failWrite(code, path, writeFailureReason(code));
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The folder holding `name`, with its slash, or "." for a bare name.
std::string folderOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
}

bool isSharedStickyFolder(const struct stat& folder) {
    return (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

// A symbolic link stays a link: the route goes into the file it names, also when that file does not
// exist yet. In a sticky folder that others can write into, a link is followed only if it belongs to
// the user or to the folder's owner, as the kernel's protected_symlinks has it, whether or not the
// machine turns that on: otherwise anyone could point a route file's name in /tmp at the user's files.
std::string followLinks(const std::string& path) {
    std::string name = path;
    for (int links = 0; links <= kMostLinksFollowed; ++links) {
        struct stat link {};
        if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return name;
        if (links == kMostLinksFollowed) failWrite(ELOOP, path);
        struct stat folder {};
        if (::stat(folderOf(name).c_str(), &folder) != 0) failWrite(errno, path);
        if (isSharedStickyFolder(folder) && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid)
            failWrite(EACCES, path, kReasonForeignLink);

        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
        if (n <= 0) failWrite(n < 0 ? errno : ENOENT, path);
        target.resize(std::size_t(n));
        const std::size_t slash = name.rfind('/');
        if (target.front() != '/' && slash != std::string::npos) target = name.substr(0, slash + 1) + target;
        name = target;
    }
    return name;
}

bool writeAll(int fd, const std::string& text, off_t at) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, at + off_t(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// For a device or a pipe, which have no position to write at.
bool writeAllStreamed(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// A device or a pipe is written into, never replaced by a file. A pipe nobody reads fails at once
// instead of waiting.
void writeIntoDevice(const std::string& path, const std::string& target, const std::string& text) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) failWrite(errno, path);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const bool written = writeAllStreamed(fd, text);
    const int code = errno;
    ::close(fd);
    if (!written) failWrite(code, path);
}

// Writes a temporary file in the target's own folder (a rename never crosses file systems) and renames
// it over the target, so that the target is either the old file or the whole new one. `owner`, when
// given, is the owner and group the new file must keep.
void replaceByRename(const std::string& path, const std::string& target, const std::string& text, mode_t mode,
                     const struct stat* owner) {
    const std::string folder = folderOf(target);
    // A short name of its own, so that a target name near the system's limit still gets a temporary file.
    std::string temporary = (folder == "." ? std::string() : folder) + ".trovanka-XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) failWrite(errno, path);
    auto fail = [&](int code) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        failWrite(code, path);
    };
    struct stat made {};
    if (::fstat(fd, &made) != 0) fail(errno);
    // Before the mode: a change of owner clears the set-user-ID and set-group-ID bits.
    if (owner && (made.st_uid != owner->st_uid || made.st_gid != owner->st_gid) &&
        ::fchown(fd, owner->st_uid, owner->st_gid) != 0)
        fail(errno);
    // mkstemp opens with mode 0600.
    if (::fchmod(fd, mode) != 0) fail(errno);
    if (!writeAll(fd, text, 0)) fail(errno);
    if (::fsync(fd) != 0) fail(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) fail(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) fail(errno);

    // Make the rename itself durable; the file is already whole, so a failure here is no failure of the
    // write.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

// Reads the whole file from its start into `content`: 0, EFBIG if it is larger than `limit`, or the
// error code of the read.
int readWhole(int fd, off_t limit, std::string& content) {
    content.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(content.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        content.append(buffer, std::size_t(n));
        if (off_t(content.size()) > limit) return EFBIG;
    }
}

// Writes the route into the existing file itself, which keeps its links, owner, group and mode. The old
// content is kept in memory first and put back if the write fails, so that a full disk leaves the old
// file as it was.
void writeInPlace(const std::string& path, const std::string& target, const struct stat& seen,
                  const std::string& text) {
    const int fd = ::open(target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) failWrite(errno, path);
    auto fail = [&](int code, const std::string& reason) {
        ::close(fd);
        failWrite(code, path, reason);
    };
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) fail(errno, writeFailureReason(errno));
    // The choice to write in place was made for the file seen before: another one is not written into.
    if (opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino) fail(EAGAIN, kReasonChangedMeanwhile);
    std::string old;
    const int readCode = opened.st_size > kLargestFileKept ? EFBIG : readWhole(fd, kLargestFileKept, old);
    if (readCode == EFBIG) fail(EFBIG, kReasonTooLargeToKeep);
    if (readCode != 0) fail(readCode, writeFailureReason(readCode));

    if (!writeAll(fd, text, 0) || ::ftruncate(fd, off_t(text.size())) != 0 || ::fsync(fd) != 0) {
        const int code = errno;
        // The old content fits where it was; what the new one added past it is cut off again.
        if (writeAll(fd, old, 0)) {
            if (::ftruncate(fd, off_t(old.size())) == 0) ::fsync(fd);
        }
        fail(code, writeFailureReason(code));
    }
    if (::close(fd) != 0) failWrite(errno, path);
}

}  // namespace

void writeFileCarefully(const std::string& path, std::string_view content) {
    const std::string text(content);
    const std::string target = followLinks(path);

    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) {
        // A new file gets the mode a plain new file would have.
        replaceByRename(path, target, text, mode_t(0666 & ~currentUmask()), nullptr);
        return;
    }
    if (S_ISDIR(existing.st_mode)) failWrite(EISDIR, path);
    if (!S_ISREG(existing.st_mode)) {
        writeIntoDevice(path, target, text);
        return;
    }
    // A file the user may not write stays as it is, as it would if it were written in place.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) failWrite(errno, path);

    const std::string folderName = folderOf(target);
    struct stat folder {};
    if (::stat(folderName.c_str(), &folder) != 0) failWrite(errno, path);
    const mode_t mode = existing.st_mode & 07777;
    const bool moreLinks = existing.st_nlink > 1;
    // In a folder others can write into, a second link may have been planted to lead the route into
    // another file: there the name alone is replaced, keeping the owner and group it had.
    if (moreLinks && (folder.st_mode & S_IWOTH) != 0) {
        replaceByRename(path, target, text, mode, &existing);
        return;
    }
    // A rename would give the file a new owner or group, part the links, or need a folder the user
    // cannot create files in.
    const gid_t newFileGroup = (folder.st_mode & S_ISGID) != 0 ? folder.st_gid : ::getegid();
    if (moreLinks || existing.st_uid != ::geteuid() || existing.st_gid != newFileGroup ||
        ::faccessat(AT_FDCWD, folderName.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        writeInPlace(path, target, existing, text);
        return;
    }
    replaceByRename(path, target, text, mode, nullptr);
}

}  // namespace trovanka
