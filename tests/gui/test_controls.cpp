// The controls the window is built from, each on a bare host widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include "map/MapColors.h"
#include "platform/TFileDialog.h"
#include "platform/TForm.h"
#include "platform/TImage.h"
#include "platform/TShape.h"
#include "platform/TStaticText.h"

namespace trovanka {
namespace {

// Each test gets a fresh fixture and so a fresh host. The controls are locals of the test body and
// die before the host member does, so the host never deletes a child that lives on the stack. The
// host is never shown: the picture tests render through grab(), which needs no visible window.
class Controls : public ::testing::Test {
  protected:
    Controls() {
        host.setFont(windowFont());
        host.resize(300, 300);
    }
    QWidget host;
};

struct CaptionCase {
    const char* caption;
    const char* shownAs;  // the text whose size the caption takes: "&" is not drawn
};

TEST_F(Controls, StaticTextTakesTheSizeOfItsTextAndGivesTheCaptionBackWhole) {
    const CaptionCase cases[] = {
        {"Legenda", "Legenda"},
        {"Bezpečná cesta", "Bezpečná cesta"},
        {"&Mapa", "Mapa"},
        {"a&&b", "a&b"},
        {"", ""},
    };
    // One control goes through all the cases, so its size must follow each new caption, shrinking
    // as well as growing, while its position stays where the constructor put it.
    TStaticText text(&host, 5, 6, QString());
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.caption);
        text.setCaption(QString::fromUtf8(c.caption));
        EXPECT_EQ(text.caption(), QString::fromUtf8(c.caption));
        const QFontMetrics metrics(text.font());
        const QSize shown = metrics.size(Qt::TextSingleLine, QString::fromUtf8(c.shownAs));
        // The expected size is measured with the control's own font and is four pixels more than
        // the drawn text both ways. For "a&&b" it is "a&b" that is measured.
        EXPECT_EQ(text.size(), shown + QSize(4, 4));
        EXPECT_EQ(text.pos(), QPoint(5, 6));
    }
}

TEST_F(Controls, StaticTextDrawsAmpersandAsAnUnderlineOfTheNextCharacter) {
    TStaticText plain(&host, 0, 0, QStringLiteral("Mapa"));
    TStaticText marked(&host, 0, 40, QStringLiteral("&Mapa"));
    // The loops below read both pictures at the same coordinates, so a difference in size has to
    // stop the test here.
    ASSERT_EQ(plain.size(), marked.size());
    const QImage a = plain.grab().toImage();
    const QImage b = marked.grab().toImage();
    // Alike above the underline: no "&" is drawn, the letters stand where they stood.
    const int baseline = TStaticText::kMargin + plain.fontMetrics().ascent();
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                // Rows count downwards, so a differing pixel may lie one row above the baseline at
                // the highest.
                EXPECT_GE(y, baseline - 1) << x << "," << y;
                ++differing;
            }
    // Without this, two identical pictures would pass, although no underline had been drawn.
    EXPECT_GT(differing, 3);
}

TEST_F(Controls, StaticTextTakesTheBoldSizeAndBack) {
    TStaticText text(&host, 0, 0, QStringLiteral("Bezpečná cesta"));
    const QSize regular = text.size();
    text.setBold(true);
    EXPECT_TRUE(text.isBold());
    QFont bold = text.font();
    EXPECT_TRUE(bold.bold());
    // The caption has no "&", so it can be measured as it stands.
    EXPECT_EQ(text.width(), QFontMetrics(bold).size(Qt::TextSingleLine, text.caption()).width() + 4);
    EXPECT_GT(text.width(), regular.width());
    text.setBold(false);
    EXPECT_EQ(text.size(), regular);
}

TEST_F(Controls, StaticTextWiderThanItsParentKeepsItsWholeCaption) {
    QWidget panel(&host);
    panel.setGeometry(0, 0, 60, 30);
    const QString longName = QStringLiteral("/a/very/long/folder/name/with/a/map/mapa-dlouha.txt");
    TStaticText text(&panel, 8, 8, longName);
    // The control's width comes from the caption alone and is not limited by the parent, here 60
    // pixels wide.
    EXPECT_GT(text.geometry().right(), panel.width());
    EXPECT_EQ(text.caption(), longName);
    // What shows is cut at the panel's edge: the panel's picture is no wider than the panel.
    EXPECT_EQ(panel.grab().width(), 60);
}

TEST_F(Controls, ImageHasNoPictureUntilAskedThenAWhiteOneAtItsSizeOfThatMoment) {
    TImage image(&host, 0, 0, 255, 255);
    EXPECT_FALSE(image.hasCanvas());
    // The resize comes before the first call of Canvas(), so the picture is made at 100 x 50 and
    // not at the 255 x 255 of the constructor.
    image.resize(100, 50);
    Canvas& canvas = image.Canvas();
    EXPECT_TRUE(image.hasCanvas());
    EXPECT_EQ(canvas.width(), 100);
    EXPECT_EQ(canvas.height(), 50);
    EXPECT_EQ(canvas.pixel(0, 0), clWhite);
    EXPECT_EQ(canvas.brushColor(), clWhite);
    // A second call gives the same object, so a reference taken earlier stays good and its
    // painting is kept.
    EXPECT_EQ(&image.Canvas(), &canvas);
}

