#include "platform/TApplication.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QStyleFactory>
#include <QWidget>
#include <stdexcept>

#include "platform/Glyphs.h"
#include "platform/MessageBoxes.h"

namespace trovanka {

TApplication* Application = nullptr;

namespace {
// A device, not a folder: nothing can be created below it, by any user.
constexpr const char* kNoSettingsFolder = "/dev/null";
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

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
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
