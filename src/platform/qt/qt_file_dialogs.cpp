/*
 * Turns the shared dialog state into a prepared OpenFileDialog. The filter text becomes pairs, and
 * the flags pick the file mode and the read-only tick. Once the dialog runs, the chosen files
 * become the result text written back into the state.
 */
#include "platform/qt/qt_file_dialogs.h"

#include "platform/qt/explorer_result.h"
#include "platform/qt/open_file_dialog.h"

namespace stampwell::platform::qt {

namespace {

// Qt reads a filter's patterns from the parentheses at the end of its shown text.
QString nameFilter(const QString& shown, QString patterns) {
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Text already ending in parentheses is kept as written; otherwise "Pictures" with
    // "*.psd;*.png" becomes "Pictures (*.psd *.png)".
    if (shown.endsWith(QLatin1Char(')')) && shown.contains(QLatin1Char('('))) return shown;
    return shown + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

QList<QPair<QString, QString>> filterPairs(const QString& filterText) {
    const QStringList parts = filterText.split(QLatin1Char('|'));
    QList<QPair<QString, QString>> pairs;
    // A trailing shown text without its pattern is dropped, so "A|*.a|B" gives one pair.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        pairs.append({nameFilter(parts[i], parts[i + 1]), parts[i + 1]});
    return pairs;
}

void prepare(OpenFileDialog& box, const CommonDialogState& dialog) {
    box.setWindowTitle(dialog.dialogTitle);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    // Without the multi-selection flag a typed name is accepted as typed, existing or not.
    const bool several = (dialog.flags & dialog_flags::AllowMultiSelect) != 0;
    box.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    const bool readOnly = (dialog.flags & dialog_flags::ReadOnly) != 0;
    box.setOption(QFileDialog::ReadOnly, readOnly);
    box.setReadOnlyTicked(readOnly);
    box.setFilters(filterPairs(dialog.filter));
    // A name holding NUL is an earlier several-file result, so it names no single file to
    // preselect.
    if (!dialog.fileName.isEmpty() && !dialog.fileName.contains(QChar(0))) box.selectFile(dialog.fileName);
}

}  // namespace

QStringList nameFiltersFrom(const QString& filterText) {
    QStringList filters;
    for (const auto& pair : filterPairs(filterText)) filters << pair.first;
    return filters;
}

void QtFileDialogs::showOpen(CommonDialogState& dialog) {
    OpenFileDialog box(owner_.data());
    prepare(box, dialog);
    // A runner set by tests stands in for exec; either way the answer is whether the box was
    // accepted.
    const bool accepted = runner_ ? runner_(box) : box.exec() == QDialog::Accepted;
    dialog.fileName = accepted ? explorerResult(box.selectedFiles()) : QString();
}

}  // namespace stampwell::platform::qt