TEST_F(Controls, ImageShowsEveryMapColourExactlyAndUnscaledFromItsTopLeft) {
    TImage image(&host, 0, 0, 255, 255);
    Canvas& canvas = image.Canvas();
    const TColor colours[] = {clGreen, clLime, clRed, clBlue, clBlack, clWhite};
    for (int i = 0; i < 6; ++i) {
        canvas.setBrushColor(colours[i]);
        canvas.FillRect({i * 10, 0, i * 10 + 10, 10});
    }
    // Blocks of 10 pixels are painted first, then the control is narrowed. The fifth block covers
    // x 40 to 49, of which 40 to 44 still show, and the sixth is out of view.
    image.resize(45, 10);
    const QImage shown = image.grab().toImage();
    // Only the part inside the image's size is shown.
    EXPECT_EQ(shown.size(), QSize(45, 10));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown.pixelColor(i * 10, 0), toQColor(colours[i]));
        EXPECT_EQ(shown.pixelColor(i * 10 + 4, 9), toQColor(colours[i]));
        // For the fifth block this reads x = 49, outside the 45 visible columns: narrowing the
        // control does not cut the picture itself.
        EXPECT_EQ(canvas.pixel(i * 10 + 9, 9), colours[i]);
    }
    // The loop compares with toQColor() on the expected side, so red and blue swapped inside it
    // could go unnoticed there. Fixed values settle the channel order.
    EXPECT_EQ(toQColor(clBlue), QColor(0, 0, 255));
    EXPECT_EQ(toQColor(clRed), QColor(255, 0, 0));
}

TEST_F(Controls, ImageOverlayDrawsAboveThePictureAndLeavesItsPixels) {
    TImage image(&host, 0, 0, 20, 20);
    Canvas& canvas = image.Canvas();
    canvas.setBrushColor(clBlue);
    canvas.FillRect({0, 0, 20, 20});
    image.setOverlay([](Canvas& shown) {
        shown.setBrushColor(rgb(255, 0, 255));
        shown.FillRect({5, 5, 7, 7});
    });
    EXPECT_EQ(image.grab().toImage().pixelColor(5, 5), QColor(Qt::magenta));
    // The overlay paints on the canvas handed to it while the control is drawn, so the stored
    // picture stays blue under the magenta.
    EXPECT_EQ(canvas.pixel(5, 5), clBlue);
    image.clearOverlay();
    EXPECT_FALSE(image.hasOverlay());
    EXPECT_EQ(image.grab().toImage().pixelColor(5, 5), QColor(0, 0, 255));
}

TEST_F(Controls, ShapeIsACircleOfTheShorterSideCentredWithoutOutline) {
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Qt::white);
    host.setPalette(palette);
    TShape shape(&host, 0, 0, 113, 49);
    // The side is the shorter one, 49, and the left edge is (113 - 49) / 2 = 32. The circle thus
    // spans x 32 to 80 around the centre (56, 24), from which the points below are chosen.
    EXPECT_EQ(shape.circleRect(), QRect(32, 0, 49, 49));
    shape.setBrushColor(QColor(0, 128, 0));
    const QImage shown = host.grab(shape.geometry()).toImage();
    const QColor fill(0, 128, 0);
    EXPECT_EQ(shown.pixelColor(56, 24), fill);
    // Right up to the rim the circle has the fill colour: there is no outline in another colour.
    EXPECT_EQ(shown.pixelColor(34, 24), fill);
    EXPECT_EQ(shown.pixelColor(78, 24), fill);
    EXPECT_EQ(shown.pixelColor(56, 2), fill);
    EXPECT_EQ(shown.pixelColor(30, 24), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(83, 24), QColor(Qt::white));
    // This point lies inside the 49 x 49 square but outside the circle, so a filled square would
    // fail here.
    EXPECT_EQ(shown.pixelColor(33, 1), QColor(Qt::white));
}

TEST(FileDialogFilter, PairsNamesWithTheirPatterns) {
    // Names and patterns alternate between the bars, so four fields give two entries.
    EXPECT_EQ(nameFilters(QStringLiteral("Textové soubory|*.txt|Mapy|mapa*.txt")),
              QStringList({QStringLiteral("Textové soubory (*.txt)"), QStringLiteral("Mapy (mapa*.txt)")}));
    EXPECT_EQ(nameFilters(QStringLiteral("txt soubor|*.txt")),
              QStringList({QStringLiteral("txt soubor (*.txt)")}));
    EXPECT_TRUE(nameFilters(QString()).isEmpty());
}

}  // namespace
}  // namespace trovanka
