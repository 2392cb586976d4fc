// Faults while the window loads a map: each ends in the window's message or the error box with the right
// text, the file closed, and the window working with the previous picture on show.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <optional>

#include "WindowFixture.h"
#include "map/MapColors.h"
#include "map/MapLoader.h"
#include "platform/EInOutError.h"
#include "route/FindRoute.h"
#include "support/ScriptedFiles.h"

namespace trovanka::testing {
namespace {

// The first map's picture: a blue start cell at (2, 2) of 20 x 10 cells of 12 x 25 pixels.
constexpr int kStartX = 15;
constexpr int kStartY = 30;
const QSize kFirstMapArea(240, 250);

class LoadFault : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        loadThroughDialog(copyData("mapa-mala.txt"));
        ASSERT_EQ(form->itrasa->size(), kFirstMapArea);
    }

    // Loads `map` through the open dialog; the load must end in the error box saying `shown`.
    void loadExpectingError(const QString& map, const QString& shown) {
        dialogs.expect("open dialog", chooseFile(map));
        dialogs.expect("error box", errorBox(shown));
        click(form->bnacist);
        dialogs.verifyAllAnswered();
    }

    // What stays after a load that did not complete: the new names, Find enabled, the previous map's
    // area, an empty grid, so that Find only says that no map is loaded.
    void expectPreviousMapStillShown(const QString& chosen) {
        EXPECT_EQ(form->stmapa->caption(), chosen);
        EXPECT_EQ(soubormapy, chosen);
        EXPECT_TRUE(form->najdicestu->isEnabled());
        EXPECT_EQ(form->itrasa->size(), kFirstMapArea);
        EXPECT_TRUE(pole.empty());
        dialogs.expect("no map message", message(QStringLiteral("Mapa není načtena.")));
        click(form->najdicestu);
        dialogs.verifyAllAnswered();
        EXPECT_FALSE(form->itrasa->hasOverlay());
        EXPECT_FALSE(QFile::exists(soubortrasy));
    }

    // The window goes on: the next good load paints again.
    void expectNextLoadWorks() {
        form->fileOps = &posixFileOps();
        loadThroughDialog(copyData("mapa-mala-lf.txt"));
        EXPECT_EQ(form->itrasa->size(), kFirstMapArea);
        EXPECT_EQ(pixelColor(screen(), kStartX, kStartY), toQColor(clBlue));
        EXPECT_FALSE(pole.empty());
    }
};

struct PassFault {
    const char* name;
    int failOpen;    // the read fails after this open (1: width, 2: height, 3: painting), 0 for none
    int refuseOpen;  // this open fails, 0 for none
    int removeBeforeOpen;
    int error;
    const char* shown;
};

void PrintTo(const PassFault& c, std::ostream* out) {
    *out << c.name;
}

class LoadPassFault : public LoadFault, public ::testing::WithParamInterface<PassFault> {};

TEST_P(LoadPassFault, GoesToTheErrorBoxClosesTheFileAndKeepsThePicture) {
    const PassFault& fault = GetParam();
    // All goal cells: whatever the painting reaches turns red.
    const QString map = writeFile(QStringLiteral("mapa-cil.txt"), QByteArray("CCCCCCCCCC\r\n").repeated(5));
    ScriptedFiles files;
    files.failOpen = fault.failOpen;
    files.failRead = 1;
    files.failError = fault.error;
    files.refuseOpen = fault.refuseOpen;
    files.refuseError = fault.error;
    files.beforeOpen = [&](int open) {
        if (open == fault.removeBeforeOpen) QFile::remove(map);
    };
    form->fileOps = &files;

    loadExpectingError(map, QString::fromUtf8(fault.shown));

    EXPECT_EQ(files.openNow(), 0);
    expectPreviousMapStillShown(map);
    // Nothing was painted: the first map's start cell is still blue.
    EXPECT_EQ(pixelColor(screen(), kStartX, kStartY), toQColor(clBlue));
    expectNextLoadWorks();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LoadPassFault,
    ::testing::Values(PassFault{"ReadErrorInTheWidthPass", 1, 0, 0, EIO, "I/O error 5."},
                      PassFault{"ReadErrorInTheHeightPass", 2, 0, 0, EIO, "I/O error 5."},
                      PassFault{"RemovedBeforeTheHeightPass", 0, 0, 2, ENOENT, "File not found."},
                      PassFault{"RemovedBeforeThePainting", 0, 0, 3, ENOENT, "File not found."},
                      PassFault{"TooManyOpenFilesAtTheReopen", 0, 2, 0, EMFILE, "Too many open files."},
                      PassFault{"AccessDeniedAtTheReopen", 0, 3, 0, EACCES, "File access denied."}),
    [](const auto& info) { return std::string(info.param.name); });

