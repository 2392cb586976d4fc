// The legend: the swatch follows the pointer over the labels, and the label of the colour under a point
// of the map picture is made bold.
#include <QApplication>
#include <QTest>
#include <cctype>

#include "WindowFixture.h"
#include "map/MapColors.h"

namespace trovanka::testing {
namespace {

using Legend = WindowTest;

void moveOver(QWidget* widget, QPoint at) {
    QTest::mouseMove(widget, at);
}

TEST_F(Legend, SwatchTakesTheColourOfTheLastLabelThePointerMovedOver) {
    struct Step {
        TStaticText* label;
        QColor swatch;
    };
    const QColor face = background();
    const Step steps[] = {
        {form->StaticText5, toQColor(clBlue)},   // "Start"
        {form->StaticText6, toQColor(clRed)},    // "Cíl"
        {form->StaticText1, toQColor(clRed)},    // "Legenda" changes nothing
        {form->StaticText4, toQColor(clLime)},   // "Bezpečná cesta"
        {form->StaticText2, toQColor(clBlack)},  // "Mimo cestu"
        {form->StaticText3, toQColor(clGreen)},  // "Cesta"
    };
    ASSERT_EQ(form->legend->brushColor(), face);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label->caption().toStdString());
        moveOver(s.label, QPoint(3, 3));
        EXPECT_EQ(form->legend->brushColor(), s.swatch);
    }
    // Leaving the legend restores nothing; the swatch shows it.
    moveOver(form->Panel1, QPoint(10, 10));
    EXPECT_EQ(form->legend->brushColor(), toQColor(clGreen));
    const QPoint centre = form->legend->geometry().topLeft() + form->legend->circleRect().center();
    EXPECT_EQ(pixelColor(screen(), centre.x(), centre.y()), toQColor(clGreen));
}

struct PointCase {
    const char* what;
    int x, y;
    const char* bold;  // the caption of the label made bold, or nullptr
};

void PrintTo(const PointCase& c, std::ostream* out) {
    *out << c.what << " (" << c.x << ", " << c.y << ")";
}

class PictureUnderPoint : public WindowTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PictureUnderPoint, MakesTheLabelOfItsColourBoldAndTheOthersRegular) {
    // First a map 255 wide and 2 high (rows of 127 pixels, the last picture row never painted) whose right
    // part the smaller map leaves in the picture, unseen.
    const QString wide =
        writeFile(QStringLiteral("siroka.txt"), QByteArray(255, ':') + "\n" + QByteArray(255, ':'));
    form->zobrazmapu(wide);
    form->zobrazmapu(dataFile("mapa-mala.txt"));
    ASSERT_EQ(form->itrasa->size(), QSize(240, 250));
    // Something bold beforehand, so that the call has to clear it.
    form->StaticText1->setBold(true);
    form->StaticText6->setBold(true);

    form->itrasaMouseMove(form->itrasa, {}, GetParam().x, GetParam().y);
    for (TStaticText* label : {form->StaticText1, form->StaticText2, form->StaticText3, form->StaticText4,
                               form->StaticText5, form->StaticText6}) {
        const bool bold = GetParam().bold && label->caption() == QString::fromUtf8(GetParam().bold);
        EXPECT_EQ(label->isBold(), bold) << label->caption().toStdString();
    }
    EXPECT_EQ(form->legend->brushColor(), background());
}

INSTANTIATE_TEST_SUITE_P(
    Points, PictureUnderPoint,
    ::testing::Values(PointCase{"green cell", 30, 30, "Cesta"}, PointCase{"blue start", 12, 25, "Start"},
                      PointCase{"black border", 0, 0, "Mimo cestu"},
                      PointCase{"lime cell", 20, 180, "Bezpečná cesta"},
                      PointCase{"red goal", 222, 210, "Cíl"},
                      PointCase{"beyond the shown width, from the wider map", 250, 10, "Bezpečná cesta"},
                      PointCase{"white, never painted", 100, 254, nullptr},
                      PointCase{"right of the picture", 255, 10, nullptr},
                      PointCase{"below the picture", 10, 255, nullptr},
                      PointCase{"negative x", -1, 10, nullptr}, PointCase{"negative y", 10, -3, nullptr}),
    [](const auto& info) {
        std::string name;
        for (const char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(Legend, PointerOverTheMapMakesTheLabelUnderItBold) {
    form->zobrazmapu(dataFile("mapa-mala.txt"));
    moveOver(form->itrasa, QPoint(17, 37));  // the start cell
    EXPECT_TRUE(form->StaticText5->isBold());
    moveOver(form->itrasa, QPoint(40, 37));  // a path cell
    EXPECT_FALSE(form->StaticText5->isBold());
    EXPECT_TRUE(form->StaticText3->isBold());
    // Bold text is wider; the label takes its new size.
    EXPECT_EQ(form->StaticText3->size(), form->StaticText3->textSize() + QSize(4, 4));
}

TEST_F(Legend, PointBeforeAnyMapCreatesAWhitePictureAndBoldsNothing) {
    form->itrasaMouseMove(form->itrasa, {}, 10, 10);
    ASSERT_TRUE(form->itrasa->hasCanvas());
    EXPECT_EQ(form->itrasa->Canvas().pixel(10, 10), clWhite);
    EXPECT_EQ(form->itrasa->Canvas().width(), 255);
    for (TStaticText* label : {form->StaticText1, form->StaticText2, form->StaticText3, form->StaticText4,
                               form->StaticText5, form->StaticText6})
        EXPECT_FALSE(label->isBold());
}

TEST_F(Legend, PointerOverTheEmptyImageLeavesTheBackgroundShowing) {
    moveOver(form->itrasa, QPoint(100, 100));
    EXPECT_FALSE(form->itrasa->hasCanvas());
    EXPECT_EQ(pixelColor(screen(), 100, 100), background());
}

}  // namespace
}  // namespace trovanka::testing
