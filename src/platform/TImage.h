// The image control of the map picture: it holds a raster (Canvas) that comes into being on the first
// request, shows it unscaled from its top-left corner, and can show an overlay painted into a copy of it.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/Canvas.h"
#include "platform/QtRaster.h"
#include "platform/TShiftState.h"

namespace trovanka {

class TImage : public QWidget {
    Q_OBJECT
  public:
    // An image in `parent` at (left, top), width x height, with no picture yet.
    TImage(QWidget* parent, int left, int top, int width, int height);

    // The drawing surface: created white, with a white brush, at the control's size on the first call;
    // the same surface later. What is drawn on it shows after the next update().
    trovanka::Canvas& Canvas();
    bool hasCanvas() const { return canvas_.has_value(); }

    // Painting above the picture: it paints into a copy of the raster, which is what shows, so that the
    // raster's own pixels stay as they are. The control draws nothing itself.
    using Overlay = std::function<void(trovanka::Canvas&)>;
    void setOverlay(Overlay overlay);
    void clearOverlay();
    bool hasOverlay() const { return bool(overlay_); }

  signals:
    // The pointer moved over the image; x and y are pixels of the picture.
    void mouseMoved(trovanka::TShiftState shift, int x, int y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    std::optional<trovanka::Canvas> canvas_;
    Overlay overlay_;
};

}  // namespace trovanka