// The map file changed between the reading passes: replaced by another file (of the same bytes, even) or
// written to. Each would give a grid made of two maps; each goes to the error box instead.
struct MapChange {
    const char* name;
    int beforeOpen;  // 2: before the height pass, 3: before the painting
    bool replace;    // another file renamed over the name, else bytes appended to the file
};

void PrintTo(const MapChange& c, std::ostream* out) {
    *out << c.name;
}

class MapChangedBetweenPasses : public LoadFault, public ::testing::WithParamInterface<MapChange> {};

TEST_P(MapChangedBetweenPasses, GoesToTheErrorBoxAndKeepsThePicture) {
    const MapChange& change = GetParam();
    const QByteArray goals = QByteArray("CCCCCCCCCC\r\n").repeated(5);
    const QString map = writeFile(QStringLiteral("mapa-cil.txt"), goals);
    ScriptedFiles files;
    files.beforeOpen = [&](int open) {
        if (open != change.beforeOpen) return;
        if (change.replace) {
            const QString other = writeFile(QStringLiteral("mapa-nova.txt"), goals);
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(map).constData()), 0);
        } else {
            QFile file(map);
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("SSSSSSSSSS\r\n");
        }
    };
    form->fileOps = &files;

    loadExpectingError(map, QStringLiteral("Soubor mapy se během načítání změnil."));

    EXPECT_EQ(files.openNow(), 0);
    EXPECT_EQ(pixelColor(screen(), kStartX, kStartY), toQColor(clBlue));
    expectPreviousMapStillShown(map);
    expectNextLoadWorks();
}

