// The window program closed as the window manager closes it while it loads or searches: the test beside it
// sees how soon the process ends. Arguments: "load MAP" (a map that takes long to read) or "search MAP"
// (a map searched by a search that never ends). Prints "closing" just before the close, and "work done"
// should the work end before it.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <thread>

#include "HlavniOkno.h"
#include "platform/TApplication.h"

namespace {

// Long enough for the load or the search to be under way, far shorter than either takes.
constexpr int kCloseAfterMs = 300;

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace trovanka;
    if (argc != 3) return 2;
    const bool search = QByteArray(argv[1]) == "search";
    const QString map = QString::fromLocal8Bit(argv[2]);
    TApplication application(argc, argv);
    application.Initialize();
    application.CreateForm(Form1);
    if (search)
        Form1->routeFinder = [](const Pole&) -> RouteResult {
            for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
        };
    QTimer::singleShot(0, [&] {
        soubormapy = map;
        soubortrasy = routeFileName(map) + QStringLiteral(".probe");
        Form1->zobrazmapu(map);
        if (search) Form1->najdicestuClick(nullptr);
        say("work done");
    });
    QTimer::singleShot(kCloseAfterMs, [] {
        say("closing");
        QCoreApplication::postEvent(Form1->windowHandle(), new QCloseEvent);
    });
    const int exitCode = application.Run();
    application.DestroyForms();
    Form1 = nullptr;
    releaseModuleState();
    return exitCode;
}
