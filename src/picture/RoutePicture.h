// The map picture with its route, as the window shows it and as `trovanka-cesta --png` writes it: one
// drawing of the route for both, over the raster the map painting filled.
#pragma once

#include <QColor>
#include <QImage>
#include <vector>

#include "platform/Canvas.h"
#include "search/RouteSearch.h"

class QPainter;

namespace trovanka {

// The colour of the route, which no map symbol has.
inline const QColor kRouteColor(255, 0, 255);

// Draws `route` over the picture of a map of mapWidth x mapHeight cells: a line through the centres of its
// cells with a dot at each landing, antialiased. The map must have at least one cell.
void drawRoute(QPainter& painter, const std::vector<Cell>& route, int mapWidth, int mapHeight);

// The picture as the window shows it: the pictureWidth x pictureHeight pixels from the top left of `raster`,
// with `route` (if any) drawn over them.
QImage routePicture(const Canvas& raster, int pictureWidth, int pictureHeight, const std::vector<Cell>& route,
                    int mapWidth, int mapHeight);

}  // namespace trovanka
