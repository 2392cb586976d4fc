// The program's pictures: its icon and the glyph of the "Najdi cestu!" button.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace trovanka {

// The program's icon, 32 x 32 in 16 colours.
QIcon programIcon();

// The 18 x 18 green runner of the "Najdi cestu!" button.
QPixmap runnerGlyph();

// The glyph as a disabled button shows it: the outline of its opaque pixels in the shadow grey, with a
// highlight one pixel below and to the right.
QImage disabledOutline(const QImage& glyph);

// The glyph with its disabled look, for a button icon.
QIcon buttonIcon(const QPixmap& glyph);

}  // namespace trovanka
