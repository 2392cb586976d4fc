#include "platform/TApplication.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/Glyphs.h"
#include "platform/MessageBoxes.h"

namespace trovanka {

TApplication* Application = nullptr;

namespace {
// A device, not a folder: nothing can be created below it, by any user.
constexpr const char* kNoSettingsFolder = "/dev/null";

// The input a user gives the windows, which waits while work runs aside. A close is none of it: it must
// reach the window at once.
bool isHeldInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

// False once the last window is closed, which ends the program.
bool anyWindowShown() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->isVisible(); });
}
}  // namespace

QString applicationTitle(const QString& programPath) {
    QString name = programPath.section(QLatin1Char('/'), -1);
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) name.truncate(dot);
    if (name.isEmpty()) return name;
    // The first character keeps its case, even when it takes two UTF-16 units.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

QString withFullStop(const QString& message) {
    if (message.isEmpty() || message.back().unicode() <= u'.') return message;
    return message + QLatin1Char('.');
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Application = this;
    // Qt's own file dialog keeps its history, its last folder and its layout in the user's settings
    // (~/.config/QtProject.conf). The program keeps nothing from one run to the next, so Qt's settings of
    // the user go where no file can be made: nothing is read from there and nothing is written. The
    // dialogs remember the name and the type within the run themselves.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QString::fromLatin1(kNoSettingsFolder));
    QString program = applicationFilePath();
    if (program.isEmpty() && argc > 0) program = QString::fromLocal8Bit(argv[0]);
    title_ = applicationTitle(program);
}

TApplication::~TApplication() {
    DestroyForms();
    Application = nullptr;
}

void TApplication::Initialize() {
    // One style on every desktop, so the window looks and measures the same everywhere.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) setStyle(fusion);
    setWindowIcon(programIcon());
    // The window's own texts are Czech already; Qt's dialogs speak the language the user's locale names.
    if (qtTexts_.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTexts_);
}

void TApplication::adoptForm(std::unique_ptr<QWidget> form) {
    if (!mainForm_) mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

int TApplication::Run() {
    if (mainForm_) mainForm_->show();
    return exec();
}

void TApplication::DestroyForms() {
    while (!forms_.empty()) forms_.pop_back();
    mainForm_ = nullptr;
}

void TApplication::runAside(const std::function<void()>& job) {
    std::atomic<bool> done{false};
    QEventLoop loop;
    std::thread worker;
    try {
        worker = startThread([&] {
            job();
            done = true;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had (the user's process limit, say): the work runs here, and the window waits.
        job();
        return;
    }
    QEventLoop* const outer = std::exchange(workLoop_, &loop);
    // Every event is taken, so that a close reaches the window; notify() holds back the input.
    if (!done) loop.exec();
    workLoop_ = outer;
    // The loop ended before the work: the main window was closed, or the application is quitting. The
    // work cannot be stopped and reads what this frame and the module hold, so it is not waited for and
    // nothing is unwound under it: the process ends here.
    if (!done) endProcess(0);
    worker.join();
    if (!workLoop_ && dispatching_ == 0) releaseHeldInput();
}

void TApplication::releaseHeldInput() {
    std::vector<HeldInput> held = std::move(heldInput_);
    heldInput_.clear();
    for (HeldInput& input : held)
        if (input.receiver) postEvent(input.receiver, input.event.release());
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    // The window system's input goes to a window, which hands it on to its widgets as spontaneous events;
    // whatever is sent to a widget by the program itself passes.
    if (workLoop_ && isHeldInput(event->type()) && (receiver->isWindowType() || event->spontaneous())) {
        heldInput_.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
        return true;
    }
    try {
        const bool handled = QApplication::notify(receiver, event);
        if (workLoop_ && event->type() == QEvent::Close && !anyWindowShown()) workLoop_->quit();
        return handled;
    } catch (...) {
        HandleException(std::current_exception());
    }
    return false;
}

void TApplication::HandleException(const std::exception_ptr& error) {
    // A handler that failed while the mouse was held must not leave the pointer captured.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (QWidget* grabber = QWidget::keyboardGrabber()) grabber->releaseKeyboard();
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Neznámá chyba");
    }
    ShowException(message);
}

void TApplication::ShowException(const QString& message) {
    showMessageBox(withFullStop(message), MessageIcon::Stop);
}

}  // namespace trovanka
