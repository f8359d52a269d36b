#pragma once

// The two buttons that fill the list: "Add Photoshop File(s)" and "Add All File(s) In Folder".

#include "filelist/file_list.h"
#include "kernel/services.h"
#include "platform/user_interaction.h"

namespace stampwell::filelist {

// Adds the documents chosen in the window's open-file dialog. `dialog` is the window's one dialog
// object, whose properties the watermark button shares.
void onAddFilesClicked(kernel::Services& services, platform::CommonDialogState& dialog, FileList& list);

// Adds every "*.psd" document in a chosen folder and in all folders below it, level by level.
void onAddFolderClicked(kernel::Services& services, FileList& list);

}  // namespace stampwell::filelist
