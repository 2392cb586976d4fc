/*
 * Builds modal Qt boxes in two stages: a base box sets the title, icon, text and centring, then
 * buttons are added before exec() blocks until the user answers. Each call makes a fresh box on
 * the stack, and a missing application object only costs the title and the main window's screen.
 */
#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "platform/TApplication.h"

namespace trovanka {

namespace {

QScreen* boxScreen() {
    if (Application && Application->MainForm() && Application->MainForm()->screen())
        return Application->MainForm()->screen();
    return QGuiApplication::primaryScreen();
}

}  // namespace

TCentredBox::TCentredBox(const QString& text, MessageIcon icon)
    : QMessageBox(icon == MessageIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon,
                  Application ? Application->Title() : QString(), text, QMessageBox::NoButton,
                  QApplication::activeWindow()) {
    // Markup in a message, such as <b>, appears literally instead of being taken for rich text.
    setTextFormat(Qt::PlainText);
}

TMessageBox::TMessageBox(const QString& text, MessageIcon icon) : TCentredBox(text, icon) {
    QPushButton* ok = addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    setDefaultButton(ok);
    setEscapeButton(ok);
}

void TCentredBox::showEvent(QShowEvent* event) {
    // The base handler runs first because it may still size and place the box, and centring needs
    // the resulting frame.
    QMessageBox::showEvent(event);
    if (QScreen* screen = boxScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

void showMessageBox(const QString& text, MessageIcon icon) {
    TMessageBox box(text, icon);
    box.exec();
}

void ShowMessage(const QString& text) {
    showMessageBox(text, MessageIcon::None);
}

bool AskYesNo(const QString& text) {
    TCentredBox box(text, MessageIcon::None);
    QPushButton* yes = box.addButton(QStringLiteral("Ano"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Ne"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // exec() gives no standard button code for added buttons, so the clicked button is compared
    // instead.
    return box.clickedButton() == yes;
}

}  // namespace trovanka
