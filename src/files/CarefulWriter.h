// The one writer of every file the program writes (the route file, the picture): the rules for links,
// shared folders, owners, devices, pipes, attributes and failures are kept in this one place.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace trovanka {

struct WriteOptions {
    // What is written, as the object of the failure message: "Trasu nelze uložit do souboru „…“: …".
    std::string what = "Trasu";
    // How long a pipe may take no data, and how long another writer of the same file is waited for,
    // before the write fails: a reader that never reads, or a writer that never ends, hangs nothing.
    std::chrono::milliseconds pipeStall{10000};
    std::chrono::milliseconds lockWait{10000};
};

// Writes `content` to `path` and keeps what the user has. Usually a temporary file in the same folder
// takes the content, the old file's mode, access ACL and extended attributes, and is renamed over it, so
// that the target is either the old file or the whole new one; a new file gets the mode the umask or the
// folder's default ACL gives. Where a rename would part hard links, change the owner or group, or is not
// possible (a folder the user cannot create files in, an append-only folder, a file the user may write
// but not read), the existing file itself is written into, under an advisory lock, with a copy of the old
// content on disk until the write is done; a failure puts the old content back. A device or a pipe is
// written into and never waited on without end. Links are followed, except another user's link in a
// sticky folder others can write into; there another user's file or pipe is refused too.
// Throws EInOutError on failure, its message naming the file and the reason.
void writeFileCarefully(const std::string& path, std::string_view content, const WriteOptions& options = {});

// Why a file could not be written, for a system error code, in Czech words the user can act on.
std::string writeFailureReason(int code);

}  // namespace trovanka
