// The modal boxes of the program: the plain message box, the error box and the question box.
#pragma once

#include <QMessageBox>
#include <QString>

namespace trovanka {

enum class MessageIcon { None, Stop };

// A box centred on the screen with the application's title and the text wrapped to at most half the
// screen's width, plain text, without buttons yet.
class TCentredBox : public QMessageBox {
  public:
    TCentredBox(const QString& text, MessageIcon icon);

  protected:
    void showEvent(QShowEvent* event) override;
};

// The message box: one "OK" button that Enter, Escape and the close box all work.
class TMessageBox : public TCentredBox {
  public:
    TMessageBox(const QString& text, MessageIcon icon);
};

// Shows `text` in a box with `icon` and returns when the user has closed it.
void showMessageBox(const QString& text, MessageIcon icon);

// The plain message box: no icon, returns when the user has closed it.
void ShowMessage(const QString& text);

// The question box: no icon, `text` and the buttons "Ano" and "Ne"; "Ne" is the default and the answer of
// Escape and the close box, so that only a deliberate "Ano" gives true.
bool AskYesNo(const QString& text);

}  // namespace trovanka
