// The program ends within moments of its window being closed during a load or a search, however long the
// work would still take: the window program itself, closed as the window manager closes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A close is over long before this; the work would take many seconds.
constexpr qint64 kPromptlyMs = 500;

struct Ended {
    QByteArray output;
    qint64 msAfterClose = -1;
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
};

// Runs the probe with `mode` and `map` until it ends; the time from its "closing" to its end.
Ended runProbe(const char* mode, const QString& map) {
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(TROVANKA_CLOSE_PROBE), {QString::fromUtf8(mode), map});
    Ended ended;
    if (!probe.waitForStarted(10000)) return ended;
    QElapsedTimer sinceClose;
    while (!ended.output.contains("closing\n") && probe.waitForReadyRead(30000))
        ended.output += probe.readAll();
    sinceClose.start();
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        probe.waitForFinished();
        return ended;
    }
    ended.msAfterClose = sinceClose.elapsed();
    ended.output += probe.readAll();
    ended.exitCode = probe.exitCode();
    ended.status = probe.exitStatus();
    return ended;
}

// How the work may have ended by the time the process did.
enum class Work {
    // It never ends, so it never said it was done: the process ended while it ran.
    NeverEnds,
    // The close also stops it at its next chunk, so its handler may return and say so just before the
    // process ends; what it would take uncut is far longer than the bound below, so saying it within
    // that bound shows it was cut short by the close, not finished.
    StopsAtTheClose,
};

void expectEndedAtTheClose(const Ended& ended, Work work) {
    if (work == Work::NeverEnds)
        EXPECT_EQ(ended.output, QByteArray("closing\n"));
    else
        EXPECT_TRUE(ended.output == "closing\n" || ended.output == "closing\nwork done\n")
            << ended.output.data();
    EXPECT_EQ(ended.status, QProcess::NormalExit);
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_GE(ended.msAfterClose, 0);
    EXPECT_LT(ended.msAfterClose, kPromptlyMs);
}

TEST(CloseEndsTheProcess, DuringTheLoadOfAMapWithAHundredGigabyteLine) {
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // 254 short lines, then one line of zero bytes to the end of a sparse file: the height pass reads it all.
    const QString map = folder.filePath(QStringLiteral("mapa-dlouha.txt"));
    {
        QFile file(map);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("X\n").repeated(254));
        ASSERT_TRUE(file.resize(qint64(100) << 30));
    }
    expectEndedAtTheClose(runProbe("load", map), Work::StopsAtTheClose);
}

TEST(CloseEndsTheProcess, DuringASearchThatNeverEnds) {
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString map = folder.filePath(QStringLiteral("mapa-mala.txt"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TROVANKA_TEST_DATA "/mapa-mala.txt"), map));
    expectEndedAtTheClose(runProbe("search", map), Work::NeverEnds);
    // Nothing was written.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("mapa-mala_trasa.txt.probe"))));
}

}  // namespace
