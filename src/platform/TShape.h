// The shape control of the legend's swatch: a filled circle without outline, as large as the shorter
// side and centred in the control.
#pragma once

#include <QColor>
#include <QWidget>

namespace trovanka {

class TShape : public QWidget {
  public:
    // A circle in `parent` at (left, top), width x height, filled in the button-face colour.
    TShape(QWidget* parent, int left, int top, int width, int height);

    const QColor& brushColor() const { return brush_; }
    // Sets the fill colour and redraws the circle in it.
    void setBrushColor(const QColor& color);

    // The circle's bounding square in the control's pixels.
    QRect circleRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor brush_;
};

}  // namespace trovanka
