// While a load or a search runs aside: a close reaches the window at once and ends the program without
// waiting for the work, and every other input waits for the work and then runs, in its order.
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QTest>
#include <chrono>

#include "SlowWork.h"
#include "WindowFixture.h"
#include "map/MapColors.h"

namespace trovanka::testing {
namespace {

using Clock = std::chrono::steady_clock;
// A close is over long before this; the gated work would take seconds.
constexpr auto kPromptly = std::chrono::milliseconds(500);

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WorkAndInput : public WindowTest {
  protected:
    // The close the window manager sends: an event to the window, taken by the event loop.
    void closeAsTheWindowManagerDoes() {
        closedAt = Clock::now();
        QCoreApplication::postEvent(form->windowHandle(), new QCloseEvent);
    }
    // The program ended at the close, without waiting for the work, which was still held at `gate`.
    void expectEndedAtOnce(bool workStillHeld) {
        EXPECT_EQ(endedProcess().calls, 1);
        EXPECT_EQ(endedProcess().exitCode, 0);
        EXPECT_LT(endedProcess().at - closedAt, kPromptly);
        EXPECT_TRUE(workStillHeld);
        EXPECT_FALSE(form->isVisible());
    }

    Clock::time_point closedAt;
};

TEST_F(WorkAndInput, ACloseDuringALoadEndsTheProgramAtOnce) {
    loadThroughDialog(copyData("mapa-mala.txt"));
    const std::vector<TColor> picture = form->itrasa->Canvas().pixels();
    GatedFiles files;
    form->fileOps = &files;
    bool heldAtTheEnd = false;
    endedProcess().then = [&] {
        heldAtTheEnd = files.reads == 1;
        files.letGo();
    };
    const OnFirstRead close(files, [&] { closeAsTheWindowManagerDoes(); });
    // Any box would be an unexpected dialog.
    form->zobrazmapu(writeFile(QStringLiteral("mapa-cil.txt"), QByteArray("CCCC\n").repeated(4)));

    expectEndedAtOnce(heldAtTheEnd);
    EXPECT_FALSE(files.timedOut);
    // The reading gave up at its next read, and nothing of the new map was taken.
    EXPECT_EQ(files.reads, 1);
    EXPECT_EQ(files.openNow, 0);
    EXPECT_EQ(sirka, 20);
    EXPECT_EQ(form->itrasa->Canvas().pixels(), picture);
}

TEST_F(WorkAndInput, ACloseDuringASearchEndsTheProgramAtOnceAndWritesNothing) {
    loadThroughDialog(copyData("mapa-mala.txt"));
    GatedSearch search;
    form->routeFinder = search.finder();
    bool heldAtTheEnd = false;
    endedProcess().then = [&] {
        heldAtTheEnd = !search.gate.isOpen();
        search.gate.letGo();
    };
    const OnceBegun close([&] { return search.started > 0; }, [&] { closeAsTheWindowManagerDoes(); });
    click(form->najdicestu);

    expectEndedAtOnce(heldAtTheEnd);
    EXPECT_FALSE(search.gate.timedOut);
    EXPECT_FALSE(QFile::exists(soubortrasy));
    EXPECT_FALSE(form->itrasa->hasOverlay());
}

TEST_F(WorkAndInput, AClickOnChangeDuringALoadRunsAfterIt) {
    GatedFiles files;
    form->fileOps = &files;
    const QString chosen = folder.filePath(QStringLiteral("jina_trasa.txt"));
    std::int32_t widthWhenAsked = -1;
    const OnFirstRead clickChange(files, [&] {
        click(form->btrasa);
        files.letGo();
    });
    dialogs.expect("open dialog", chooseFile(copyData("mapa-mala.txt")));
    dialogs.expect("save dialog", [&](QWidget* dialog) {
        widthWhenAsked = sirka;
        chooseFile(chosen)(dialog);
    });
    click(form->bnacist);
    QTest::qWait(50);
    dialogs.verifyAllAnswered();

    EXPECT_FALSE(files.timedOut);
    // The load was done when the click ran, and the click did what it does.
    EXPECT_EQ(widthWhenAsked, 20);
    EXPECT_EQ(soubortrasy, chosen);
    EXPECT_EQ(form->trasafile->caption(), chosen);
}

TEST_F(WorkAndInput, AClickOnFindDuringALoadSearchesTheNewMap) {
    // The map before: a route of 6 moves. The map being loaded: a route of 1.
    loadThroughDialog(copyData("mapa-mala.txt"));
    const QString next = writeFile(QStringLiteral("mapa-diagonala.txt"), "XC\r\nSX\r\n");
    GatedFiles files;
    form->fileOps = &files;
    const OnFirstRead clickFind(files, [&] {
        click(form->najdicestu);
        files.letGo();
    });
    dialogs.expect("open dialog", chooseFile(next));
    dialogs.expect("found message", message(QStringLiteral("Cesta nalezena, počet tahů: 1.")));
    click(form->bnacist);
    QTest::qWait(50);
    dialogs.verifyAllAnswered();

    EXPECT_FALSE(files.timedOut);
    EXPECT_EQ(contents(soubortrasy), QByteArray("1 2\n2 1\n"));
    EXPECT_TRUE(form->itrasa->hasOverlay());
}

TEST_F(WorkAndInput, KeysDuringASearchRunInTheirOrderAfterIt) {
    loadThroughDialog(copyData("mapa-mala.txt"));
    GatedSearch search;
    form->routeFinder = search.finder();
    // Tab twice from "Najdi cestu!": to "Načíst", then to "Změnit".
    const OnceBegun keys([&] { return search.started > 0; },
                         [&] {
                             QTest::keyClick(form->najdicestu, Qt::Key_Tab);
                             QTest::keyClick(form->najdicestu, Qt::Key_Tab);
                             // Nothing moved yet: the focus waits with the rest.
                             EXPECT_EQ(form->focusWidget(), form->najdicestu);
                             search.gate.letGo();
                         });
    dialogs.expect("found message", message(QStringLiteral("Cesta nalezena, počet tahů: 6.")));
    QApplication::setActiveWindow(form.get());
    form->najdicestu->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), form->najdicestu);
    QTest::keyClick(form->najdicestu, Qt::Key_Space);
    QTest::qWait(50);
    dialogs.verifyAllAnswered();

    EXPECT_FALSE(search.gate.timedOut);
    EXPECT_EQ(form->focusWidget(), form->btrasa);
}

}  // namespace
}  // namespace trovanka::testing
