#include "route/RouteTarget.h"

#include <sys/stat.h>

#include <exception>

#include "route/RouteReading.h"

namespace trovanka {

RouteTarget routeTarget(const std::string& path) {
    struct stat seen {};
    if (::stat(path.c_str(), &seen) != 0) return RouteTarget::Absent;
    if (!S_ISREG(seen.st_mode)) return RouteTarget::NotAFile;
    if (seen.st_size == 0) return RouteTarget::Empty;
    try {
        const ReadRoute read = readRouteFile(path);
        // A route has at least its start; a file with a line that is no position is something else.
        return read.badLine == 0 && !read.route.empty() ? RouteTarget::Route : RouteTarget::Other;
    } catch (const std::exception&) {
        // Unreadable (mode 622, say): what it holds cannot be known, so it counts as something to lose.
        return RouteTarget::Other;
    }
}

}  // namespace trovanka
