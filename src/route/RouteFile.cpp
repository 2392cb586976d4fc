/*
 * Builds the whole text in memory before the writer is called once with it; an empty route gives
 * an empty text.
 */
#include "route/RouteFile.h"

#include "files/CarefulWriter.h"

namespace trovanka {

std::string routeText(const std::vector<Cell>& route) {
    std::string text;
    // A guess at the length; longer lines only make the string grow.
    text.reserve(route.size() * 8);
    for (const Cell& p : route) {
        text += std::to_string(p.x);
        text += ' ';
        text += std::to_string(p.y);
        text += '\n';
    }
    return text;
}

void writeRouteFile(const std::string& path, const std::vector<Cell>& route) {
    writeFileCarefully(path, routeText(route));
}

}  // namespace trovanka
