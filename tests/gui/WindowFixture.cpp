/*
 * Drives the window and its modal dialogs from one thread. A dialog's event loop nests inside the
 * click that opened it, so a test queues its answers first and clicks afterwards; the timer ticks
 * inside that loop, passes the dialog to the answer at the front of the queue, and the click can
 * return once the dialog is closed. The factories build these answers as closures that check a
 * dialog and then press a button or key. SetUp and TearDown reset the module-wide state and Form1
 * around each test.
 */
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/TApplication.h"

namespace trovanka::testing {

namespace {

constexpr int kPollMs = 10;

std::string describe(QWidget* dialog) {
    QString text = dialog->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) text += QStringLiteral(": ") + box->text();
    return text.toStdString();
}

// The button of a file dialog that confirms the name.
QAbstractButton* confirmButton(QFileDialog* dialog) {
    // Found by the object name Qt gives the box in its own file dialog; a native dialog has no
    // such child. The role is compared, not the label, so opening and saving both work.
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!buttons) return nullptr;
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) return button;
    return nullptr;
}

}  // namespace

ModalAnswers::ModalAnswers() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(kPollMs);
}

void ModalAnswers::expect(std::string what, Answer answer) {
    expected_.push_back({std::move(what), std::move(answer)});
}

// Failures here are not fatal, so the queue is emptied in any case and a second call, as in
// TearDown, does not report the same dialog twice.
void ModalAnswers::verifyAllAnswered() {
    for (const Expected& e : expected_) ADD_FAILURE() << "expected dialog did not come: " << e.what;
    expected_.clear();
}

void ModalAnswers::poll() {
    QWidget* dialog = QApplication::activeModalWidget();
    // An answer that runs the event loop lets the timer tick again while its dialog is still open;
    // without the flag that dialog would go to the next answer too.
    if (answering_ || !dialog || !dialog->isVisible()) return;
    answering_ = true;
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << describe(dialog);
        // Closing it ends the nested loop, so the test goes on with a failure instead of hanging.
        dialog->close();
    } else {
        // Taken off the queue before it runs. If the answer stops at a failed ASSERT with the
        // dialog still open, a later tick meets the same dialog: the next entry gets it or, with
        // none left, it is closed as unexpected.
        const Expected next = std::move(expected_.front());
        expected_.pop_front();
        SCOPED_TRACE(next.what);
        next.answer(dialog);
    }
    answering_ = false;
}

ModalAnswers::Answer message(const QString& text, QMessageBox::Icon icon) {
    // Captured by value, as the answer runs later, from poll().
    return [text, icon](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr) << describe(dialog);
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->icon(), icon);
        EXPECT_EQ(box->windowTitle(), Application->Title());
        ASSERT_EQ(box->buttons().size(), 1);
        QAbstractButton* ok = box->buttons().first();
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_EQ(box->defaultButton(), ok);
        EXPECT_EQ(box->escapeButton(), ok);
        ok->click();
    };
}

ModalAnswers::Answer question(const QString& text, bool yes) {
    return [text, yes](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr) << describe(dialog);
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->windowTitle(), Application->Title());
        const QList<QAbstractButton*> buttons = box->buttons();
        ASSERT_EQ(buttons.size(), 2);
        // The buttons may come in either order: with "Ne", "Ano" the second is taken as `ano`. If
        // neither reads "Ano", the second is taken too and the text check below fails.
        QAbstractButton* const ano =
            buttons.at(0)->text() == QStringLiteral("Ano") ? buttons.at(0) : buttons.at(1);
        QAbstractButton* const ne = ano == buttons.at(0) ? buttons.at(1) : buttons.at(0);
        EXPECT_EQ(ano->text(), QStringLiteral("Ano"));
        EXPECT_EQ(ne->text(), QStringLiteral("Ne"));
        // Enter and Escape keep the file: only a deliberate "Ano" replaces it.
        EXPECT_EQ(box->defaultButton(), ne);
        EXPECT_EQ(box->escapeButton(), ne);
        (yes ? ano : ne)->click();
    };
}

ModalAnswers::Answer errorBox(const QString& text) {
    return message(text, QMessageBox::Critical);
}

ModalAnswers::Answer chooseFile(const QString& path, const QString& fileType,
                                std::function<void(QFileDialog*)> check) {
    return [path, fileType, check](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr) << describe(widget);
        // Runs first, so it sees the dialog as the window set it up, before the type and name are
        // changed.
        if (check) check(dialog);
        if (!fileType.isEmpty()) {
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            // Looks for the text as listed, without its pattern; -1 means the type is not there.
            const int index = types->findText(fileType);
            ASSERT_GE(index, 0) << fileType.toStdString();
            types->setCurrentIndex(index);
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Typed as a user types: into the focused field, which makes the dialog drop the name it offered.
        QApplication::setActiveWindow(dialog);
        name->setFocus();
        ASSERT_TRUE(name->hasFocus());
        name->setText(path);
        QAbstractButton* confirm = confirmButton(dialog);
        ASSERT_NE(confirm, nullptr);
        // A disabled button ignores the click, which would leave the dialog open.
        ASSERT_TRUE(confirm->isEnabled()) << path.toStdString();
        QTest::mouseClick(confirm, Qt::LeftButton);
    };
}

ModalAnswers::Answer cancelFile(std::function<void(QFileDialog*)> check) {
    return [check](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr) << describe(widget);
        if (check) check(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    };
}

EndedProcess& endedProcess() {
    static EndedProcess ended;
    return ended;
}

QColor pixelColor(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

QString dataFile(const char* name) {
    return QStringLiteral(TROVANKA_TEST_DATA "/") + QString::fromUtf8(name);
}

void WindowTest::SetUp() {
    ASSERT_TRUE(folder.isValid());
    // A fresh value also drops a `then` left by an earlier test, which may refer to objects that
    // are gone.
    endedProcess() = EndedProcess();
    releaseModuleState();
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

void WindowTest::TearDown() {
    dialogs.verifyAllAnswered();
    // Cleared before the window is destroyed, so the global does not point at a dead form.
    Form1 = nullptr;
    form.reset();
    releaseModuleState();
}

void WindowTest::click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

QImage WindowTest::screen() const {
    return form->client()->grab().toImage();
}

QColor WindowTest::background() const {
    // Going through rgb() drops alpha, as pixelColor() does, so the two compare equal.
    return QColor(form->client()->palette().color(QPalette::Button).rgb());
}

QString WindowTest::copyData(const char* name, const QString& as) {
    const QString target = folder.filePath(as.isEmpty() ? QString::fromUtf8(name) : as);
    // QFile::copy neither overwrites a file nor creates folders: an existing target or a missing
    // subfolder in `as` fails the test.
    EXPECT_TRUE(QFile::copy(dataFile(name), target)) << target.toStdString();
    return target;
}

QString WindowTest::writeFile(const QString& name, const QByteArray& bytes) {
    const QString target = folder.filePath(name);
    QFile file(target);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes reach the disk when `file` closes at the end of the function, before the caller
    // uses the path.
    file.write(bytes);
    return target;
}

void WindowTest::loadThroughDialog(const QString& path) {
    // Queued before the click, which does not return while the dialog is open. Call this with an
    // empty queue: an older entry would get the dialog first.
    dialogs.expect("open dialog", chooseFile(path));
    click(form->bnacist);
    dialogs.verifyAllAnswered();
}

}  // namespace trovanka::testing
