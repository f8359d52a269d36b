/*
 * The per-entry removals share one guard that refuses while the busy pointer shows or the list is
 * empty. Only Clear List runs under a trap, which reports its failures with its own location text.
 */
#include "filelist/removal.h"

#include "kernel/trap.h"

namespace stampwell::filelist {

namespace {

const QString kClearListLocation = QStringLiteral("in Markrun2021/08/31.Form1.PushButton5_Click ");

bool isBusy(const platform::WindowPointer& pointer) { return pointer.pointer() == platform::PointerKind::Busy; }

void removeSelectedEntry(platform::WindowPointer& pointer, FileList& list) {
    if (isBusy(pointer) || list.entryCount() == 0) return;
    // With no selection, selectedEntry is empty and nothing is removed.
    if (const std::optional<int> selected = list.selectedEntry()) list.removeEntryAt(*selected);
}

}  // namespace

void onEntryDoubleClicked(platform::WindowPointer& pointer, FileList& list) { removeSelectedEntry(pointer, list); }

void onListKeyPressed(platform::WindowPointer& pointer, FileList& list, int keyCode) {
    if (keyCode == kDeleteKeyCode) removeSelectedEntry(pointer, list);
}

void onClearListClicked(kernel::Services& services, FileList& list) {
    kernel::runTrapped(services.reporter, kClearListLocation, [&](kernel::Trap& trap) {
        // Checked before the trap's first statement, so a click while busy does nothing.
        if (isBusy(services.pointer)) return;
        trap.line(10, [&] { list.clearEntries(); });
    });
}

}  // namespace stampwell::filelist
