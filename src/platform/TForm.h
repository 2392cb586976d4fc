// A form: a top-level window whose controls sit on a client area of fixed size. When the window is
// smaller than the client area, scroll bars appear and the controls keep their places.
#pragma once

#include <QFont>
#include <QScrollArea>
#include <QWidget>

namespace trovanka {

// The window font: a condensed sans-serif face 11 pixels high, the size of an 8-point font at 96 dpi,
// given in pixels so that the screen's density does not change the layout.
QFont windowFont();

class TForm : public QWidget {
  public:
    // A window of the given client size, on the button-face colour, with the window font.
    TForm(int clientWidth, int clientHeight);

    // The parent of the form's controls; its size is fixed.
    QWidget* client() const { return client_; }
    QScrollArea* scrollArea() const { return scroll_; }

  private:
    QScrollArea* scroll_;
    QWidget* client_;
};

}  // namespace trovanka
