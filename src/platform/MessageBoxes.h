// The two modal boxes of the program: the plain message box and the error box.
#pragma once

#include <QMessageBox>
#include <QString>

namespace trovanka {

enum class MessageIcon { None, Stop };

// A box centred on the screen with the application's title, the text wrapped to at most half the screen's
// width and one "OK" button that Enter, Escape and the close box all work.
class TMessageBox : public QMessageBox {
  public:
    TMessageBox(const QString& text, MessageIcon icon);

  protected:
    void showEvent(QShowEvent* event) override;
};

// Shows `text` in a box with `icon` and returns when the user has closed it.
void showMessageBox(const QString& text, MessageIcon icon);

// The plain message box: no icon, returns when the user has closed it.
void ShowMessage(const QString& text);

}  // namespace trovanka
