// The route drawn belongs to the map it was found on: a confirmed load takes it off whatever the load ends
// in, and the picture under it stays until a new one is painted; a cancelled load leaves it.
#include <QFile>

#include "WindowFixture.h"
#include "map/MapColors.h"
#include "map/MapLoader.h"
#include "support/ScriptedFiles.h"

namespace trovanka::testing {
namespace {

// The start cell of mapa-mala.txt in its picture (cells of 12 x 25 pixels).
constexpr int kStartX = 15;
constexpr int kStartY = 30;

class RouteAfterLoad : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        loadThroughDialog(copyData("mapa-mala.txt"));
        dialogs.expect("found message", message(QStringLiteral("Cesta nalezena, počet tahů: 6.")));
        click(form->najdicestu);
        dialogs.verifyAllAnswered();
        ASSERT_TRUE(form->itrasa->hasOverlay());
        picture = form->itrasa->Canvas().pixels();
    }

    std::vector<TColor> picture;
};

struct FailedLoad {
    const char* name;
    QByteArray bytes;  // the map file, or none when it is not there
    bool readFails;
    const char* error;    // the error box, if any
    const char* message;  // the plain message, if any
};

void PrintTo(const FailedLoad& c, std::ostream* out) {
    *out << c.name;
}

class RouteAfterAFailedLoad : public RouteAfterLoad, public ::testing::WithParamInterface<FailedLoad> {};

TEST_P(RouteAfterAFailedLoad, IsTakenOffAndThePictureStays) {
    const FailedLoad& c = GetParam();
    const QString map = c.bytes.isNull() ? folder.filePath(QStringLiteral("mapa-neni.txt"))
                                         : writeFile(QStringLiteral("mapa-jina.txt"), c.bytes);
    ScriptedFiles files;
    if (c.readFails) {
        files.failOpen = 1;
        files.failRead = 1;
    }
    form->fileOps = &files;
    dialogs.expect("open dialog", chooseFile(map));
    if (c.error) dialogs.expect("error box", errorBox(QString::fromUtf8(c.error)));
    if (c.message) dialogs.expect("message", message(QString::fromUtf8(c.message)));
    click(form->bnacist);
    dialogs.verifyAllAnswered();

    EXPECT_FALSE(form->itrasa->hasOverlay());
    EXPECT_EQ(form->itrasa->Canvas().pixels(), picture);
    // What shows is the picture alone: the start cell blue, no route over it.
    EXPECT_EQ(pixelColor(screen(), kStartX, kStartY), toQColor(clBlue));
    dialogs.expect("no map message", message(QStringLiteral("Mapa není načtena.")));
    click(form->najdicestu);
    dialogs.verifyAllAnswered();
}

INSTANTIATE_TEST_SUITE_P(
    Loads, RouteAfterAFailedLoad,
    ::testing::Values(FailedLoad{"MissingFile", QByteArray(), false, nullptr, kReadErrorMessage},
                      FailedLoad{"TooWide", QByteArray(256, 'X'), false, nullptr, kTooLargeMessage},
                      FailedLoad{"ReadError", "SC\n", true, "I/O error 5.", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouteAfterLoad, StaysWhenTheLoadIsCancelled) {
    dialogs.expect("open dialog", cancelFile());
    click(form->bnacist);
    dialogs.verifyAllAnswered();
    EXPECT_TRUE(form->itrasa->hasOverlay());
}

}  // namespace
}  // namespace trovanka::testing
