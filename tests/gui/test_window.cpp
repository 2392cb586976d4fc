// The window as it opens: its controls, their places, the focus and the keys, and scrolling.
#include <QApplication>
#include <QFontInfo>
#include <QScrollBar>
#include <QTest>

#include "WindowFixture.h"

namespace trovanka::testing {
namespace {

using Window = WindowTest;

// Looks at the window before anything is loaded or clicked. Both file names show the same
// placeholder, the image control has no canvas yet, and the legend is filled with the background
// colour.
TEST_F(Window, OpensWithNoMapNamesEnabledFindAndFocusOnLoad) {
    const QString none = QString::fromUtf8(kNoFileYet);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Trovanka"));
    EXPECT_EQ(form->stmapa->caption(), none);
    EXPECT_EQ(form->trasafile->caption(), none);
    EXPECT_TRUE(form->najdicestu->isEnabled());
    EXPECT_TRUE(form->bnacist->isEnabled());
    EXPECT_TRUE(form->btrasa->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->bnacist);
    EXPECT_FALSE(form->itrasa->hasCanvas());
    EXPECT_EQ(form->legend->brushColor(), background());
    for (TStaticText* label : {form->StaticText1, form->StaticText2, form->StaticText3, form->StaticText4,
                               form->StaticText5, form->StaticText6})
        EXPECT_FALSE(label->isBold()) << label->caption().toStdString();

    // The image's area shows only the background, not a white picture.
    const QImage shown = screen();
    // Samples a grid of 15 by 15 points, at 0, 17 and so on up to 238. The assertion ends the test
    // at the first wrong one, so a white picture gives one failure, not 225.
    for (int y = 0; y < 255; y += 17)
        for (int x = 0; x < 255; x += 17) ASSERT_EQ(pixelColor(shown, x, y), background()) << x << "," << y;
}

TEST_F(Window, FrameOpensAtItsPlaceWithRoomForTheContents) {
    EXPECT_EQ(form->pos(), QPoint(192, 107));
    // The contents have an exact size, the window only a lower bound, since it may need room for
    // more than the contents. The hidden scroll bars show that the contents fit as opened.
    EXPECT_EQ(form->client()->size(), QSize(476, 283));
    EXPECT_GE(form->width(), 476);
    EXPECT_GE(form->height(), 283);
    EXPECT_FALSE(form->scrollArea()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(form->scrollArea()->verticalScrollBar()->isVisible());
}

// The geometry is relative to the parent: bnacist at (118, 32) in Panel1, itself at (264, 8),
// stands at (382, 40) in the window.
struct Placed {
    const char* name;
    QWidget* control;
    QWidget* parent;
    QRect geometry;
};

TEST_F(Window, FixedControlsStandWhereTheLayoutPutsThem) {
    QWidget* const window = form->client();
    const Placed layout[] = {
        {"itrasa", form->itrasa, window, {0, 0, 255, 255}},
        {"legend", form->legend, window, {320, 184, 113, 49}},
        {"Panel1", form->Panel1, window, {264, 8, 201, 65}},
        {"bnacist", form->bnacist, form->Panel1, {118, 32, 75, 25}},
        {"Panel2", form->Panel2, window, {264, 80, 201, 65}},
        {"btrasa", form->btrasa, form->Panel2, {120, 32, 75, 25}},
        {"najdicestu", form->najdicestu, window, {320, 152, 97, 25}},
    };
    for (const Placed& p : layout) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.control->parentWidget(), p.parent);
        EXPECT_EQ(p.control->geometry(), p.geometry);
    }
    EXPECT_EQ(form->bnacist->text(), QStringLiteral("Načíst"));
    EXPECT_EQ(form->btrasa->text(), QStringLiteral("Změnit"));
    EXPECT_EQ(form->najdicestu->text(), QStringLiteral("Najdi cestu!"));
}

// A row holds no size, because a label's size follows from its caption and the font; the test
// works it out from textSize().
struct Label {
    TStaticText* label;
    QWidget* parent;
    QPoint place;
    const char* caption;
};

TEST_F(Window, StaticTextsStandAtTheirPlacesSizedToTheirCaptions) {
    QWidget* const window = form->client();
    const Label labels[] = {
        {form->stmapa, form->Panel1, {8, 8}, kNoFileYet},
        {form->trasafile, form->Panel2, {8, 8}, kNoFileYet},
        {form->StaticText1, window, {264, 176}, "Legenda"},
        {form->StaticText2, window, {360, 256}, "Mimo cestu"},
        {form->StaticText3, window, {424, 256}, "Cesta"},
        {form->StaticText4, window, {272, 256}, "Bezpečná cesta"},
        {form->StaticText5, window, {328, 240}, "Start"},
        {form->StaticText6, window, {416, 240}, "Cíl"},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(l.caption);
        EXPECT_EQ(l.label->parentWidget(), l.parent);
        EXPECT_EQ(l.label->pos(), l.place);
        EXPECT_EQ(l.label->caption(), QString::fromUtf8(l.caption));
        EXPECT_EQ(l.label->size(), l.label->textSize() + QSize(4, 4));
        // A label that took the focus would become a further stop for the Tab key.
        EXPECT_EQ(l.label->focusPolicy(), Qt::NoFocus);
    }
}

// 8 points at 96 dpi are 8 * 96 / 72 = 10.67, rounded to 11 pixels. The labels stand at fixed
// places but grow with the font, so a larger or wider face would make neighbours run into each
// other.
TEST_F(Window, CaptionsFitTheirPlacesInTheWindowFont) {
    // An 8-point face at 96 dpi: 11 pixels, whatever density the screen reports.
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_EQ(form->StaticText1->height(), QFontMetrics(form->font()).height() + 4);
    // The lower row of the legend: each label ends before the next one begins, the last inside the window.
    EXPECT_LE(form->StaticText4->geometry().right(), form->StaticText2->x());
    EXPECT_LE(form->StaticText2->geometry().right(), form->StaticText3->x());
    EXPECT_LE(form->StaticText3->geometry().right(), form->client()->width());
    EXPECT_LE(form->StaticText5->geometry().right(), form->StaticText6->x());
    // The label may reach over the legend's empty margin, but not over its circle. circleRect() is
    // in the legend's own coordinates, hence the added x().
    EXPECT_LE(form->StaticText1->geometry().right(), form->legend->x() + form->legend->circleRect().left());
    // The name texts fit their panels.
    EXPECT_LE(form->stmapa->geometry().right(), form->Panel1->width() - 1);
    // Label and panel width are both in panel coordinates; width() - 1 is the panel's last column,
    // 200 for a panel 201 wide.
    EXPECT_LE(form->trasafile->geometry().right(), form->Panel2->width() - 1);
}

TEST_F(Window, TabCyclesThroughTheThreeButtonsOnly) {
    // Starts after bnacist, which has the focus at first. The fourth entry repeats the first, so
    // the test also sees the cycle close.
    QWidget* const order[] = {form->btrasa, form->najdicestu, form->bnacist, form->btrasa};
    ASSERT_EQ(QApplication::focusWidget(), form->bnacist);
    for (QWidget* next : order) {
        // The key goes to whichever widget has the focus now, so each step goes on from the one
        // before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
    }
}

TEST_F(Window, NoButtonIsADefaultButton) {
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (QPushButton* button :
         {static_cast<QPushButton*>(form->bnacist), static_cast<QPushButton*>(form->btrasa),
          static_cast<QPushButton*>(form->najdicestu)}) {
        EXPECT_FALSE(button->isDefault());
        // An autoDefault button can become the default one when it gets the focus, so both
        // properties are checked.
        EXPECT_FALSE(button->autoDefault());
    }
}

TEST_F(Window, EnterAndSpacePressTheFocusedButtonEscapeNone) {
    // Escape on "Načíst" presses nothing: no dialog comes, the find button stays enabled.
    QTest::keyClick(form->bnacist, Qt::Key_Escape);
    // Pressing bnacist disables the find button even when its dialog is cancelled, as the end of
    // this test shows. Still enabled, it proves that Escape pressed nothing; this check must
    // therefore come before the Space one.
    EXPECT_TRUE(form->najdicestu->isEnabled());

    // The answer is registered before the key press, because the dialog opens and is answered
    // during it.
    dialogs.expect("save dialog on Enter", cancelFile());
    form->btrasa->setFocus();
    QTest::keyClick(form->btrasa, Qt::Key_Return);
    dialogs.verifyAllAnswered();

    dialogs.expect("open dialog on Space", cancelFile());
    form->bnacist->setFocus();
    QTest::keyClick(form->bnacist, Qt::Key_Space);
    dialogs.verifyAllAnswered();
    EXPECT_FALSE(form->najdicestu->isEnabled());
}

TEST_F(Window, SmallerWindowScrollsAndNothingMoves) {
    const QRect image = form->itrasa->geometry();
    const QRect panel = form->Panel2->geometry();
    const QRect label = form->StaticText3->geometry();
    // Smaller than the 476 x 283 contents in both directions, so both scroll bars are needed.
    form->resize(300, 200);
    QApplication::processEvents();
    EXPECT_TRUE(form->scrollArea()->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(form->scrollArea()->verticalScrollBar()->isVisible());
    // The contents keep their full size; the controls' geometry is relative to them, so it must
    // not change either.
    EXPECT_EQ(form->client()->size(), QSize(476, 283));
    EXPECT_EQ(form->itrasa->geometry(), image);
    EXPECT_EQ(form->Panel2->geometry(), panel);
    EXPECT_EQ(form->StaticText3->geometry(), label);
    // Scrolled to the end, the far corner of the contents comes into view.
    form->scrollArea()->horizontalScrollBar()->setValue(form->scrollArea()->horizontalScrollBar()->maximum());
    form->scrollArea()->verticalScrollBar()->setValue(form->scrollArea()->verticalScrollBar()->maximum());
    // A point 11 pixels from the right edge of the contents and 10 from the bottom one. mapTo()
    // takes the scroll position into account, so the point falls inside the viewport only if both
    // bars really moved the contents.
    const QPoint corner = form->client()->mapTo(form->scrollArea()->viewport(), QPoint(465, 273));
    EXPECT_TRUE(form->scrollArea()->viewport()->rect().contains(corner));
}

// The panel is 201 x 65, so column 200 and row 64 are its last. The points on the edges keep away
// from the corners where light and dark meet, and (2, 60) lies inside the bevel.
TEST_F(Window, PanelsHaveARaisedBevelOnThePanelColour) {
    const QImage panel = form->Panel1->grab().toImage();
    const QPalette& colours = form->Panel1->palette();
    // Rebuilt from the 8-bit value, since comparing two QColor objects also compares their colour
    // model and their 16-bit components.
    const QColor light(colours.color(QPalette::Light).rgb());
    const QColor dark(colours.color(QPalette::Dark).rgb());
    EXPECT_EQ(pixelColor(panel, 0, 0), light);
    EXPECT_EQ(pixelColor(panel, 100, 0), light);
    EXPECT_EQ(pixelColor(panel, 0, 40), light);
    EXPECT_EQ(pixelColor(panel, 200, 40), dark);
    EXPECT_EQ(pixelColor(panel, 100, 64), dark);
    EXPECT_EQ(pixelColor(panel, 2, 60), background());
    // With equal colours the checks above could not tell a raised bevel from a sunken one.
    EXPECT_NE(light, dark);
}

// Reads the icon's two states pixel by pixel. The normal one must have more than 30 clearly green
// pixels of its 324; in the disabled one each visible pixel must be a pure grey, with red, green
// and blue equal, and there must be more than 20.
TEST_F(Window, FindButtonShowsItsGlyphAndItsOutlineWhenDisabled) {
    EXPECT_EQ(form->najdicestu->iconSize(), QSize(18, 18));
    const QIcon icon = form->najdicestu->icon();
    const QImage normal = icon.pixmap(QSize(18, 18), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(18, 18), QIcon::Disabled).toImage();
    ASSERT_EQ(normal.size(), QSize(18, 18));
    int green = 0;
    int grey = 0;
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 18; ++x) {
            const QColor n = normal.pixelColor(x, y);
            const QColor d = disabled.pixelColor(x, y);
            if (n.alpha() && n.green() > n.red() && n.green() > n.blue()) ++green;
            // Transparent pixels are left out, as their colour is not seen.
            if (d.alpha()) {
                EXPECT_EQ(d.red(), d.green()) << x << "," << y;
                EXPECT_EQ(d.green(), d.blue()) << x << "," << y;
                ++grey;
            }
        }
    }
    EXPECT_GT(green, 30);
    EXPECT_GT(grey, 20);
}

TEST_F(Window, CarriesTheProgramsIcon) {
    const QList<QSize> sizes = form->windowIcon().availableSizes();
    // Without a 32 x 32 picture of its own the icon could be scaled from another size, and
    // smoothing would add colours to the count below.
    ASSERT_TRUE(sizes.contains(QSize(32, 32)));
    const QImage icon = form->windowIcon().pixmap(QSize(32, 32)).toImage();
    // The set keeps each value once. A QRgb includes alpha, so a transparent pixel counts as a
    // colour too.
    QSet<QRgb> colours;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) colours.insert(icon.pixel(x, y));
    EXPECT_LE(colours.size(), 16);
    // The lower bound catches an icon that came out blank or in one colour.
    EXPECT_GE(colours.size(), 4);
}

}  // namespace
}  // namespace trovanka::testing
