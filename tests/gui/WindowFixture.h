// The fixture of the window's tests: a fresh TForm1 on screen, a temporary folder, and a watchdog that
// answers the modal dialogs a test expects and fails the test on any other instead of hanging.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "HlavniOkno.h"

class QFileDialog;

// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QColor& colour, std::ostream* out) {
    *out << colour.name(QColor::HexArgb).toStdString();
}

namespace trovanka::testing {

// Answers modal dialogs in the order they are expected, from a timer that runs inside their event loops.
class ModalAnswers {
  public:
    using Answer = std::function<void(QWidget* dialog)>;

    ModalAnswers();
    // The next modal dialog is given to `answer`, which must close it; `what` names it in failures.
    void expect(std::string what, Answer answer);
    // Fails for every expected dialog that did not come, and forgets them.
    void verifyAllAnswered();

  private:
    void poll();

    struct Expected {
        std::string what;
        Answer answer;
    };
    std::deque<Expected> expected_;
    QTimer timer_;
    bool answering_ = false;
};

// A plain message box with `text`: checks it and presses its OK button.
ModalAnswers::Answer message(const QString& text, QMessageBox::Icon icon = QMessageBox::NoIcon);
// The question box with `text`: checks it and presses "Ano" (`yes`) or "Ne".
ModalAnswers::Answer question(const QString& text, bool yes);
// The error box with `text`.
ModalAnswers::Answer errorBox(const QString& text);
// A file dialog: checks it with `check` (if given), picks the file type `fileType` (if not empty), types
// `path` into its name field and confirms.
ModalAnswers::Answer chooseFile(const QString& path, const QString& fileType = {},
                                std::function<void(QFileDialog*)> check = {});
// A file dialog, checked with `check` (if given) and cancelled.
ModalAnswers::Answer cancelFile(std::function<void(QFileDialog*)> check = {});

// Stands in for the end of the process, which the tests outlive: what the window asked for last.
struct EndedProcess {
    int calls = 0;
    int exitCode = -1;
    std::chrono::steady_clock::time_point at;
    // Run at each call, on the window's thread: lets the work go on to its end, so that it can be
    // waited for.
    std::function<void()> then;
};
EndedProcess& endedProcess();

// The colour of pixel (x, y) of `image`.
QColor pixelColor(const QImage& image, int x, int y);

// The path of a fixture file in tests/data.
QString dataFile(const char* name);

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Clicks `button` with the mouse, as the user would.
    void click(QWidget* button);
    // What the window's client area shows now, in its own pixels.
    QImage screen() const;
    // The colour of the window's background.
    QColor background() const;
    // Copies the fixture file `name` into the temporary folder as `as` (or its own name); the copy's path.
    QString copyData(const char* name, const QString& as = {});
    // Writes `bytes` to `name` in the temporary folder; the file's path.
    QString writeFile(const QString& name, const QByteArray& bytes);
    // Loads `path` through the real open dialog.
    void loadThroughDialog(const QString& path);

    QTemporaryDir folder;
    std::unique_ptr<TForm1> form;
    ModalAnswers dialogs;
};

}  // namespace trovanka::testing
