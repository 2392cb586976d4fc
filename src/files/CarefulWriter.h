// The one writer of every file the program writes (the route file, the picture): the rules for links,
// shared folders, owners, devices and failures are kept in this one place.
#pragma once

#include <string>
#include <string_view>

namespace trovanka {

// Writes `content` to `path` and keeps what the user has: a temporary file in the same folder renamed
// over it, so that the target is either the old file or the whole new one; the existing file itself,
// kept in memory and put back on failure, where a rename would part its hard links, change its owner
// or group, or need a folder the user cannot create files in; a device or a pipe is written into.
// Links are followed, except another user's link in a sticky folder others can write into.
// Throws EInOutError on failure, its message naming the file and the reason.
void writeFileCarefully(const std::string& path, std::string_view content);

// Why a file could not be written, for a system error code, in Czech words the user can act on.
std::string writeFailureReason(int code);

}  // namespace trovanka
