// The Load and Change commands through the real file dialogs, and the route file name rule.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTextDocumentFragment>

#include "WindowFixture.h"
#include "map/MapColors.h"
#include "map/MapLoader.h"

namespace trovanka::testing {
namespace {

// One row of the name rule. `name` becomes the end of the test's name, so it must be unique and
// hold only letters, digits or underscores.
struct RouteNameCase {
    const char* name;
    const char* map;
    const char* route;
};

// Googletest finds this overload by the argument's type and shows the input name instead of the
// struct's raw bytes.
void PrintTo(const RouteNameCase& c, std::ostream* out) {
    *out << '"' << c.map << '"';
}

class RouteFileName : public ::testing::TestWithParam<RouteNameCase> {};

// The rule counts characters and does not look for a dot: "/data/mapa1.text" loses "text" and
// keeps its dot, while "/data/mapa1.md" loses "1.md". Slashes count as well, so "/d/xy" is cut
// back to "/". A name of three characters is too short to cut and stays whole, whereas "abcd" is
// cut to nothing.
TEST_P(RouteFileName, DropsTheLastFourCharactersAndAddsTheSuffix) {
    EXPECT_EQ(routeFileName(QString::fromUtf8(GetParam().map)), QString::fromUtf8(GetParam().route));
}

INSTANTIATE_TEST_SUITE_P(
    Names, RouteFileName,
    ::testing::Values(RouteNameCase{"TxtExtension", "/data/mapa1.txt", "/data/mapa1_trasa.txt"},
                      RouteNameCase{"UpperCaseExtension", "/data/mapa1.TXT", "/data/mapa1_trasa.txt"},
                      RouteNameCase{"LongerExtension", "/data/mapa1.text", "/data/mapa1._trasa.txt"},
                      RouteNameCase{"ShorterExtension", "/data/mapa1.md", "/data/mapa_trasa.txt"},
                      RouteNameCase{"NoExtension", "/data/mapa1", "/data/m_trasa.txt"},
                      RouteNameCase{"NameShorterThanFour", "/d/xy", "/_trasa.txt"},
                      RouteNameCase{"FourCharacters", "abcd", "_trasa.txt"},
                      RouteNameCase{"ThreeCharacters", "abc", "abc_trasa.txt"},
                      RouteNameCase{"EmptyName", "", "_trasa.txt"},
                      RouteNameCase{"CzechLetters", "/mapy/čáry.txt", "/mapy/čáry_trasa.txt"},
                      // A character beyond the BMP is one character, not two.
                      RouteNameCase{"CharacterBeyondTheBmp", "/m/a\xF0\x9F\x9A\x97.md", "/m/a_trasa.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

// The types the open dialog lists, as shown.
QStringList fileTypes(QFileDialog* dialog) {
    // Stays empty if the dialog has no type list, so the caller's comparison fails instead of the
    // helper crashing.
    QStringList shown;
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!types) return shown;
    for (int i = 0; i < types->count(); ++i) shown.append(types->itemText(i));
    return shown;
}

// The file type the dialog shows as chosen.
QString currentFileType(QFileDialog* dialog) {
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    return types ? types->currentText() : QString();
}

QString typedName(QFileDialog* dialog) {
    // The field holds the name without its folder, so callers compare with "prvni.txt" and check
    // the folder separately.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return name ? name->text() : QString();
}

using Load = WindowTest;

TEST_F(Load, ThroughTheOpenDialogShowsTheNamesAndPaintsTheMap) {
    const QString map = copyData("mapa-mala.txt");
    // Find starts enabled; otherwise finding it disabled inside the dialog would prove nothing.
    ASSERT_TRUE(form->najdicestu->isEnabled());
    dialogs.expect("open dialog", chooseFile(map, {}, [this](QFileDialog* dialog) {
                       // No search may start while the dialog shows.
                       EXPECT_FALSE(form->najdicestu->isEnabled());
                       EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
                       // AnyFile lets the user confirm a name that does not exist; the test of the
                       // missing file depends on it.
                       EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
                       // The fixture and the helpers above look up child widgets by name, which
                       // works only in Qt's own dialog.
                       EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
                       // The filters carry their patterns, while the list shows only the
                       // descriptions before the brackets.
                       EXPECT_EQ(dialog->nameFilters(),
                                 QStringList({QStringLiteral("Textové soubory (*.txt)"),
                                              QStringLiteral("Mapy (mapa*.txt)")}));
                       EXPECT_EQ(fileTypes(dialog),
                                 QStringList({QStringLiteral("Textové soubory"), QStringLiteral("Mapy")}));
                       EXPECT_EQ(currentFileType(dialog), QStringLiteral("Mapy"));
                       EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
                   }));
    click(form->bnacist);

    const QString route = folder.filePath(QStringLiteral("mapa-mala_trasa.txt"));
    EXPECT_TRUE(form->najdicestu->isEnabled());
    EXPECT_EQ(soubormapy, map);
    EXPECT_EQ(soubortrasy, route);
    EXPECT_EQ(form->stmapa->caption(), map);
    EXPECT_EQ(form->trasafile->caption(), route);
    EXPECT_EQ(sirka, 20);
    EXPECT_EQ(vyska, 10);
    // 20 x 10 cells of 12 x 25 pixels.
    EXPECT_EQ(form->itrasa->size(), QSize(240, 250));

    const QImage shown = screen();
    struct Cell {
        int column, row;
        TColor colour;
    };
    // Columns and rows count from 1, and the picture starts at the client area's corner.
    const Cell cells[] = {{1, 1, clBlack}, {2, 2, clBlue}, {3, 2, clGreen}, {2, 8, clLime}, {19, 9, clRed}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(::testing::Message() << c.column << "," << c.row);
        // Two opposite corners of the cell are compared, to catch a wrong offset or size. Cell (3,
        // 2) covers x from 2 * 12 = 24 to 3 * 12 - 1 = 35 and y from 25 to 49.
        EXPECT_EQ(pixelColor(shown, (c.column - 1) * 12, (c.row - 1) * 25), toQColor(c.colour));
        EXPECT_EQ(pixelColor(shown, c.column * 12 - 1, c.row * 25 - 1), toQColor(c.colour));
    }
    // Right of and below the shown area the background shows, not the white of the picture.
    EXPECT_EQ(pixelColor(shown, 245, 100), background());
    // The picture covers x from 0 to 239 and y from 0 to 249, so 245 and 252 lie just outside it.
    EXPECT_EQ(pixelColor(shown, 100, 252), background());
}

TEST_F(Load, CancelledFirstLoadChangesNothingAndLeavesFindDisabled) {
    dialogs.expect("open dialog", cancelFile());
    click(form->bnacist);
    // Find was enabled before the click: opening the dialog disables it, and only a confirmed name
    // enables it again.
    EXPECT_FALSE(form->najdicestu->isEnabled());
    EXPECT_EQ(form->stmapa->caption(), QString::fromUtf8(kNoFileYet));
    EXPECT_EQ(form->trasafile->caption(), QString::fromUtf8(kNoFileYet));
    EXPECT_TRUE(soubormapy.isEmpty());
    EXPECT_TRUE(soubortrasy.isEmpty());
    EXPECT_FALSE(form->itrasa->hasCanvas());
}

TEST_F(Load, DialogRemembersTheTypeAndNameLastConfirmedNotTheCancelled) {
    const QString first = copyData("mapa-mala.txt", QStringLiteral("prvni.txt"));
    // Picks the type that is not the initial one ("Mapy"), so the next dialog can show whether the
    // choice was remembered.
    dialogs.expect("open dialog, text files", chooseFile(first, QStringLiteral("Textové soubory")));
    click(form->bnacist);

    dialogs.expect("open dialog again", cancelFile([&](QFileDialog* dialog) {
                       EXPECT_EQ(currentFileType(dialog), QStringLiteral("Textové soubory"));
                       EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
                       EXPECT_EQ(typedName(dialog), QStringLiteral("prvni.txt"));
                       // Cancelled after choosing another type: the dialog must not keep it.
                       auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                       // A failed ASSERT leaves only this lambda; cancelFile still sends Escape
                       // afterwards, so the dialog closes either way.
                       ASSERT_NE(types, nullptr);
                       types->setCurrentIndex(types->findText(QStringLiteral("Mapy")));
                   }));
    click(form->bnacist);
    // The earlier map stays on show, but Find waits for a confirmed Load.
    EXPECT_FALSE(form->najdicestu->isEnabled());
    EXPECT_EQ(form->stmapa->caption(), first);
    EXPECT_EQ(form->itrasa->size(), QSize(240, 250));

    // The second dialog was left on "Mapy" when cancelled; finding "Textové soubory" here shows
    // that the cancelled choice was dropped.
    dialogs.expect("open dialog a third time", cancelFile([](QFileDialog* dialog) {
                       EXPECT_EQ(currentFileType(dialog), QStringLiteral("Textové soubory"));
                       EXPECT_EQ(typedName(dialog), QStringLiteral("prvni.txt"));
                   }));
    click(form->bnacist);
}

TEST_F(Load, RefusedMapShowsItsNamesEnablesFindAndKeepsThePreviousPicture) {
    loadThroughDialog(copyData("mapa-mala.txt"));
    // Two rows of 256 cells each, a width the loader refuses.
    const QByteArray wide = QByteArray(256, 'X') + "\r\n" + QByteArray(256, '.') + "\r\n";
    const QString big = writeFile(QStringLiteral("mapa-velka.txt"), wide);

    dialogs.expect("open dialog", chooseFile(big));
    // Captures by reference, which holds because the answer runs during the click below, while
    // `big` and the form still exist.
    dialogs.expect("size message", [&](QWidget* dialog) {
        // The names are on show and Find is enabled before the message comes.
        EXPECT_EQ(form->stmapa->caption(), big);
        EXPECT_TRUE(form->najdicestu->isEnabled());
        // message() only builds an answer; the second pair of brackets runs it on this dialog,
        // checking and closing it.
        message(QString::fromUtf8(kTooLargeMessage))(dialog);
    });
    click(form->bnacist);

    EXPECT_EQ(soubormapy, big);
    EXPECT_EQ(form->trasafile->caption(), folder.filePath(QStringLiteral("mapa-velka_trasa.txt")));
    EXPECT_TRUE(form->najdicestu->isEnabled());
    // After a refusal the globals no longer describe the picture: the width is that of the refused
    // map and the height is 0, while the picture keeps the 240 x 250 pixels of the map before.
    EXPECT_EQ(sirka, 256);
    EXPECT_EQ(vyska, 0);
    EXPECT_EQ(form->itrasa->size(), QSize(240, 250));
    // Pixel (15, 30) lies in cell (2, 2), which spans x 12 to 23 and y 25 to 49 and is blue in the
    // small map.
    EXPECT_EQ(pixelColor(screen(), 15, 30), toQColor(clBlue));
}

TEST_F(Load, NameOfAMissingFileIsAcceptedAndReportedAsUnreadable) {
    loadThroughDialog(copyData("mapa-mala.txt"));
    const QString missing = folder.filePath(QStringLiteral("mapa-neni.txt"));
    dialogs.expect("open dialog", chooseFile(missing));
    dialogs.expect("read message", message(QString::fromUtf8(kReadErrorMessage)));
    click(form->bnacist);

    EXPECT_EQ(form->stmapa->caption(), missing);
    EXPECT_EQ(soubortrasy, folder.filePath(QStringLiteral("mapa-neni_trasa.txt")));
    EXPECT_TRUE(form->najdicestu->isEnabled());
    // Unlike a map refused for its size, an unreadable one leaves the dimensions of the previous
    // map in place, so they still match the picture.
    EXPECT_EQ(sirka, 20);
    EXPECT_EQ(vyska, 10);
    EXPECT_EQ(pixelColor(screen(), 15, 30), toQColor(clBlue));
}

// The text a tooltip shows.
QString shownToolTip(const QWidget* widget) {
    // Reads the tooltip as rich text, the way Qt renders it, so escaped characters come back as
    // themselves and the result can be compared with the plain path.
    return QTextDocumentFragment::fromHtml(widget->toolTip()).toPlainText();
}

TEST_F(Load, LongNameIsCutAtThePanelsEdgeAndKeptWhole) {
    // Characters that mean something in rich text show as they are.
    const QString folders = QStringLiteral("velmi-dlouha-slozka-s-mapami/<b>a</b> jeste &amp; jedna");
    // The slash in "</b>" separates folders too, so this makes three levels: the long name,
    // "<b>a<" and "b> jeste &amp; jedna". They must exist before copyData, which creates none.
    QDir(folder.path()).mkpath(folders);
    const QString map = copyData("mapa-mala.txt", folders + QStringLiteral("/mapa.txt"));
    loadThroughDialog(map);
    EXPECT_EQ(form->stmapa->caption(), map);
    // The whole names show in the tooltips.
    EXPECT_EQ(shownToolTip(form->stmapa), map);
    EXPECT_EQ(shownToolTip(form->trasafile), routeFileName(map));
    EXPECT_FALSE(shownToolTip(form->trasafile).contains(QLatin1Char('\n')));
    // The label itself reaches past the panel. Being the panel's child, it is clipped at the
    // panel's edge, which the pixels below confirm.
    EXPECT_GT(form->stmapa->geometry().right(), form->Panel1->width());
    EXPECT_EQ(form->stmapa->parentWidget(), form->Panel1);
    // The text next to the panel belongs to the window's background: nothing of the name spills there.
    const QImage shown = screen();
    // right() is the panel's last own column, so this is the third one outside it.
    const int beyond = form->Panel1->geometry().right() + 3;
    for (int y = form->Panel1->y(); y < form->Panel1->y() + 30; ++y)
        EXPECT_EQ(pixelColor(shown, beyond, y), background()) << y;
}

using Change = WindowTest;

TEST_F(Change, TakesTheNameAsTypedWithoutAddingAnExtension) {
    const QString typed = folder.filePath(QStringLiteral("moje-trasa"));
    dialogs.expect("save dialog", chooseFile(typed, {}, [](QFileDialog* dialog) {
                       // The save dialog lists only *.txt, yet a name without an extension must
                       // come back unchanged; hence no default suffix.
                       EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
                       EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
                       EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
                       EXPECT_EQ(dialog->nameFilters(), QStringList({QStringLiteral("txt soubor (*.txt)")}));
                       EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
                   }));
    click(form->btrasa);
    EXPECT_EQ(soubortrasy, typed);
    EXPECT_EQ(form->trasafile->caption(), typed);
    EXPECT_EQ(shownToolTip(form->trasafile), typed);
    EXPECT_EQ(form->stmapa->caption(), QString::fromUtf8(kNoFileYet));
    EXPECT_TRUE(soubormapy.isEmpty());
    // Change does not depend on a loaded map and leaves Find enabled, as it was at the start.
    EXPECT_TRUE(form->najdicestu->isEnabled());
    // Choosing a name only records it; the file is not created yet.
    EXPECT_FALSE(QFile::exists(typed));
}

TEST_F(Change, ExistingFileIsTakenWithoutAQuestionAndLeftUntouched) {
    const QString existing = writeFile(QStringLiteral("stara.txt"), "stara trasa\n");
    // Only one dialog is expected, so a question about overwriting would count as unexpected and
    // fail the test.
    dialogs.expect("save dialog", chooseFile(existing));
    click(form->btrasa);
    EXPECT_EQ(form->trasafile->caption(), existing);
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the whole content, since opening the file for writing would already have emptied
    // it.
    EXPECT_EQ(file.readAll(), QByteArray("stara trasa\n"));

    dialogs.expect("save dialog again", cancelFile([](QFileDialog* dialog) {
                       EXPECT_EQ(typedName(dialog), QStringLiteral("stara.txt"));
                   }));
    click(form->btrasa);
    // The second dialog offered the recorded name, and cancelling it leaves that name as it was.
    EXPECT_EQ(soubortrasy, existing);
}

TEST_F(Change, NextConfirmedLoadDerivesTheRouteNameAgain) {
    dialogs.expect("save dialog", chooseFile(folder.filePath(QStringLiteral("jina.txt"))));
    click(form->btrasa);
    // Disabled by hand, because Find is enabled at the start and a Change that wrongly enabled it
    // would otherwise go unnoticed.
    form->najdicestu->setEnabled(false);
    dialogs.expect("save dialog cancelled", cancelFile());
    click(form->btrasa);
    // Change leaves Find as it is, cancelled or not.
    EXPECT_FALSE(form->najdicestu->isEnabled());

    loadThroughDialog(copyData("mapa-mala.txt"));
    // The name chosen by hand, "jina.txt", is replaced: a confirmed Load derives the route name
    // from the map, here "mapa-mala.txt" to "mapa-mala_trasa.txt".
    EXPECT_EQ(form->trasafile->caption(), folder.filePath(QStringLiteral("mapa-mala_trasa.txt")));
    EXPECT_EQ(soubortrasy, form->trasafile->caption());
}

}  // namespace
}  // namespace trovanka::testing
