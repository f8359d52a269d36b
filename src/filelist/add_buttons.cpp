/*
 * Handlers for the two add buttons. Each runs its steps as numbered statements under a trap that
 * reports failures with its own location text. The file button fills the shared dialog state,
 * shows the open dialog and turns its result into entries. The folder button remembers the chosen
 * folder, shows the busy pointer, walks the tree with getSubDirectories2016, then adds each walked
 * folder's ".psd" documents in walk order.
 */
#include "filelist/add_buttons.h"

#include "filelist/folder_documents.h"
#include "filelist/folder_walk.h"
#include "kernel/failure.h"
#include "kernel/file_helpers.h"
#include "kernel/normalize_path.h"
#include "kernel/settings.h"

namespace stampwell::filelist {

namespace {

const QString kAddFilesLocation = QStringLiteral("in Markrun2021/08/31.Form1.PushButton1_Click ");
const QString kAddFolderLocation = QStringLiteral("in Markrun2021/08/31.Form1.PushButton3_Click ");

const QString kDialogTitle = QStringLiteral("Add File(s) - Hold Ctrl or Shift to select multiple files");
const QString kDialogFilter = QStringLiteral("Photoshop File (*.psd)|*.psd");
const QString kTooManyFiles =
    QStringLiteral("You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.");
const QString kFolderPrompt = QStringLiteral("Please select folder:");
// Settings key holding the last folder chosen, so the next folder picker starts there.
const QString kLastFolderKey = QStringLiteral("LastFolder");

constexpr int kAddFilesFlags = platform::dialog_flags::ReadOnly | platform::dialog_flags::AllowMultiSelect |
                               platform::dialog_flags::Explorer | platform::dialog_flags::LongNames;
static_assert(kAddFilesFlags == 2621953);

// One path as chosen, or a folder followed by names; names are joined and cleaned up because a
// root folder already ends in the separator.
void addDialogResult(FileList& list, const QString& result) {
    // Parts of the result are separated by NUL characters; empty parts are dropped, so an empty
    // result adds nothing.
    const QStringList pieces = result.split(QChar(0), Qt::SkipEmptyParts);
    if (pieces.isEmpty()) return;
    if (pieces.size() == 1) {
        list.addEntry(pieces.front());
        return;
    }
    // The first piece is the folder and the rest are names, so "docs", "a.psd", "b.psd" add docs
    // and a.psd, then docs and b.psd, each joined with kSeparator.
    for (qsizetype i = 1; i < pieces.size(); ++i)
        list.addEntry(kernel::normalizePath(pieces.front() + kernel::kSeparator + pieces[i]));
}

}  // namespace

void onAddFilesClicked(kernel::Services& services, platform::CommonDialogState& dialog, FileList& list) {
    kernel::runTrapped(services.reporter, kAddFilesLocation, [&](kernel::Trap& trap) {
        // A selection too long for the dialog's buffer gets its own message and ends the click.
        trap.setVariant([&](const Failure& failure) {
            if (failure.number() != failure_number::DialogResultTooLong) return false;
            services.messages.show(kTooManyFiles);
            return true;
        });
        // Cleared first, so a cancelled dialog leaves it empty and the check after the dialog ends
        // the click instead of adding the previous selection again.
        trap.line(10, [&] { dialog.fileName.clear(); });
        // Every property is set on each click because the dialog object is shared with the
        // watermark button, which may have left its own values.
        trap.line(20, [&] { dialog.flags = kAddFilesFlags; });
        trap.line(30, [&] { dialog.dialogTitle = kDialogTitle; });
        trap.line(40, [&] { dialog.filter = kDialogFilter; });
        trap.line(50, [&] { services.fileDialogs.showOpen(dialog); });
        if (dialog.fileName.isEmpty()) return;
        trap.line(60, [&] { addDialogResult(list, dialog.fileName); });
    });
}

void onAddFolderClicked(kernel::Services& services, FileList& list) {
    kernel::runTrapped(services.reporter, kAddFolderLocation, [&](kernel::Trap& trap) {
        QString lastFolder;
        QString chosen;
        trap.line(10, [&] { lastFolder = kernel::readSetting(services.settings, kLastFolderKey, QString()); });
        trap.line(20, [&] { chosen = kernel::browseForFolder(services.folderPicker, kFolderPrompt, lastFolder); });
        if (chosen.isEmpty()) return;
        trap.line(30, [&] { kernel::writeSetting(services.settings, kLastFolderKey, chosen); });
        // While the busy pointer shows, the removal handlers refuse to act, so the list is not
        // changed under the scan.
        trap.line(40, [&] { services.pointer.setPointer(platform::PointerKind::Busy); });
        // The chosen folder is the walk's first entry, so its own documents are added first.
        QStringList folders{chosen + kernel::kSeparator};
        trap.line(50, [&] { getSubDirectories2016(ScanContext::from(services), folders, true); });
        addDocumentsOfFolders(services.fileSystem, list, folders, QStringLiteral("*.psd"), runUnderTrap(trap));
        trap.line(130, [&] { services.pointer.setPointer(platform::PointerKind::Default); });
    });
}

}  // namespace stampwell::filelist
