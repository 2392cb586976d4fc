// Runs the window's tests in one TApplication on the offscreen platform (unless another is asked for),
// with a fresh home folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "WindowFixture.h"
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
    // A home and a configuration folder of their own, fresh and empty: the tests neither read nor change
    // the user's, and see whatever the program leaves there.
    const QTemporaryDir user;
    if (!user.isValid() || !QDir(user.path()).mkpath(QStringLiteral("home")) ||
        !QDir(user.path()).mkpath(QStringLiteral("config")))
        return 1;
    qputenv("HOME", QFile::encodeName(user.filePath(QStringLiteral("home"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(user.filePath(QStringLiteral("config"))));
    qtHandler = qInstallMessageHandler(quietHandler);
    trovanka::TApplication application(argc, argv);
    application.Initialize();
    // The window ends the process when it is closed during work; here the tests go on and look.
    application.endProcess = [](int exitCode) {
        trovanka::testing::EndedProcess& ended = trovanka::testing::endedProcess();
        ++ended.calls;
        ended.exitCode = exitCode;
        ended.at = std::chrono::steady_clock::now();
        if (ended.then) ended.then();
    };
    return RUN_ALL_TESTS();
}
