/*
 * Runs Qt's file dialog for both opening and saving from one Execute; the two subclasses differ
 * only in the accept mode they pass. Each run builds a fresh dialog from Filter, FilterIndex and
 * FileName. The last two are written back only after a confirmed choice, so the next run starts
 * where that one ended.
 */
#include "platform/TFileDialog.h"

#include <QFileInfo>

namespace trovanka {

QStringList nameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, so a last name without a pattern is dropped: "A|*.a|B" gives just
    // "A (*.a)". An empty filter splits into one empty part and gives no filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')'));
    return filters;
}

TFileDialog::TFileDialog(QWidget* owner, QFileDialog::AcceptMode mode)
    : QObject(owner), owner_(owner), mode_(mode) {}

TOpenDialog::TOpenDialog(QWidget* owner) : TFileDialog(owner, QFileDialog::AcceptOpen) {}

TSaveDialog::TSaveDialog(QWidget* owner) : TFileDialog(owner, QFileDialog::AcceptSave) {}

bool TFileDialog::Execute() {
    QFileDialog dialog(owner_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The list shows the types by their names alone; the patterns still filter.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode_);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setSizeGripEnabled(true);

    const QStringList filters = nameFilters(Filter);
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1, so 2 selects filters[1]; a value outside the list leaves the
    // dialog's own choice.
    if (FilterIndex >= 1 && FilterIndex <= filters.size()) dialog.selectNameFilter(filters[FilterIndex - 1]);
    if (!FileName.isEmpty()) {
        const QFileInfo last(FileName);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    }

    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    FileName = chosen.first();
    // With the details hidden the dialog names the chosen type by its name alone.
    const QString type = dialog.selectedNameFilter();
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i] == type || filters[i].startsWith(type + QStringLiteral(" (")))
            FilterIndex = int(i) + 1;
    return true;
}

}  // namespace trovanka
