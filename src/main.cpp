// Trovanka: the window program. Start-up, the event loop, and the shutdown in their order.
#include "HlavniOkno.h"
#include "files/ProcessSetUp.h"
#include "platform/TApplication.h"
#include "runtime/FreedMemory.h"

int main(int argc, char** argv) {
    using namespace trovanka;
    prepareProcessForWriting();
    // A map is searched again and again in one session.
    keepFreedMemory();
    TApplication application(argc, argv);
    application.Initialize();
    application.CreateForm(Form1);
    const int exitCode = application.Run();
    // The window and its controls go first, then the module's grid and strings.
    application.DestroyForms();
    Form1 = nullptr;
    releaseModuleState();
    return exitCode;
}
