// The choice of the way a file is written; the ways themselves are in the other files of this folder.
#include "files/CarefulWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/WriteSteps.h"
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

void writeFileCarefully(const std::string& path, std::string_view content, const WriteOptions& options) {
    using namespace files;
    const WriteJob job{path, options};
    const std::string target = followLinks(job);

    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) {
        if (errno != ENOENT) failWrite(job, errno);
        writeNewFile(job, target, content);
        return;
    }
    if (S_ISDIR(existing.st_mode)) failWrite(job, EISDIR);
    const std::string folderName = folderOf(target);
    struct stat folder {};
    if (::stat(folderName.c_str(), &folder) != 0) failWrite(job, errno);
    // In a sticky folder others can write into, a file or a pipe is used only if it belongs to the user
    // or to the folder's owner, as the kernel's protected_regular and protected_fifos have it, whether or
    // not the machine turns them on: another user's file there would keep the content theirs to read and
    // change, and another user's pipe would hand it to them.
    const bool fileOrPipe = S_ISREG(existing.st_mode) || S_ISFIFO(existing.st_mode);
    if (fileOrPipe && isSharedStickyFolder(folder) && existing.st_uid != ::geteuid() &&
        existing.st_uid != folder.st_uid)
        failWrite(job, EACCES, S_ISFIFO(existing.st_mode) ? kReasonForeignPipe : kReasonForeignFile);
    if (!S_ISREG(existing.st_mode)) {
        writeIntoStream(job, target, content);
        return;
    }
    // A file the user may not write stays as it is, as it would if it were written in place.
    if (!mayAccess(target, W_OK)) failWrite(job, errno);

    const bool moreLinks = existing.st_nlink > 1;
    // In a folder others can write into, a second link may have been planted to lead the content into
    // another file: there the name alone is replaced, keeping the owner and group it had.
    if (moreLinks && (folder.st_mode & S_IWOTH) != 0) {
        replaceFile(job, target, content, existing, true);
        removeKeptCopy(target, existing);
        return;
    }
    // A rename would give the file a new owner or group, or part the links; it needs a folder the user
    // can create files in and that lets names be renamed over (not append-only); and the replacement
    // takes the old file's attributes, which need the file to be readable.
    const gid_t newFileGroup = (folder.st_mode & S_ISGID) != 0 ? folder.st_gid : ::getegid();
    const bool readable = mayAccess(target, R_OK);
    if (moreLinks || existing.st_uid != ::geteuid() || existing.st_gid != newFileGroup || !readable ||
        !mayAccess(folderName, W_OK | X_OK) || isAppendOnly(folderName)) {
        writeInPlace(job, target, existing, content, readable);
        return;
    }
    replaceFile(job, target, content, existing, false);
    // A write in place of this file that was killed may have left a copy, the second link gone since.
    removeKeptCopy(target, existing);
}

}  // namespace trovanka
