// The route over the map picture, painted into the core's raster: the window shows this raster and
// `trovanka-cesta --png` writes it, so both show the same pixels by construction.
#pragma once

#include <vector>

#include "platform/Canvas.h"
#include "search/RouteSearch.h"

namespace trovanka {

// The colour of the route, which no map symbol has.
inline constexpr TColor kRouteColor = rgb(255, 0, 255);

// Paints `route` over the picture of a map of mapWidth x mapHeight cells in `canvas`: a line through the
// centres of its cells with a dot at each landing, antialiased (each pixel takes the route colour in the
// share of it the line and dots cover together). Pixels outside the raster are left out; nothing is painted
// for an empty route or a map without cells.
void paintRoute(Canvas& canvas, const std::vector<Cell>& route, int mapWidth, int mapHeight);

// The picture as the window shows it: the pictureWidth x pictureHeight pixels from the top left of `raster`
// (white where the raster ends), with `route` (if any) painted over them.
Canvas routePicture(const Canvas& raster, int pictureWidth, int pictureHeight, const std::vector<Cell>& route,
                    int mapWidth, int mapHeight);

}  // namespace trovanka
