// The application object of the window program: set-up, the main window, the event loop, and the error box
// for an exception that leaves any event handler.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QString>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/RuntimeFolder.h"

namespace trovanka {

// The title of a program file: its name without the folder, cut before the first ".", every character
// after the first in lower case.
QString applicationTitle(const QString& programPath);

// An error message as the error box shows it: a "." appended when the text is not empty and its last
// character's code is above that of ".".
QString withFullStop(const QString& message);

// RuntimeFolder comes first among the bases, so that XDG_RUNTIME_DIR names a folder before Qt starts.
class TApplication : private RuntimeFolder, public QApplication {
  public:
    // The one application object; Application points to it while it lives. Qt reads and writes no
    // settings of the user through it.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Completes the set-up: the widget style, the program's icon, and Qt's own texts (the dialogs' buttons
    // and labels) in the user's language where Qt has them. Runs nothing of the program's.
    void Initialize();

    // Creates a window of class Form into `reference`; the first one created becomes the main window.
    // The application owns it; it is not shown yet.
    template <class Form>
    void CreateForm(Form*& reference) {
        auto form = std::make_unique<Form>();
        reference = form.get();
        adoptForm(std::move(form));
    }

    // Shows the main window and dispatches events until the last window closes; the loop's exit code.
    int Run();

    // Destroys every window created by CreateForm, the last created first.
    void DestroyForms();

    // Runs `work` on a thread of its own while the windows go on painting, and gives what `work` returns
    // or rethrows what it threw. Input for the windows meanwhile is held and handed back in its order once
    // the handler (Dispatch) that started the work has returned, or at the work's end when no handler
    // started it, so nothing `work` reads can change under it and a click made during a load acts on the
    // map loaded. Closing the main window is not held: it reaches
    // the window at once, and when the work is still running then the process ends through endProcess
    // without waiting for it (work run aside writes nothing, so nothing is left half-written). When no
    // thread can be started, `work` runs on the calling thread instead.
    template <class Work>
    std::invoke_result_t<Work&> RunAside(Work work) {
        std::packaged_task<std::invoke_result_t<Work&>()> task(std::move(work));
        auto result = task.get_future();
        runAside([&task] { task(); });
        return result.get();
    }

    // Starts the thread of RunAside; tests put one here that fails as std::thread fails without threads
    // to be had, by throwing std::system_error.
    std::function<std::thread(std::function<void()>)> startThread = [](std::function<void()> job) {
        return std::thread(std::move(job));
    };
    // Ends the process with the exit code given when the main window is closed while work runs aside:
    // flushes the standard streams and exits without running destructors, which the running work still
    // reads. Tests put one here that returns; RunAside then waits for the work as usual.
    std::function<void(int)> endProcess = [](int exitCode) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    };

    QWidget* MainForm() const { return mainForm_; }

    // The title that both message boxes carry, from the program file's name.
    const QString& Title() const { return title_; }

    // Delivers the event; an exception that leaves its handling is shown in the error box and swallowed,
    // so the event loop goes on.
    bool notify(QObject* receiver, QEvent* event) override;

    // Runs a handler bound to a control's event. An exception that leaves it is shown here, before it
    // could unwind through Qt's own frames, which are not built to pass exceptions on.
    // Input held while work ran aside in it is handed back once the outermost handler has returned.
    template <class Handler>
    void Dispatch(Handler&& handler) {
        ++dispatching_;
        try {
            handler();
        } catch (...) {
            HandleException(std::current_exception());
        }
        if (--dispatching_ == 0) releaseHeldInput();
    }

    // Releases the mouse and shows the error box for the exception `error`.
    void HandleException(const std::exception_ptr& error);

    // The modal error box: stop icon, the message with withFullStop, the title as caption, one "OK".
    void ShowException(const QString& message);

  private:
    void adoptForm(std::unique_ptr<QWidget> form);
    // RunAside without its result: runs `job` (which throws nothing) aside.
    void runAside(const std::function<void()>& job);
    // Posts the input held during work back to its receivers, in the order it came.
    void releaseHeldInput();

    struct HeldInput {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    // The loop that waits for the innermost work running aside, else nullptr.
    QEventLoop* workLoop_ = nullptr;
    int dispatching_ = 0;
    std::vector<HeldInput> heldInput_;

    QString title_;
    QTranslator qtTexts_;
    QWidget* mainForm_ = nullptr;
    std::vector<std::unique_ptr<QWidget>> forms_;
};

// The application object while it lives, else nullptr.
extern TApplication* Application;

}  // namespace trovanka
