// The keys and mouse buttons held during a mouse event, as the mouse-move handlers take them.
#pragma once

#include <QMouseEvent>

namespace trovanka {

struct TShiftState {
    Qt::KeyboardModifiers keys;
    Qt::MouseButtons buttons;
};

// The state of the keys and buttons during `event`.
inline TShiftState shiftState(const QMouseEvent& event) {
    return {event.modifiers(), event.buttons()};
}

}  // namespace trovanka
