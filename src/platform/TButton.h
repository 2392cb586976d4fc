// Push buttons that only their own focus presses: Enter and Space press the focused button, Escape none,
// and no button is a default button. TBitBtn adds an 18 x 18 glyph to the left of its caption.
#pragma once

#include <QPixmap>
#include <QPushButton>

namespace trovanka {

class TButton : public QPushButton {
  public:
    // A button in `parent` at (left, top), width x height, with `caption`.
    TButton(QWidget* parent, int left, int top, int width, int height, const QString& caption);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TBitBtn : public TButton {
  public:
    // A button like TButton that shows `glyph` before its caption, as an outline while disabled.
    TBitBtn(QWidget* parent, int left, int top, int width, int height, const QString& caption,
            const QPixmap& glyph);
};

}  // namespace trovanka
