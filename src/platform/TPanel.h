// A panel: a plain area on the button-face colour with a raised bevel one pixel wide and no caption.
#pragma once

#include <QWidget>

namespace trovanka {

class TPanel : public QWidget {
  public:
    // A panel in `parent` at (left, top), width x height.
    TPanel(QWidget* parent, int left, int top, int width, int height);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace trovanka
