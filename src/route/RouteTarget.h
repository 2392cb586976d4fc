// What the route file's name leads to before a route is written over it: writing a route over a file that
// holds something else (a map, a text) would lose it, so that case is asked about first.
#pragma once

#include <string>

namespace trovanka {

enum class RouteTarget {
    Absent,    // nothing by that name (or it cannot be looked at): the write makes a new file or fails itself
    NotAFile,  // a folder, a device, a pipe: the writer decides, nothing to lose by reading
    Empty,     // an empty file: replaced without a question
    Route,     // a file that reads as a route to its end: replaced without a question
    Other,     // a file whose content is no route (or cannot be read): ask before replacing it
};

// Looks at what `path` leads to (links followed). Reads a regular file at most to its first line that is no
// position, so that a large file that is no route is judged at once; never opens anything but a regular
// file, so a pipe is never blocked on. Never throws for the file's sake.
RouteTarget routeTarget(const std::string& path);

}  // namespace trovanka
