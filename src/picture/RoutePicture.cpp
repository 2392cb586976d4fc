/*
 * Copies the raster into a picture and draws the route over it, from the same integer cell sizes
 * the map was painted with, so that both line up.
 */
#include "picture/RoutePicture.h"

#include <QPainter>
#include <algorithm>

#include "map/MapLoader.h"
#include "platform/QtRaster.h"

namespace trovanka {

void drawRoute(QPainter& painter, const std::vector<Cell>& route, int mapWidth, int mapHeight) {
    // The cells as the map painting sizes them: each axis on its own, integer parts.
    const int cellWidth = kMaxSide / mapWidth;
    const int cellHeight = kMaxSide / mapHeight;
    const auto centre = [&](const Cell& p) {
        // Cells count from 1: in a map 100 wide a cell is 2 pixels, so column 3 has its centre at
        // 4 + 1 = 5.
        return QPointF((p.x - 1) * cellWidth + cellWidth / 2.0, (p.y - 1) * cellHeight + cellHeight / 2.0);
    };
    // The radius is a third of the smaller cell side, held within 1.5 to 4: 2-pixel cells give
    // 1.5, 25-pixel cells 4.
    const double dot = std::clamp(std::min(cellWidth, cellHeight) / 3.0, 1.5, 4.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kRouteColor, std::clamp(dot / 2.0, 1.0, 2.0)));
    painter.setBrush(Qt::NoBrush);
    // Starting at 1 leaves a one-cell route with its dot alone.
    for (std::size_t i = 1; i < route.size(); ++i) painter.drawLine(centre(route[i - 1]), centre(route[i]));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kRouteColor);
    for (const Cell& p : route) painter.drawEllipse(centre(p), dot, dot);
    painter.restore();
}

QImage routePicture(const Canvas& raster, int pictureWidth, int pictureHeight, const std::vector<Cell>& route,
                    int mapWidth, int mapHeight) {
    QImage picture(pictureWidth, pictureHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.drawImage(QPoint(0, 0), toQImage(raster));
    if (!route.empty()) drawRoute(painter, route, mapWidth, mapHeight);
    // The painter must let go of the picture before it is returned.
    painter.end();
    return picture;
}

}  // namespace trovanka
