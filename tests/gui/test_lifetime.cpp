// The program's lifetime: the window created as the main window, the event loop, and its end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "HlavniOkno.h"
#include "platform/TApplication.h"

namespace trovanka {
namespace {

// Takes the main window through creation, the event loop and destruction in one process; the
// checks before Run show that CreateForm alone leaves it hidden.
TEST(Lifetime, ClosingTheMainWindowEndsTheLoopWithExitCodeZero) {
    ASSERT_NE(Application, nullptr);
    releaseModuleState();
    Application->CreateForm(Form1);
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_FALSE(Form1->isVisible());

    bool shownWhenRunning = false;
    QWidget* focused = nullptr;
    // Queued before Run, which blocks until the loop ends; the callback fires inside the loop, and
    // its close is what lets Run return.
    QTimer::singleShot(0, [&] {
        shownWhenRunning = Form1->isVisible();
        // focusWidget gives null while no window of the application is active, so activation comes
        // first.
        QApplication::setActiveWindow(Form1);
        focused = QApplication::focusWidget();
        Form1->close();
    });
    EXPECT_EQ(Application->Run(), 0);
    EXPECT_TRUE(shownWhenRunning);
    EXPECT_EQ(focused, Form1->bnacist);

    Application->DestroyForms();
    EXPECT_EQ(Application->MainForm(), nullptr);
    Form1 = nullptr;
}

TEST(Lifetime, ReleasingTheModuleStateRestoresItsStartValues) {
    // Each value starts away from its default, so a reset that skipped one, say sirka staying 20,
    // fails its check.
    soubormapy = QStringLiteral("/a/mapa.txt");
    soubortrasy = QStringLiteral("/a/mapa_trasa.txt");
    sirka = 20;
    vyska = 10;
    pole.reset(20, 10);
    releaseModuleState();
    EXPECT_TRUE(soubormapy.isEmpty());
    EXPECT_TRUE(soubortrasy.isEmpty());
    EXPECT_EQ(sirka, 0);
    EXPECT_EQ(vyska, 0);
    EXPECT_TRUE(pole.empty());
}

}  // namespace
}  // namespace trovanka
