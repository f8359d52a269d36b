#pragma once

// Taking entries out of the list: one at a time from the list itself, or all with "Clear List".
// None of them acts while the window shows the busy pointer, which marks a scan or a run in progress.

#include "filelist/file_list.h"
#include "kernel/services.h"
#include "platform/user_interaction.h"

namespace stampwell::filelist {

inline constexpr int kDeleteKeyCode = 46;

// Removes the selected entry; nothing happens when none is selected.
void onEntryDoubleClicked(platform::WindowPointer& pointer, FileList& list);
// Removes the selected entry for the Delete key, whatever the modifier keys; other keys do nothing.
void onListKeyPressed(platform::WindowPointer& pointer, FileList& list, int keyCode);
// "Clear List".
void onClearListClicked(kernel::Services& services, FileList& list);

}  // namespace stampwell::filelist
