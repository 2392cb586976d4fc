// The Find path command: the route drawn over the map picture, written to the route file, and reported.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include "WindowFixture.h"
#include "map/MapColors.h"
#include "map/MapLoader.h"
#include "platform/EInOutError.h"
#include "platform/TApplication.h"
#include "route/FindRoute.h"
#include "route/RouteFile.h"

namespace trovanka::testing {
namespace {

// A file that cannot be opened gives the same empty array as an empty one, so only a comparison
// with non-empty bytes also shows that the file exists.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Accepts a range around magenta instead of one exact colour. Pure blue (0, 0, 255) lacks the red,
// pure red lacks the blue, and white has too much green, so none of them passes for the route.
bool isRouteColour(const QColor& c) {
    return c.red() > 200 && c.blue() > 200 && c.green() < 80;
}

class FindPath : public WindowTest {
  protected:
    // Loads the fixture map `name` as the Load command does, with its derived route file name.
    void load(const char* name) {
        // Both names are set before the map is shown, and the route's name is derived from the
        // map's. A test that wants another route file has to set soubortrasy after load(), or it
        // is overwritten here.
        soubormapy = copyData(name);
        soubortrasy = routeFileName(soubormapy);
        // Calling the form directly leaves out the open dialog, so a test using load() has no
        // answer to prepare for it.
        form->zobrazmapu(soubormapy);
    }
    // Runs the search itself on the grid in pole, so it is of use only after a successful load.
    // Its text comes from the same functions the message is checked against; the tests with the
    // message written out in full pin the wording.
    QString foundMessage() const { return QString::fromStdString(routeMessage(findRoute(pole))); }
};

TEST_F(FindPath, BeforeAnyMapDoesNothing) {
    click(form->najdicestu);
    // The click does not even ask for the picture, which would create it. No message is expected
    // either, unlike after a failed load, where the command says that no map is loaded.
    EXPECT_FALSE(form->itrasa->hasCanvas());
    EXPECT_FALSE(form->itrasa->hasOverlay());
    EXPECT_TRUE(form->najdicestu->isEnabled());
}

TEST_F(FindPath, DrawsTheRouteOverThePictureWritesItAndReportsIt) {
    load("mapa-mala.txt");
    // A copy taken before the search, to compare with the picture once the route is drawn.
    const std::vector<TColor> painted = form->itrasa->Canvas().pixels();
    // The answer is prepared before the click, because the message opens while the click is still
    // being handled. Six moves join the seven cells of the route.
    dialogs.expect("found message", message(QStringLiteral("Cesta nalezena, počet tahů: 6.")));
    click(form->najdicestu);
    dialogs.verifyAllAnswered();

    // The route file: the route found, from the start at column 2, row 2 to the goal at column 19, row 9.
    const std::vector<Cell> route{{2, 2}, {3, 2}, {5, 3}, {8, 5}, {12, 6}, {16, 8}, {19, 9}};
    // One line for each cell, column before row, both counted from 1, with the start first and the
    // goal last.
    EXPECT_EQ(contents(soubortrasy), QByteArray("2 2\n3 2\n5 3\n8 5\n12 6\n16 8\n19 9\n"));

    // The route is drawn in the window, but the picture the legend reads is as painted.
    EXPECT_TRUE(form->itrasa->hasOverlay());
    EXPECT_EQ(form->itrasa->Canvas().pixels(), painted);
    const QImage shown = screen();
    for (const Cell& p : route) {
        // The middle of a cell of 12 x 25 pixels: column 2 gives 12 + 6 = 18 and row 2 gives 25 +
        // 12 = 37. The point (18, 37) in later tests is therefore the start cell.
        const int x = (p.x - 1) * 12 + 6;
        const int y = (p.y - 1) * 25 + 12;
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        EXPECT_TRUE(isRouteColour(pixelColor(shown, x, y))) << pixelColor(shown, x, y).name().toStdString();
        // The window and the stored picture must differ at this point, so the route's colour comes
        // from the overlay alone.
        EXPECT_NE(pixelColor(shown, x, y), toQColor(form->itrasa->Canvas().pixel(x, y)));
    }
    // Away from the route the picture shows as painted.
    EXPECT_EQ(pixelColor(shown, 1, 240), toQColor(clBlack));
}

struct DiagonalTrack {
    const char* name;
    QByteArray map;
    const char* message;
    QByteArray route;
};

class FindPathOnADiagonal : public FindPath, public ::testing::WithParamInterface<DiagonalTrack> {};

// Tracks along the start's own diagonal, the only way to their goal.
TEST_P(FindPathOnADiagonal, FindsTheRouteAlongIt) {
    // The map's text is written to a file and loaded by name, so these cases run through the same
    // reading and painting as the fixture maps.
    soubormapy = writeFile(QStringLiteral("mapa-diagonala.txt"), GetParam().map);
    soubortrasy = routeFileName(soubormapy);
    form->zobrazmapu(soubormapy);
    dialogs.expect("found message", message(QString::fromUtf8(GetParam().message)));
    click(form->najdicestu);
    dialogs.verifyAllAnswered();
    EXPECT_EQ(contents(soubortrasy), GetParam().route);
}

// In the 4 x 4 map the route starts at column 1, row 4. The first move goes one cell right and up
// to (2, 3), the second two cells to (4, 1), passing over (3, 2). Two moves thus cover three
// diagonal steps.
INSTANTIATE_TEST_SUITE_P(Tracks, FindPathOnADiagonal,
                         ::testing::Values(DiagonalTrack{"TwoByTwo", "XC\r\nSX\r\n",
                                                         "Cesta nalezena, počet tahů: 1.", "1 2\n2 1\n"},
                                           DiagonalTrack{
                                               "FourByFourCorridor", "XXXC\r\nXX.X\r\nX.XX\r\nSXXX\r\n",
                                               "Cesta nalezena, počet tahů: 2.", "1 4\n2 3\n4 1\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FindPath, WindowClosedDuringTheSearchShowsAndWritesNothing) {
    load("mapa-okruh.txt");
    // The timer fires in the event loop that runs beside the search, long before a lap of the ring is found.
    QTimer::singleShot(0, form.get(), [this] { form->close(); });
    // No message is prepared, since a search cut short by closing the window reports nothing. The
    // form object outlives close(), so it can still be asked about its state below.
    click(form->najdicestu);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->itrasa->hasOverlay());
    EXPECT_FALSE(QFile::exists(soubortrasy));
}

TEST_F(FindPath, NextMapsPaintingClearsTheRoute) {
    load("mapa-mala.txt");
    dialogs.expect("found message", message(foundMessage()));
    click(form->najdicestu);
    ASSERT_TRUE(form->itrasa->hasOverlay());
    // The second map is shown without a new search, so the overlay has to go with the painting
    // itself. Otherwise the old route would lie over the new map.
    form->zobrazmapu(dataFile("mapa-mala-lf.txt"));
    EXPECT_FALSE(form->itrasa->hasOverlay());
    EXPECT_EQ(pixelColor(screen(), 18, 37), toQColor(clBlue));
}

// Names of the route file that lead to the loaded map `map` in `folder`.
struct MapAgainCase {
    const char* name;
    // Called after the map is loaded, as it needs the map's full name and may create files in the
    // folder, as the link case does.
    std::function<QString(const QString& folder, const QString& map)> routeFile;
};

// googletest calls this to print the parameter, so a failure names the case instead of dumping the
// bytes of the structure.
void PrintTo(const MapAgainCase& c, std::ostream* out) {
    *out << c.name;
}

class RouteFileThatIsTheMap : public FindPath, public ::testing::WithParamInterface<MapAgainCase> {};

TEST_P(RouteFileThatIsTheMap, IsNotWrittenAndOneMessageSaysSo) {
    load("mapa-mala.txt");
    const QByteArray map = contents(soubormapy);
    // Replaces the name that load() derived, so the route file now leads to the loaded map.
    soubortrasy = GetParam().routeFile(folder.path(), soubormapy);

    dialogs.expect(
        "found, not saved",
        message(QStringLiteral(
            "Cesta nalezena, počet tahů: 6. Trasa nebyla uložena: soubor trasy je načtená mapa!")));
    click(form->najdicestu);
    dialogs.verifyAllAnswered();
    // The same bytes, and below a plain file that is no link: the map was neither written into nor
    // replaced by something else under its name.
    EXPECT_EQ(contents(soubormapy), map);
    EXPECT_TRUE(QFileInfo(soubormapy).isFile());
    EXPECT_FALSE(QFileInfo(soubormapy).isSymLink());
    // Only the writing is refused. The route was found and stays drawn.
    EXPECT_TRUE(form->itrasa->hasOverlay());
}

// The first name equals the map's letter for letter. The other two are different strings for the
// same file, so comparing names as text would not catch them.
INSTANTIATE_TEST_SUITE_P(
    Names, RouteFileThatIsTheMap,
    ::testing::Values(MapAgainCase{"SameName", [](const QString&, const QString& map) { return map; }},
                      MapAgainCase{"WithDotFolder",
                                   [](const QString& folder, const QString&) {
                                       return folder + QStringLiteral("/./mapa-mala.txt");
                                   }},
                      MapAgainCase{"ThroughALink",
                                   [](const QString& folder, const QString& map) {
                                       const QString link = folder + QStringLiteral("/odkaz.txt");
                                       // Checked inside the callback, because without the link the
                                       // name would lead to no file and the case would test
                                       // nothing.
                                       EXPECT_TRUE(QFile::link(map, link));
                                       return link;
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FindPath, ThroughTheChangeDialogTheMapItselfIsNotWritten) {
    load("mapa-mala.txt");
    const QByteArray map = contents(soubormapy);
    dialogs.expect("save dialog", chooseFile(soubormapy));
    click(form->btrasa);
    // The dialog's choice is taken over as it is, even though it names the map. It is the Find
    // path command that refuses to write there.
    ASSERT_EQ(soubortrasy, soubormapy);

    dialogs.expect("found, not saved",
                   message(foundMessage() + QStringLiteral(" ") + QString::fromUtf8(kRouteIsMapMessage)));
    click(form->najdicestu);
    EXPECT_EQ(contents(soubormapy), map);
}

TEST_F(FindPath, UnwritableRouteFileGoesToTheErrorBoxAndTheRouteStaysDrawn) {
    load("mapa-mala.txt");
    soubortrasy = folder.filePath(QStringLiteral("neni-slozka/trasa.txt"));
    QString failure;
    try {
        // The same write is tried directly first, to learn the reason this system gives for the
        // folder that does not exist. The error box can then be compared with that text instead of
        // a fixed wording.
        writeRouteFile(QFile::encodeName(soubortrasy).toStdString(), findRoute(pole).route);
    } catch (const EInOutError& e) {
        failure = QString::fromUtf8(e.what());
    }
    // If the direct write had succeeded, there would be no failure to test and the expectations
    // below would be meaningless.
    ASSERT_FALSE(failure.isEmpty());

    // The error box says why, then the moves of the route found are given all the same.
    dialogs.expect("error box", errorBox(withFullStop(failure)));
    dialogs.expect("found, not saved",
                   message(QStringLiteral("Cesta nalezena, počet tahů: 6. Trasa nebyla uložena.")));
    click(form->najdicestu);
    dialogs.verifyAllAnswered();
    EXPECT_TRUE(form->itrasa->hasOverlay());
    EXPECT_TRUE(isRouteColour(pixelColor(screen(), 18, 37)));
    EXPECT_FALSE(QFile::exists(soubortrasy));

    // The window goes on: the command works once the route file can be written.
    soubortrasy = folder.filePath(QStringLiteral("trasa.txt"));
    // The grid is still loaded after the failed write, so the search can be repeated without
    // loading the map again.
    dialogs.expect("found message", message(foundMessage()));
    click(form->najdicestu);
    EXPECT_TRUE(QFile::exists(soubortrasy));
}

// Loads that leave no map to search, each followed by "Najdi cestu!".
struct FailedLoadCase {
    const char* name;
    std::string map;  // the file's text, or empty for a name that does not exist
    const char* loadMessage;
};

void PrintTo(const FailedLoadCase& c, std::ostream* out) {
    *out << c.name;
}

class FindPathAfter : public FindPath, public ::testing::WithParamInterface<FailedLoadCase> {};

TEST_P(FindPathAfter, AFailedLoadSaysThatNoMapIsLoadedUntilAMapLoads) {
    // A map with its route drawn, which the failed load leaves on show.
    load("mapa-mala.txt");
    dialogs.expect("found message", message(QStringLiteral("Cesta nalezena, počet tahů: 6.")));
    click(form->najdicestu);
    dialogs.verifyAllAnswered();
    // The first search wrote its route file. It is removed so that the check after the failed load
    // cannot meet this one.
    QFile::remove(soubortrasy);

    const QString name = folder.filePath(QStringLiteral("mapa-spatna.txt"));
    // For the case with an empty text nothing is written, and the dialog then hands over a name
    // that does not exist on disk.
    if (!GetParam().map.empty())
        writeFile(QStringLiteral("mapa-spatna.txt"), QByteArray::fromStdString(GetParam().map));
    dialogs.expect("open dialog", chooseFile(name));
    dialogs.expect("load message", message(QString::fromUtf8(GetParam().loadMessage)));
    click(form->bnacist);
    dialogs.verifyAllAnswered();

    // Pressed twice, because the first message must not change the state: the second press has to
    // give the same answer and not fall silent.
    for (int press = 0; press < 2; ++press) {
        dialogs.expect("no map message", message(QStringLiteral("Mapa není načtena.")));
        click(form->najdicestu);
        dialogs.verifyAllAnswered();
    }
    EXPECT_FALSE(QFile::exists(soubortrasy));

    // A good load ends the state left by the failed one, and the same button finds a route again.
    loadThroughDialog(copyData("mapa-mala-lf.txt"));
    dialogs.expect("found message", message(QStringLiteral("Cesta nalezena, počet tahů: 6.")));
    click(form->najdicestu);
}

// The wide map is one line of 302 cells: "S", 300 dots and "C". The high one is "S" followed by
// 300 empty lines. Each breaks the limit in one direction only, and both get the same message.
INSTANTIATE_TEST_SUITE_P(
    Loads, FindPathAfter,
    ::testing::Values(FailedLoadCase{"MissingFile", "", kReadErrorMessage},
                      FailedLoadCase{"TooWideMap", std::string("S").append(300, '.').append("C\r\n"),
                                     kTooLargeMessage},
                      FailedLoadCase{"TooHighMap", std::string("S\r\n").append(300, '\n'), kTooLargeMessage}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoRouteCase {
    const char* name;
    // With nullptr, the name of the case doubles as the name of the fixture file, so it has to
    // match that file exactly.
    const char* map;  // the map's text, or nullptr for the fixture file of that name
    const char* message;
};

void PrintTo(const NoRouteCase& c, std::ostream* out) {
    *out << c.name;
}

class FindPathWithout : public FindPath, public ::testing::WithParamInterface<NoRouteCase> {};

TEST_P(FindPathWithout, ShowsWhyAndDrawsAndWritesNothing) {
    if (GetParam().map) {
        soubormapy = writeFile(QString::fromUtf8(GetParam().name), GetParam().map);
        soubortrasy = routeFileName(soubormapy);
        form->zobrazmapu(soubormapy);
    } else {
        load(GetParam().name);
    }
    dialogs.expect("message", message(QString::fromUtf8(GetParam().message)));
    click(form->najdicestu);
    // A search without a result must leave neither an overlay nor a route file, not even an empty
    // one.
    EXPECT_FALSE(form->itrasa->hasOverlay());
    EXPECT_FALSE(QFile::exists(soubortrasy));
}

INSTANTIATE_TEST_SUITE_P(Maps, FindPathWithout,
                         ::testing::Values(NoRouteCase{"mapa-bez-cesty.txt", nullptr, kNoRouteMessage},
                                           NoRouteCase{"mapa-bez-startu.txt", "X.....\r\n..C...\r\n",
                                                       kNoStartMessage}),
                         [](const auto& info) {
                             // "mapa-bez-cesty.txt" gives "mapa_bez_cesty".
                             QString name =
                                 QString::fromUtf8(info.param.name).section(QLatin1Char('.'), 0, 0);
                             // googletest takes only letters, digits and underscores in the name
                             // of a case, so the ending is cut off and the hyphens are replaced.
                             return name.replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });

}  // namespace
}  // namespace trovanka::testing
