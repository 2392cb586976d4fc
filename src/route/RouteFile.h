// The route file: one line "column row" per position, from the start to the goal, each ended by LF.
#pragma once

#include <string>
#include <vector>

#include "search/RouteSearch.h"

namespace trovanka {

// The route file's text.
std::string routeText(const std::vector<Cell>& route);

// Writes the route to `path` and keeps what the user has: a temporary file in the same folder renamed
// over it, so that the target is either the old file or the whole new one; the existing file itself,
// kept in memory and put back on failure, where a rename would part its hard links, change its owner
// or group, or need a folder the user cannot create files in; a device or a pipe is written into.
// Links are followed, except another user's link in a sticky folder others can write into.
// Throws EInOutError on failure, its message naming the file and the reason.
void writeRouteFile(const std::string& path, const std::vector<Cell>& route);

// Why a route could not be written, for a system error code, in Czech words the user can act on.
std::string writeFailureReason(int code);

}  // namespace trovanka
