/*
 * Click handlers for choosing the watermark file, choosing the output folder and showing the
 * watermark help. Each runs its statements as numbered lines of a trap with its own location text.
 * The folder picker starts from the last folder stored in settings and stores the new choice
 * before it updates the output field.
 */
#include "job/job_setting_buttons.h"

#include "job/file_name.h"
#include "kernel/settings.h"

namespace stampwell::job {

namespace {
const QString kLastFolderDotKey = QStringLiteral("LastFolderDot");
}

void onChooseWatermarkClicked(kernel::Services& services, platform::CommonDialogState& dialog,
                              kernel::JobControls& controls) {
    kernel::runTrapped(services.reporter, QStringLiteral("in Markrun2021/08/31.Form1.PushButton4_Click "),
                       [&](kernel::Trap& trap) {
                           // The dialog state is shared, so flags, title and filter are set on
                           // every click before the dialog is shown.
                           trap.line(10, [&] { dialog.flags = kWatermarkDialogFlags; });
                           trap.line(20, [&] { dialog.dialogTitle = kWatermarkDialogTitle; });
                           trap.line(30, [&] { dialog.filter = kWatermarkDialogFilter; });
                           trap.line(40, [&] { services.fileDialogs.showOpen(dialog); });
                           trap.line(50, [&] {
                               // An empty name leaves the current watermark path unchanged.
                               if (!dialog.fileName.isEmpty()) controls.setWatermarkPath(dialog.fileName);
                           });
                       });
}

void onChooseOutputFolderClicked(kernel::Services& services, kernel::JobControls& controls) {
    kernel::runTrapped(
        services.reporter, QStringLiteral("in Markrun2021/08/31.Form1.PushButton7_Click "), [&](kernel::Trap& trap) {
            QString lastFolder;
            QString chosen;
            trap.line(10, [&] { lastFolder = kernel::readSetting(services.settings, kLastFolderDotKey, ""); });
            trap.line(20, [&] {
                chosen = services.folderPicker.browseForFolder(QStringLiteral("Please select folder:"), lastFolder);
            });
            // Returning here ends only the trapped body, so a cancelled picker neither overwrites
            // the stored folder nor changes the output field.
            if (chosen.isEmpty()) return;
            trap.line(30, [&] { kernel::writeSetting(services.settings, kLastFolderDotKey, chosen); });
            trap.line(40, [&] {
                // A separator is appended only when it is missing: "/out" becomes "/out/" and
                // "/out/" stays as it is. The setting keeps the picker's text unchanged.
                controls.setOutputFolder(chosen.endsWith(QChar(kPathSeparator)) ? chosen
                                                                                : chosen + QChar(kPathSeparator));
            });
        });
}

void onWatermarkHelpClicked(kernel::Services& services) {
    kernel::runTrapped(services.reporter, QStringLiteral("in Markrun2021/08/31.Form1.PushButton8_Click "),
                       [&](kernel::Trap& trap) { trap.line(10, [&] { services.messages.show(kHelpText); }); });
}

}  // namespace stampwell::job
