// Runs the window's tests in one TApplication on the offscreen platform (unless another is asked for).
#include <gtest/gtest.h>

#include "platform/TApplication.h"

namespace {

QtMessageHandler qtHandler = nullptr;

// The offscreen platform warns about every top-level window it cannot size from its hints; nothing else
// is dropped.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("propagateSizeHints"))) return;
    qtHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(quietHandler);
    trovanka::TApplication application(argc, argv);
    application.Initialize();
    return RUN_ALL_TESTS();
}
