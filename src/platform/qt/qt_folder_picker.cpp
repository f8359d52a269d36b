/*
 * Shows Qt's widget dialog limited to folders. It returns the first selected folder without its
 * final slashes, or empty text when cancelled or nothing is selected.
 */
#include "platform/qt/qt_folder_picker.h"

#include <QDir>
#include <QFileDialog>

namespace stampwell::platform::qt {

QString withoutFinalSeparator(const QString& folder) {
    QString trimmed = folder;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
    return trimmed;
}

QString QtFolderPicker::browseForFolder(const QString& prompt, const QString& initialFolder) {
    QFileDialog box(owner_.data(), prompt);
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setFileMode(QFileDialog::Directory);
    box.setOption(QFileDialog::ShowDirsOnly);
    // A remembered folder that no longer exists is ignored, leaving the dialog at its own start.
    if (!initialFolder.isEmpty() && QDir(initialFolder).exists()) box.setDirectory(initialFolder);
    const bool accepted = runner_ ? runner_(box) : box.exec() == QDialog::Accepted;
    if (!accepted || box.selectedFiles().isEmpty()) return {};
    return withoutFinalSeparator(box.selectedFiles().front());
}

}  // namespace stampwell::platform::qt
