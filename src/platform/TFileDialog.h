// The open and save file dialogs: a filter in the form "Name|pattern|Name|pattern", a 1-based filter
// index and the file name, both remembered from the last confirmed run. They use Qt's own dialog, so
// they behave alike on every desktop.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QWidget;

namespace trovanka {

// The name filters of QFileDialog, "Name (pattern)", for a filter "Name|pattern|Name|pattern".
QStringList nameFilters(const QString& filter);

// A component of its owner window, which destroys it.
class TFileDialog : public QObject {
  public:
    QString Filter;
    // Which file type the dialog starts with, from 1; the one confirmed last after an Execute.
    int FilterIndex = 1;
    // The full path confirmed last; the dialog starts from its folder and name.
    QString FileName;

    // Shows the dialog modally over `owner`: true when the user confirmed a name, which FileName and
    // FilterIndex then hold; false and nothing changed when cancelled.
    bool Execute();

  protected:
    TFileDialog(QWidget* owner, QFileDialog::AcceptMode mode);

  private:
    QWidget* owner_;
    QFileDialog::AcceptMode mode_;
};

// Accepts any name, also of a file that does not exist.
class TOpenDialog : public TFileDialog {
  public:
    explicit TOpenDialog(QWidget* owner);
};

// Accepts any name without asking before an existing file, and adds no extension.
class TSaveDialog : public TFileDialog {
  public:
    explicit TSaveDialog(QWidget* owner);
};

}  // namespace trovanka
