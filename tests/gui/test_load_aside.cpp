// The map is read aside from the window: the window repaints and shows the wait cursor meanwhile, and a
// window closed during the load ends it at its next read, showing and changing nothing.
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "WindowFixture.h"
#include "map/MapColors.h"
#include "platform/TextFile.h"

namespace trovanka::testing {
namespace {

// File operations whose reads wait until the test lets them go on, so that the load is sure to be
// running while the test looks at the window. A read waits a few seconds at most: a load on the window's
// own thread, which would keep the test from ever letting go, fails the test instead of hanging it.
class GatedFiles final : public FileOps {
  public:
    std::atomic<int> reads{0};
    std::atomic<int> openNow{0};
    std::atomic<bool> timedOut{false};

    void letGo() { gate_ = true; }

    int open(const std::string& path) override {
        const int fd = posixFileOps().open(path);
        if (fd >= 0) ++openNow;
        return fd;
    }
    long read(int fd, std::uint8_t* buffer, std::size_t size) override {
        ++reads;
        for (int i = 0; i < 500 && !gate_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!gate_) {
            timedOut = true;
            gate_ = true;
        }
        // Small reads, so that the load takes many.
        return posixFileOps().read(fd, buffer, std::min<std::size_t>(size, 8));
    }
    void close(int fd) override {
        --openNow;
        posixFileOps().close(fd);
    }
    std::optional<FileIdentity> identify(int fd) override { return posixFileOps().identify(fd); }

  private:
    std::atomic<bool> gate_{false};
};

// Runs `action` on the window's thread once the load has begun its first read.
class OnFirstRead {
  public:
    OnFirstRead(const GatedFiles& files, std::function<void()> action) {
        QObject::connect(&timer_, &QTimer::timeout, [this, &files, action = std::move(action)] {
            if (files.reads == 0) return;
            timer_.stop();
            action();
        });
        timer_.start(5);
    }

  private:
    QTimer timer_;
};

// Calls `onPaint` on each paint event of `widget`.
class PaintWatch : public QObject {
  public:
    PaintWatch(QWidget* widget, std::function<void()> onPaint) : onPaint_(std::move(onPaint)) {
        widget->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) onPaint_();
        return false;
    }

  private:
    std::function<void()> onPaint_;
};

using LoadAside = WindowTest;

TEST_F(LoadAside, TheWindowRepaintsAndShowsTheWaitCursorMeanwhile) {
    const QString map = copyData("mapa-mala.txt");
    GatedFiles files;
    form->fileOps = &files;
    bool looked = false;
    bool waitCursor = false;
    // The read waits for a repaint of the picture, which only an event loop running beside the load
    // can deliver.
    const PaintWatch paints(form->itrasa, [&] {
        if (looked) files.letGo();
    });
    const OnFirstRead look(files, [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        waitCursor = cursor && cursor->shape() == Qt::WaitCursor;
        looked = true;
        form->itrasa->update();
    });
    form->zobrazmapu(map);

    EXPECT_TRUE(looked);
    EXPECT_TRUE(waitCursor);
    EXPECT_FALSE(files.timedOut);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The map loaded as any other: 20 x 10 cells of 12 x 25 pixels, the start blue, the file closed.
    EXPECT_EQ(files.openNow, 0);
    EXPECT_EQ(sirka, 20);
    EXPECT_EQ(vyska, 10);
    EXPECT_EQ(form->itrasa->size(), QSize(240, 250));
    EXPECT_EQ(pixelColor(screen(), 15, 30), toQColor(clBlue));
    EXPECT_FALSE(pole.empty());
}

TEST_F(LoadAside, ClosingTheWindowEndsTheLoadAtItsNextReadAndShowsAndChangesNothing) {
    loadThroughDialog(copyData("mapa-mala.txt"));
    const std::vector<TColor> picture = form->itrasa->Canvas().pixels();
    // All goal cells: any painting would show.
    const QString goals = writeFile(QStringLiteral("mapa-cil.txt"), QByteArray("CCCCCCCCCC\r\n").repeated(5));
    GatedFiles files;
    form->fileOps = &files;
    const OnFirstRead closeWindow(files, [&] {
        form->close();
        files.letGo();
    });
    // Any message or error box would be an unexpected dialog and fail the test.
    form->zobrazmapu(goals);

    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(files.timedOut);
    // The read under way when the window closed, and none after it.
    EXPECT_EQ(files.reads, 1);
    EXPECT_EQ(files.openNow, 0);
    EXPECT_EQ(sirka, 20);
    EXPECT_EQ(vyska, 10);
    EXPECT_EQ(pole.sirka(), 20);
    EXPECT_EQ(form->itrasa->Canvas().pixels(), picture);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace trovanka::testing
