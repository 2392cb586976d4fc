// The desktop's icons are the window's 32 x 32 icon: every size shows its pixels as exact blocks, nothing
// smoothed, and the scalable drawing is the same grid of squares.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QXmlStreamReader>
#include <string>

namespace {

// TROVANKA_DATA has to be a string literal set by the build, because QStringLiteral takes nothing
// else.
const QString kData = QStringLiteral(TROVANKA_DATA);

QImage windowIcon() {
    return QImage(kData + QStringLiteral("/trovanka.xpm")).convertToFormat(QImage::Format_RGB32);
}

// Compares `image` with the window's icon scaled by a whole factor; "" when every pixel matches.
std::string blockFault(const QImage& image, int factor) {
    // Returns text instead of asserting, so both the PNG and the SVG test can compare the result
    // with "" and print the first fault.
    const QImage icon = windowIcon();
    if (icon.size() != QSize(32, 32)) return "the window's icon is not 32 x 32";
    // This check must come before the loop: it keeps x / factor and y / factor inside the icon.
    // With factor 8 the last column is 255, and 255 / 8 = 31.
    if (image.size() != icon.size() * factor) return "the size is not " + std::to_string(32 * factor);
    // Both images are in RGB32, so their raw pixel values compare directly, without alpha or a
    // palette getting in the way.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Integer division maps each block to one icon pixel: with factor 4, columns 0 to 3 read icon
    // column 0 and column 4 reads icon column 1.
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (rgb.pixel(x, y) != icon.pixel(x / factor, y / factor))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
                       QColor(rgb.pixel(x, y)).name().toStdString() + ", the icon's " +
                       QColor(icon.pixel(x / factor, y / factor)).name().toStdString();
    return "";
}

// The parameter is a file name relative to kData and the whole factor its picture is enlarged by.
class PngIcon : public testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(PngIcon, ShowsTheWindowsIconInExactBlocks) {
    const QImage image(kData + QLatin1Char('/') + QLatin1String(GetParam().first));
    // A file that is missing or cannot be decoded gives a null image; stopping here names the
    // file, where blockFault would only complain of a size.
    ASSERT_FALSE(image.isNull()) << GetParam().first;
    EXPECT_EQ(blockFault(image, GetParam().second), "");
}

// The factor forms the test's name, such as Times4, so two files with the same factor would clash.
INSTANTIATE_TEST_SUITE_P(Sizes, PngIcon,
                         testing::Values(std::pair{"trovanka.png", 1}, std::pair{"icons/trovanka-64.png", 2},
                                         std::pair{"icons/trovanka-128.png", 4},
                                         std::pair{"icons/trovanka-256.png", 8}),
                         [](const auto& info) { return "Times" + std::to_string(info.param.second); });

TEST(ScalableIcon, IsTheWindowsIconAsSquares) {
    QFile file(kData + QStringLiteral("/icons/trovanka.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QImage drawn(32, 32, QImage::Format_RGB32);
    drawn.fill(qRgb(1, 2, 3));  // no colour of the icon: a pixel that no square covers shows
    QXmlStreamReader svg(&file);
    bool crisp = false;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = svg.attributes();
        if (svg.name() == QLatin1String("svg")) {
            EXPECT_EQ(a.value(QLatin1String("viewBox")), QLatin1String("0 0 32 32"));
            crisp = a.value(QLatin1String("shape-rendering")) == QLatin1String("crispEdges");
        } else if (svg.name() == QLatin1String("rect")) {
            // An absent or non-integer attribute reads as 0, so a rect without a usable width or
            // height paints nothing and its pixels keep the marker colour.
            const int x = a.value(QLatin1String("x")).toInt();
            const int y = a.value(QLatin1String("y")).toInt();
            const int w = a.value(QLatin1String("width")).toInt();
            const int h = a.value(QLatin1String("height")).toInt();
            const QColor colour(a.value(QLatin1String("fill")).toString());
            // Later squares overwrite earlier ones, in the order SVG paints them.
            for (int j = y; j < y + h; ++j)
                for (int i = x; i < x + w; ++i) drawn.setPixel(i, j, colour.rgb());
        }
    }
    // The loop also ends on malformed XML, since atEnd() is true after an error; this tells the
    // two endings apart.
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    EXPECT_TRUE(crisp) << "the squares would be smoothed at their edges";
    EXPECT_EQ(blockFault(drawn, 1), "");
}

}  // namespace
