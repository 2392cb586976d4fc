// The window when memory or threads run out: a clear box or the work on the window's own thread, and the
// window goes on.
#include <QFile>
#include <new>
#include <system_error>
#include <thread>

#include "WindowFixture.h"
#include "map/MapColors.h"
#include "platform/TApplication.h"
#include "route/FindRoute.h"
#include "support/ScriptedFiles.h"

namespace trovanka::testing {
namespace {

// Runs the window through loads and searches while memory or threads are refused, and checks what
// the user sees and what state remains. The failures are injected at three seams: the form's route
// finder, its file operations and the application's thread starter. Dialog answers are registered
// before the click that brings the dialogs up, and verified after it. Both memory tests then put
// the working part back and repeat the action, to show that the failure left nothing behind that
// blocks it.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kNoMemory = QStringLiteral("Na tuto mapu nestačí paměť.");
const QString kFound = QStringLiteral("Cesta nalezena, počet tahů: 6.");

using ScarceResources = WindowTest;

TEST_F(ScarceResources, OutOfMemoryInTheSearchShowsTheMemoryBox) {
    loadThroughDialog(copyData("mapa-mala.txt"));
    form->routeFinder = [](const Pole&) -> RouteResult { throw std::bad_alloc(); };
    dialogs.expect("memory box", errorBox(kNoMemory));
    click(form->najdicestu);
    dialogs.verifyAllAnswered();
    EXPECT_FALSE(form->itrasa->hasOverlay());
    EXPECT_FALSE(QFile::exists(soubortrasy));

    // The window goes on: the next search finds the route.
    form->routeFinder = findRoute;
    dialogs.expect("found message", message(kFound));
    click(form->najdicestu);
    dialogs.verifyAllAnswered();
}

TEST_F(ScarceResources, OutOfMemoryInTheLoadShowsTheMemoryBox) {
    ScriptedFiles files;
    // The load opens the map once to measure the width, once for the height and a third time to
    // paint, so this throw comes after both sizes are known.
    files.beforeRead = [](int open, int) {
        if (open == 3) throw std::bad_alloc();
    };
    form->fileOps = &files;
    const QString map = copyData("mapa-mala.txt");
    dialogs.expect("open dialog", chooseFile(map));
    dialogs.expect("memory box", errorBox(kNoMemory));
    click(form->bnacist);
    dialogs.verifyAllAnswered();
    EXPECT_EQ(files.openNow(), 0);
    // A grid left partly filled would let the next search run on half a map.
    EXPECT_TRUE(pole.empty());
    dialogs.expect("no map message", message(QStringLiteral("Mapa není načtena.")));
    click(form->najdicestu);
    dialogs.verifyAllAnswered();

    // The window goes on: the next load paints the map.
    form->fileOps = &posixFileOps();
    loadThroughDialog(map);
    // Cells are 12 by 25 pixels, so (15, 30) lies in column 2 of row 2, the blue start.
    EXPECT_EQ(pixelColor(screen(), 15, 30), toQColor(clBlue));
}

// No thread can be started while it lives, as when the user's process limit is reached.
class NoThreads {
  public:
    NoThreads() : previous_(Application->startThread) {
        Application->startThread = [](std::function<void()>) -> std::thread {
            // The same error a std::thread constructor reports when the system refuses a new
            // thread.
            throw std::system_error(EAGAIN, std::generic_category());
        };
    }
    // Application outlives the test, so the starter must be put back even when the test returns
    // early.
    ~NoThreads() { Application->startThread = previous_; }
    NoThreads(const NoThreads&) = delete;
    NoThreads& operator=(const NoThreads&) = delete;

  private:
    std::function<std::thread(std::function<void()>)> previous_;
};

TEST_F(ScarceResources, WithoutThreadsTheWorkRunsOnTheWindowsThread) {
    const NoThreads noThreads;
    const std::thread::id here = std::this_thread::get_id();
    EXPECT_EQ(Application->RunAside([] { return std::this_thread::get_id(); }), here);
    // An exception from the work must reach the caller with its type intact, also without a second
    // thread.
    EXPECT_THROW(Application->RunAside([]() -> int { throw std::runtime_error("chyba"); }),
                 std::runtime_error);
}

TEST_F(ScarceResources, WithoutThreadsTheMapLoadsAndTheRouteIsFound) {
    const NoThreads noThreads;
    loadThroughDialog(copyData("mapa-mala.txt"));
    EXPECT_EQ(sirka, 20);
    EXPECT_EQ(pixelColor(screen(), 15, 30), toQColor(clBlue));
    dialogs.expect("found message", message(kFound));
    click(form->najdicestu);
    dialogs.verifyAllAnswered();
    // Seven positions, the start at 2 2 included, make the six moves of the message.
    EXPECT_EQ(contents(soubortrasy), QByteArray("2 2\n3 2\n5 3\n8 5\n12 6\n16 8\n19 9\n"));
}

}  // namespace
}  // namespace trovanka::testing
