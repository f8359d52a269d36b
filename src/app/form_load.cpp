/*
 * Runs the main window's start-up sequence under one trap, tagging each step with its own number
 * so that the reporter is handed the number of the step that failed. The steps apply the skin,
 * caption, icon and title, load the hand pointer, may open the web site, record the samples once,
 * build the file list column and the placement list, then restore the placement and output folder
 * from the settings and check that the editor is present. The placement is restored only after all
 * nine placement lines exist, so the stored index selects one of them.
 */
#include "app/form_load.h"

#include "app/application_title.h"
#include "app/constants.h"
#include "app/integer_text.h"
#include "app/presence_check.h"
#include "app/skin.h"
#include "kernel/settings.h"

#include <array>

namespace stampwell::app {

namespace {

// A line's position here is its placement index, the number that Combo1 stores; each line begins
// with a blank.
const std::array<QString, 9> kPlacementLines = {
    QStringLiteral(" Put watermark in the upper-left"),    QStringLiteral(" Put watermark in the upper-middle"),
    QStringLiteral(" Put watermark in the upper-right"),   QStringLiteral(" Put watermark in the middle-left"),
    QStringLiteral(" Put watermark in the middle-middle"), QStringLiteral(" Put watermark in the middle-right"),
    QStringLiteral(" Put watermark in the bottom-left"),   QStringLiteral(" Put watermark in the bottom-middle"),
    QStringLiteral(" Put watermark in the bottom-right"),
};

// The width given to column 1 of the file list, in the twips that setFileListColumnWidth takes.
inline constexpr int kListColumnTwips = 7000;

void loadHandPointer(kernel::Services& services, StartupWindow& window) {
    const QString path = services.programFolder + QStringLiteral("/HAND-M.CUR");
    // The pointer file is optional: without HAND-M.CUR in the program folder the window keeps its
    // pointer, while a file that is there but is no readable picture throws from
    // loadCustomPointer.
    if (services.fileSystem.pathExists(path)) window.loadCustomPointer(path);
}

void recordSamplesOnce(kernel::Services& services, const StartupInputs& inputs) {
    // Any non-empty Snapshot setting means the samples are not recorded again; with no recorder
    // supplied, nothing happens.
    if (!kernel::readSetting(services.settings, QStringLiteral("Snapshot"), QString()).isEmpty()) return;
    if (inputs.recordSampleFiles) inputs.recordSampleFiles(services);
}

// Selecting the line fires the placement list's handler, which stores the index back.
void restorePlacement(kernel::Services& services, StartupWindow& window) {
    // An absent Combo1 reads as 0, the upper-left line; text that is no number or is out of range
    // throws from toInteger16, inside this step.
    const QString stored = kernel::readSetting(services.settings, QStringLiteral("Combo1"), 0);
    window.jobControls().setPlacementIndex(toInteger16(stored));
}

// The default is computed first, so a missing desktop is reported even when a folder is stored.
void restoreOutputFolder(kernel::Services& services, StartupWindow& window, const StartupInputs& inputs) {
    // Throws Failure 5 when no locator is supplied or when it answers an empty path.
    const QString desktop = getDesktopFolder(inputs.locateDesktop);
    window.jobControls().setOutputFolder(kernel::readSetting(services.settings, QStringLiteral("Text2"), desktop));
}

}  // namespace

void onWindowLoad(kernel::Services& services, StartupWindow& window, const StartupInputs& inputs) {
    kernel::runTrapped(services.reporter, kFormLoadLocation, [&](kernel::Trap& trap) {
        trap.line(10, [&] { applySkin(services.fileSystem, services.programFolder, window); });
        trap.line(20, [&] { window.setCaption(kProductName); });
        trap.line(30, [&] { window.setProgramIcon(); });
        trap.line(40, [&] { setApplicationTitle(); });
        trap.line(50, [&] { loadHandPointer(services, window); });
        trap.line(60, [&] { maybeOpenWebSite(services.shell, inputs.drawOneToHundred); });
        trap.line(70, [&] { recordSamplesOnce(services, inputs); });
        trap.line(80, [&] { window.addFileListColumn(QStringLiteral("Photoshop File(s)")); });
        trap.line(81, [&] { window.setFileListColumnWidth(1, kListColumnTwips); });
        // The nine lines go in index order under the step numbers 90 to 98.
        for (int i = 0; i < static_cast<int>(kPlacementLines.size()); ++i)
            trap.line(90 + i, [&] { window.addPlacementLine(kPlacementLines[i]); });
        trap.line(100, [&] { restorePlacement(services, window); });
        trap.line(110, [&] { restoreOutputFolder(services, window, inputs); });
        // Comes last; testEditorPresence catches its own failures, so a missing editor shows its
        // own box instead of a trap report.
        trap.line(120, [&] { testEditorPresence(services.editorFactory, services.messages); });
    });
}

}  // namespace stampwell::app
