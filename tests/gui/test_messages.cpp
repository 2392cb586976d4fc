// The plain message box, the error box for an exception that leaves an event handler, and the title.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <stdexcept>

#include "WindowFixture.h"
#include "platform/MessageBoxes.h"
#include "platform/TApplication.h"

namespace trovanka::testing {
namespace {

struct TitleCase {
    const char* name;
    const char* programPath;
    const char* title;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the path in a failure
// report instead of the raw bytes of the struct.
void PrintTo(const TitleCase& c, std::ostream* out) {
    *out << '"' << c.programPath << '"';
}

class ApplicationTitle : public ::testing::TestWithParam<TitleCase> {};

// The folder goes first and the cut comes after it: "/a.b/Moje.Mapy.bin" becomes "Moje.Mapy.bin"
// and then "Moje", so a dot in a folder name does no harm. The first letter keeps its case, so
// "TROVANKA.EXE" gives "Trovanka" but "test_GUI" gives "test_gui". A name that begins with a dot
// leaves an empty title.
TEST_P(ApplicationTitle, IsTheFileNameCutAtItsFirstDotWithTheRestInLowerCase) {
    EXPECT_EQ(applicationTitle(QString::fromUtf8(GetParam().programPath)),
              QString::fromUtf8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(Names, ApplicationTitle,
                         ::testing::Values(TitleCase{"PlainName", "/usr/bin/trovanka", "trovanka"},
                                           TitleCase{"UpperCaseWithExtension", "/opt/TROVANKA.EXE",
                                                     "Trovanka"},
                                           TitleCase{"DotsInFolderAndName", "/a.b/Moje.Mapy.bin", "Moje"},
                                           TitleCase{"CzechCapitalsWithoutFolder", "ČERNÁ", "Černá"},
                                           TitleCase{"HiddenFile", "/x/.skryty", ""},
                                           TitleCase{"UnderscoreAndCapitals", "test_GUI", "test_gui"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FullStopCase {
    const char* name;
    const char* message;
    const char* shown;
};

void PrintTo(const FullStopCase& c, std::ostream* out) {
    *out << '"' << c.message << '"';
}

// A control whose mouse-press handler fails with a given message, run as the window runs its handlers
// (through the application's dispatch) or straight from the widget's own event code.
class FailingControl : public QWidget {
  public:
    // With `dispatched` false the exception leaves mousePressEvent itself, with no Dispatch call
    // around it.
    FailingControl(QWidget* parent, std::string message, bool dispatched = true)
        : QWidget(parent), message_(std::move(message)), dispatched_(dispatched) {
        setGeometry(0, 260, 20, 20);
    }

  protected:
    void mousePressEvent(QMouseEvent*) override {
        const auto fail = [this] {
            // The grab comes before the throw, so the handler never gets to release the mouse and
            // the tests can check that something else did.
            grabMouse();
            throw std::runtime_error(message_);
        };
        if (dispatched_)
            Application->Dispatch(fail);
        else
            fail();
    }

  private:
    std::string message_;
    bool dispatched_;
};

class ErrorBox : public WindowTest, public ::testing::WithParamInterface<FullStopCase> {};

TEST_P(ErrorBox, ShowsTheMessageWithTheFullStopRuleAndTheWindowGoesOn) {
    // Made after its parent, so it stays hidden until show() is called.
    FailingControl failing(form->client(), GetParam().message);
    failing.show();
    // The answer is queued before the press, because the box opens and is answered while
    // mousePress is still running.
    dialogs.expect("error box", errorBox(QString::fromUtf8(GetParam().shown)));
    QTest::mousePress(&failing, Qt::LeftButton, {}, QPoint(5, 5));
    dialogs.verifyAllAnswered();
    QTest::mouseRelease(&failing, Qt::LeftButton, {}, QPoint(5, 5));
    // The handler that failed held the mouse; the box released it.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // The window still takes commands.
    dialogs.expect("save dialog after the error", cancelFile());
    click(form->btrasa);
}

// A full stop is added only when the last character sorts above "." (0x2E). "/" is 0x2F and gets
// one; "-" (0x2D), ")" (0x29), "!" (0x21) and the space (0x20) do not, nor does "." itself. An
// empty message stays empty.
INSTANTIATE_TEST_SUITE_P(Messages, ErrorBox,
                         ::testing::Values(FullStopCase{"EndsInALetter", "abc", "abc."},
                                           FullStopCase{"EndsInExclamationMark", "abc!", "abc!"},
                                           FullStopCase{"Empty", "", ""},
                                           FullStopCase{"EndsInParenthesis", "x)", "x)"},
                                           FullStopCase{"EndsInCzechLetter", "č", "č."},
                                           FullStopCase{"EndsInFullStop", "konec.", "konec."},
                                           FullStopCase{"EndsInDigit", "I/O error 5", "I/O error 5."},
                                           FullStopCase{"EndsInSlash", "a/", "a/."},
                                           FullStopCase{"EndsInHyphen", "a-", "a-"},
                                           FullStopCase{"EndsInSpace", "mezera ", "mezera "}),
                         [](const auto& info) { return std::string(info.param.name); });

using ErrorOutsideAHandler = WindowTest;

// Shows `failing` and presses it, so that its exception leaves through Qt's own event code. That code is
// not built to pass exceptions on and leaks what it held (274 bytes); the sanitizer build's leak check
// knows this function by name (tests/gui/lsan.supp), so it must stay a function of its own.
[[gnu::noinline]] void pressFailingControlThroughQtsOwnEventCode(FailingControl& failing) {
    failing.show();
    QTest::mousePress(&failing, Qt::LeftButton, {}, QPoint(5, 5));
}

// The same outcome as for a dispatched handler is expected here: the full stop is added, the box
// is shown and the mouse grab is gone afterwards.
TEST_F(ErrorOutsideAHandler, ThrownFromAWidgetsOwnEventCodeStillReachesTheErrorBox) {
    FailingControl failing(form->client(), "mimo obsluhu", false);
    dialogs.expect("error box", errorBox(QStringLiteral("mimo obsluhu.")));
    pressFailingControlThroughQtsOwnEventCode(failing);
    dialogs.verifyAllAnswered();
    QTest::mouseRelease(&failing, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST(FullStop, LooksAtTheLastCharacterNotItsLastByte) {
    // "ž" ends in the byte 0xBE, "€" in 0xAC; both characters are above ".", as is one beyond the BMP.
    EXPECT_EQ(withFullStop(QStringLiteral("ž")), QStringLiteral("ž."));
    EXPECT_EQ(withFullStop(QStringLiteral("€")), QStringLiteral("€."));
    // Four bytes in UTF-8 and two UTF-16 units in a QString: the stop has to follow the whole
    // pair, not split it.
    EXPECT_EQ(withFullStop(QString::fromUtf8("\xF0\x9F\x9A\x97")), QString::fromUtf8("\xF0\x9F\x9A\x97."));
    EXPECT_EQ(withFullStop(QStringLiteral(",")), QStringLiteral(","));
}

using MessageBox = WindowTest;

// The values index the name arrays in PrintTo and closingName, so a new or moved one must be
// matched in both, in the same order.
enum class Closing { OkButton, Enter, Escape, CloseBox };

void PrintTo(Closing how, std::ostream* out) {
    const char* names[] = {"OK button", "Enter", "Escape", "close box"};
    *out << names[int(how)];
}

// These become part of the test names, where GoogleTest allows only letters, digits and
// underscores; hence no spaces, unlike the texts in PrintTo.
std::string closingName(const ::testing::TestParamInfo<Closing>& info) {
    const char* names[] = {"OkButton", "Enter", "Escape", "CloseBox"};
    return names[int(info.param)];
}

class MessageBoxClosing : public WindowTest, public ::testing::WithParamInterface<Closing> {};

TEST_P(MessageBoxClosing, ReturnsOnceTheUserHasClosedIt) {
    const Closing how = GetParam();
    // Set inside the dialog callback. A failed ASSERT there returns from the lambda alone, so this
    // flag shows that the checks were reached.
    bool checked = false;
    dialogs.expect("message", [&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Zpráva"));
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->windowTitle(), Application->Title());
        checked = true;
        switch (how) {
            case Closing::OkButton:
                QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
                break;
            case Closing::Enter:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            // Qt lets Escape and the close box shut a QMessageBox only if it has an escape button;
            // when there is a single button, Qt takes that one.
            case Closing::Escape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Closing::CloseBox:
                box->close();
                break;
        }
    });
    // Blocks until the callback has closed the box, so the locals captured by reference are still
    // alive when it runs.
    ShowMessage(QStringLiteral("Zpráva"));
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Ways, MessageBoxClosing,
                         ::testing::Values(Closing::OkButton, Closing::Enter, Closing::Escape,
                                           Closing::CloseBox),
                         closingName);

TEST_F(MessageBox, WrapsLongTextToHalfTheScreenAndStandsInItsMiddle) {
    QString text;
    // 60 times 6 characters make 360, meant to be too long for one line in half the screen.
    for (int i = 0; i < 60; ++i) text += QStringLiteral("slovo ");
    dialogs.expect("long message", [&](QWidget* dialog) {
        const QRect screen = dialog->screen()->geometry();
        // The object name that Qt itself gives to the text label inside a QMessageBox; the lookup
        // depends on it.
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_LE(label->width(), screen.width() / 2);
        // Taller than one line of its font, which shows that the text was wrapped and not just cut
        // off at the width limit.
        EXPECT_GT(label->height(), label->fontMetrics().height());
        // Up to 2 pixels of horizontal and vertical offset together are allowed, since centring
        // odd and even sizes rounds.
        EXPECT_LE((dialog->frameGeometry().center() - screen.center()).manhattanLength(), 2);
        // The box has to be closed from in here, or ShowMessage below would not return.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ShowMessage(text);
}

}  // namespace
}  // namespace trovanka::testing
