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

#include "SlowWork.h"
#include "WindowFixture.h"
#include "map/MapColors.h"
#include "platform/TextFile.h"

namespace trovanka::testing {
namespace {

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
    EXPECT_EQ(endedProcess().calls, 1);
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