INSTANTIATE_TEST_SUITE_P(Changes, MapChangedBetweenPasses,
                         ::testing::Values(MapChange{"ReplacedBeforeTheHeightPass", 2, true},
                                           MapChange{"ReplacedBeforeThePainting", 3, true},
                                           MapChange{"WrittenToBeforeTheHeightPass", 2, false},
                                           MapChange{"WrittenToBeforeThePainting", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadFault, ReadErrorWhilePaintingLeavesThePartlyPaintedPictureInThePreviousArea) {
    // Ten rows of goal cells, read 24 bytes at a time: the second read of the painting fails after two rows.
    const QString map = writeFile(QStringLiteral("mapa-cil.txt"), QByteArray("CCCCCCCCCC\r\n").repeated(10));
    ScriptedFiles files;
    files.maxRead = 24;
    files.failOpen = 3;
    files.failRead = 2;
    form->fileOps = &files;

    loadExpectingError(map, QStringLiteral("I/O error 5."));

    EXPECT_EQ(files.openNow(), 0);
    EXPECT_EQ(sirka, 10);
    EXPECT_EQ(vyska, 10);
    const QImage shown = screen();
    // The new map's first rows (cells 25 x 25) cover the old start cell; rows below keep the old picture.
    EXPECT_EQ(pixelColor(shown, kStartX, kStartY), toQColor(clRed));
    EXPECT_EQ(pixelColor(shown, 15, 240), toQColor(clBlack));
    expectPreviousMapStillShown(map);
    expectNextLoadWorks();
}

// Names that cannot be opened as a map, each answered with the read message.
class UnopenableName : public LoadFault {
  protected:
    void expectReadMessageFor(const QString& name) {
        dialogs.expect("read message", message(QString::fromUtf8(kReadErrorMessage)));
        form->zobrazmapu(name);
        dialogs.verifyAllAnswered();
        EXPECT_EQ(sirka, 20);
        EXPECT_EQ(vyska, 10);
        EXPECT_EQ(form->itrasa->size(), kFirstMapArea);
        EXPECT_EQ(pixelColor(screen(), kStartX, kStartY), toQColor(clBlue));
        EXPECT_TRUE(pole.empty());
        expectNextLoadWorks();
    }
};

TEST_F(UnopenableName, Folder) {
    expectReadMessageFor(folder.path());
}

TEST_F(UnopenableName, NamedPipeDoesNotBlock) {
    const QString fifo = folder.filePath(QStringLiteral("mapa-roura.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    expectReadMessageFor(fifo);
}

TEST_F(UnopenableName, Device) {
    expectReadMessageFor(QStringLiteral("/dev/zero"));
}

TEST_F(UnopenableName, EmptyName) {
    expectReadMessageFor(QString());
}

TEST_F(UnopenableName, FileWithoutReadPermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const QString map = copyData("mapa-mala.txt", QStringLiteral("mapa-zamcena.txt"));
    ASSERT_TRUE(QFile::setPermissions(map, QFileDevice::WriteOwner));
    expectReadMessageFor(map);
}

TEST_F(UnopenableName, NameThatIsNotUtf8) {
    // The window's names are text: a name whose bytes are no UTF-8 cannot be named through them, and
    // reads as a file that is not there rather than as some other file.
    const QByteArray bytes = QFile::encodeName(folder.path()) + "/mapa-\xff\xfe.txt";
    const int fd = ::open(bytes.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "S.C\r\n", 5), 5);
    ::close(fd);
    expectReadMessageFor(QFile::decodeName(bytes));
    // The folder cannot name it either, so it goes here.
    ::unlink(bytes.constData());
}

TEST_F(LoadFault, HugeFileWithoutLineBreakIsRefusedBySize) {
    // Sparse: over 2 GiB of zero bytes on disk without taking the space.
    const QString huge = folder.filePath(QStringLiteral("mapa-obri.txt"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(1) << 31));
    }
    dialogs.expect("open dialog", chooseFile(huge));
    dialogs.expect("size message", message(QString::fromUtf8(kTooLargeMessage)));
    click(form->bnacist);
    dialogs.verifyAllAnswered();

    // The width pass stopped at the 256th byte, and the lines were never counted.
    EXPECT_EQ(sirka, 256);
    EXPECT_EQ(vyska, 0);
    expectPreviousMapStillShown(huge);
    EXPECT_EQ(pixelColor(screen(), kStartX, kStartY), toQColor(clBlue));
    expectNextLoadWorks();
}

// Faults while the route file is written: the old file stays whole, the error box says why, a message
// gives the route's moves, the route stays drawn, and nothing else changes.
enum class RouteTarget { Folder, FullDisk, FolderWithoutWritePermission };

struct RouteFault {
    const char* name;
    RouteTarget target;
    const char* reason;
};

void PrintTo(const RouteFault& c, std::ostream* out) {
    *out << c.name;
}

class RouteWriteFault : public WindowTest, public ::testing::WithParamInterface<RouteFault> {};

// Files may grow to a few bytes only while it lives, as on a full disk, also for root.
class TinyFileSizeLimit {
  public:
    TinyFileSizeLimit() {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit tiny = previous_;
        tiny.rlim_cur = 4;
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~TinyFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, signal_);
    }

  private:
    rlimit previous_{};
    void (*signal_)(int) = nullptr;
};

TEST_P(RouteWriteFault, KeepsTheOldFileAndSaysWhy) {
    const RouteFault& fault = GetParam();
    if (fault.target == RouteTarget::FolderWithoutWritePermission && ::geteuid() == 0) {
        GTEST_SKIP() << "root may write into any folder";
    }
    loadThroughDialog(copyData("mapa-mala.txt"));
    const QString routes = folder.filePath(QStringLiteral("trasy"));
    ASSERT_TRUE(QDir().mkpath(routes));
    const QByteArray old = "1 1\n2 2\n";
    QString target = routes + QStringLiteral("/trasa.txt");
    if (fault.target == RouteTarget::Folder) {
        target = routes;
    } else if (fault.target == RouteTarget::FullDisk) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    // No route file there yet: an existing writable one would be written into, only a new one cannot be made.
    if (fault.target == RouteTarget::FolderWithoutWritePermission) {
        ASSERT_TRUE(QFile::setPermissions(routes, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    soubortrasy = target;
    const QStringList before = QDir(routes).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const QString shown = QStringLiteral("Trasu nelze uložit do souboru „") + target + QStringLiteral("“: ") +
                          QString::fromUtf8(fault.reason) + QStringLiteral(".");
    dialogs.expect("error box", errorBox(shown));
    // The route was found and drawn all the same, and the user is told so.
    dialogs.expect("found, not saved",
                   message(QStringLiteral("Cesta nalezena, počet tahů: 6. Trasa nebyla uložena.")));
    {
        std::optional<TinyFileSizeLimit> limit;
        if (fault.target == RouteTarget::FullDisk) limit.emplace();
        click(form->najdicestu);
    }
    dialogs.verifyAllAnswered();
    QFile::setPermissions(routes, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    EXPECT_TRUE(form->itrasa->hasOverlay());
    EXPECT_EQ(QDir(routes).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    if (fault.target == RouteTarget::FullDisk) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old);
    }
    EXPECT_EQ(form->trasafile->caption(), folder.filePath(QStringLiteral("mapa-mala_trasa.txt")));
    EXPECT_EQ(soubortrasy, target);
    EXPECT_FALSE(pole.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RouteWriteFault,
    ::testing::Values(RouteFault{"NameThatIsAFolder", RouteTarget::Folder, "je to složka"},
                      RouteFault{"FullDisk", RouteTarget::FullDisk, "soubor by byl příliš velký"},
                      RouteFault{"FolderWithoutWritePermission", RouteTarget::FolderWithoutWritePermission,
                                 "přístup odepřen"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trovanka::testing
