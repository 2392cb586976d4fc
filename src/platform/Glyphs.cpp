/*
 * Builds the icon and the button glyph from XPM data compiled into the program, and derives a
 * button's disabled picture from the pixels of its normal one.
 */
#include "platform/Glyphs.h"

#include <QColor>

namespace trovanka {

namespace {
#include "najdicestu.xpm"
#include "trovanka.xpm"

// A position outside the image counts as transparent, so opaque pixels on the border are edges
// too; contains() runs first to keep pixel() within range.
bool opaqueAt(const QImage& image, int x, int y) {
    return image.rect().contains(x, y) && qAlpha(image.pixel(x, y)) != 0;
}

}  // namespace

// A QPixmap needs a living QGuiApplication, so call this only after one is constructed.
QIcon programIcon() {
    return QIcon(QPixmap(trovanka_xpm));
}

QPixmap runnerGlyph() {
    return QPixmap(najdicestu_xpm);
}

QImage disabledOutline(const QImage& glyph) {
    const QImage source = glyph.convertToFormat(QImage::Format_ARGB32);
    QImage outline(source.size(), QImage::Format_ARGB32);
    outline.fill(Qt::transparent);
    const QRgb shadow = qRgb(128, 128, 128);
    const QRgb highlight = qRgb(255, 255, 255);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            if (!opaqueAt(source, x, y)) continue;
            const bool edge = !opaqueAt(source, x - 1, y) || !opaqueAt(source, x + 1, y) ||
                              !opaqueAt(source, x, y - 1) || !opaqueAt(source, x, y + 1);
            if (!edge) continue;
            // The highlight goes under the shadow, so it shows only where the shadow does not.
            if (outline.rect().contains(x + 1, y + 1) && qAlpha(outline.pixel(x + 1, y + 1)) == 0)
                outline.setPixel(x + 1, y + 1, highlight);
            // Written unconditionally, so it covers a highlight left by an earlier pixel: with
            // edges at (3,3) and (4,4) alone, (4,4) ends grey and (5,5) white.
            outline.setPixel(x, y, shadow);
        }
    }
    return outline;
}

QIcon buttonIcon(const QPixmap& glyph) {
    QIcon icon;
    icon.addPixmap(glyph, QIcon::Normal);
    icon.addPixmap(glyph, QIcon::Active);
    icon.addPixmap(QPixmap::fromImage(disabledOutline(glyph.toImage())), QIcon::Disabled);
    return icon;
}

}  // namespace trovanka
