// The picture `trovanka-cesta --png` writes is the window's own picture, pixel for pixel: the same map and
// route in both.
#include <QImage>
#include <QProcess>
#include <algorithm>
#include <string>

#include "WindowFixture.h"

namespace trovanka::testing {
namespace {

// Runs the search on one map twice, once in the window and once in the command-line program, and
// compares what each paints. The window's image control is grabbed after the click on Find path;
// the program then gets the same map file and writes a PNG. Both pictures are brought to 32-bit
// RGB before the comparison, so that a differing storage format does not count. The message and
// the exit status are checked as well, which covers the map without a route.
struct PictureCase {
    const char* map;
    const char* message;  // what the window says after Find path
    int exitStatus;       // of trovanka-cesta
    int width;            // the painted area
    int height;
};

class PngPicture : public WindowTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PngPicture, IsTheWindowsPicture) {
    soubormapy = copyData(GetParam().map);
    soubortrasy = routeFileName(soubormapy);
    form->zobrazmapu(soubormapy);
    dialogs.expect("search message", message(QString::fromUtf8(GetParam().message)));
    click(form->najdicestu);
    dialogs.verifyAllAnswered();
    const QImage shown = form->itrasa->grab().toImage().convertToFormat(QImage::Format_RGB32);

    const QString png = folder.filePath(QStringLiteral("obrazek.png"));
    QProcess program;
    program.setStandardOutputFile(QProcess::nullDevice());
    program.start(QStringLiteral(TROVANKA_CESTA), {QStringLiteral("--png"), png, soubormapy});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), GetParam().exitStatus);
    // The message is compared as UTF-8 bytes; trimming drops the line end after it.
    EXPECT_EQ(program.readAllStandardError().trimmed(), QByteArray(GetParam().message));

    // A file that is absent or unreadable loads as a null image of size 0 x 0, so the size check
    // below stops the test.
    const QImage written = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(written.size(), QSize(GetParam().width, GetParam().height));
    // The loop takes its bounds from one image and reads both, so the sizes must agree first.
    ASSERT_EQ(shown.size(), written.size());
    int differing = 0;
    // Every differing pixel is counted, but only the first five are reported one by one.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != written.pixel(x, y) && differing++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": window "
                              << QColor(shown.pixel(x, y)).name().toStdString() << ", picture "
                              << QColor(written.pixel(x, y)).name().toStdString();
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, PngPicture,
    ::testing::Values(PictureCase{"mapa-mala.txt", "Cesta nalezena, počet tahů: 6.", 0, 240, 250},
                      // Cells of 7 x 15 pixels: the dots and lines off the square.
                      PictureCase{"mapa-obdelnik.txt", "Cesta nalezena, počet tahů: 9.", 0, 252, 255},
                      PictureCase{"mapa-prekazky.txt", "Cesta nalezena, počet tahů: 22.", 0, 255, 255},
                      // No route: the picture without one.
                      PictureCase{"mapa-bez-cesty.txt", "Cesta do cíle neexistuje!", 1, 255, 255}),
    [](const auto& info) {
        std::string name = info.param.map;
        // Cuts the 5 characters of "mapa-" and the 4 of ".txt", then the hyphens, which a test
        // name may not hold: "mapa-bez-cesty.txt" gives "bezcesty".
        name = name.substr(5, name.size() - 9);
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

}  // namespace
}  // namespace trovanka::testing
