#include "platform/TButton.h"

#include <QKeyEvent>

#include "platform/Glyphs.h"

namespace trovanka {

TButton::TButton(QWidget* parent, int left, int top, int width, int height, const QString& caption)
    : QPushButton(caption, parent) {
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(left, top, width, height);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    // Outside a dialog Qt gives Enter to no button; here it presses the focused one, as Space does.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TBitBtn::TBitBtn(QWidget* parent, int left, int top, int width, int height, const QString& caption,
                 const QPixmap& glyph)
    : TButton(parent, left, top, width, height, caption) {
    setIcon(buttonIcon(glyph));
    setIconSize(glyph.size());
}

}  // namespace trovanka
