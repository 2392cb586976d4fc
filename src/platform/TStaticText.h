// A static text: one line of caption that sizes the control to itself, with "&" underlining the next
// character. It takes no focus and is cut off at its parent's edge.
#pragma once

#include <QString>
#include <QWidget>

#include "platform/TShiftState.h"

namespace trovanka {

class TStaticText : public QWidget {
    Q_OBJECT
  public:
    // A static text in `parent` at (left, top) with `caption`, sized to it.
    TStaticText(QWidget* parent, int left, int top, const QString& caption);

    // The caption exactly as last set, "&" included.
    const QString& caption() const { return caption_; }
    // Shows `caption` and sizes the control to it.
    void setCaption(const QString& caption);

    bool isBold() const { return font().bold(); }
    // Regular or bold; the control takes the size of its caption in the new style. The same style
    // again changes nothing.
    void setBold(bool bold);

    // The caption's size in the current font, "&" not counted.
    QSize textSize() const;

    // The control's margin around its text on each side.
    static constexpr int kMargin = 2;

  signals:
    // The pointer moved over the text; x and y in the control's pixels.
    void mouseMoved(trovanka::TShiftState shift, int x, int y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void adjustBounds();

    QString caption_;
};

}  // namespace trovanka
