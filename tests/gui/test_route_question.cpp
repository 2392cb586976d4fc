// "Najdi cestu!" over an existing route file: a file that holds no route is replaced only after the user
// says so; an empty file or an earlier route is replaced without a question.
#include <QFile>

#include "WindowFixture.h"

namespace trovanka::testing {
namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The route of mapa-mala.txt, as the route file holds it.
const QByteArray kRoute("2 2\n3 2\n5 3\n8 5\n12 6\n16 8\n19 9\n");
const char* const kFound = "Cesta nalezena, počet tahů: 6.";
const char* const kNotSaved = "Cesta nalezena, počet tahů: 6. Trasa nebyla uložena.";

struct Existing {
    const char* name;
    QByteArray before;
    enum { NoQuestion, AnsweredAno, AnsweredNe } asked;
    const char* shown;
    bool replaced;
};

void PrintTo(const Existing& c, std::ostream* out) {
    *out << c.name;
}

class ExistingRouteFile : public WindowTest, public ::testing::WithParamInterface<Existing> {};

TEST_P(ExistingRouteFile, IsAskedAboutOnlyWhenItHoldsNoRoute) {
    const Existing& c = GetParam();
    loadThroughDialog(copyData("mapa-mala.txt"));
    const QString target = writeFile(QStringLiteral("mapa-mala_trasa.txt"), c.before);
    ASSERT_EQ(soubortrasy, target);

    if (c.asked != Existing::NoQuestion)
        dialogs.expect(
            "question",
            question(QStringLiteral("Soubor „%1“ neobsahuje trasu. Přepsat ho trasou?").arg(target),
                     c.asked == Existing::AnsweredAno));
    dialogs.expect("found message", message(QString::fromUtf8(c.shown)));
    click(form->najdicestu);
    dialogs.verifyAllAnswered();

    EXPECT_EQ(contents(target), c.replaced ? kRoute : c.before);
    // Drawn either way: the route was found.
    EXPECT_TRUE(form->itrasa->hasOverlay());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExistingRouteFile,
    ::testing::Values(Existing{"NoteKeptOnNe", "Nákup: chleba\n", Existing::AnsweredNe, kNotSaved, false},
                      Existing{"NoteReplacedOnAno", "Nákup: chleba\n", Existing::AnsweredAno, kFound, true},
                      Existing{"MapKeptOnNe", "XXX\nXSX\nXCX\n", Existing::AnsweredNe, kNotSaved, false},
                      Existing{"RouteWithABadLastLineAsked", "1 1\n2 x\n", Existing::AnsweredNe, kNotSaved,
                               false},
                      Existing{"EarlierRouteReplaced", "1 1\n2 2\n", Existing::NoQuestion, kFound, true},
                      Existing{"EmptyFileReplaced", "", Existing::NoQuestion, kFound, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExistingRouteFile, NoQuestionForANewFile) {
    loadThroughDialog(copyData("mapa-mala.txt"));
    dialogs.expect("found message", message(QString::fromUtf8(kFound)));
    click(form->najdicestu);
    dialogs.verifyAllAnswered();
    EXPECT_EQ(contents(soubortrasy), kRoute);
}

}  // namespace
}  // namespace trovanka::testing
