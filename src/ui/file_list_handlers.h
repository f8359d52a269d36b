#pragma once

#include "filelist/file_list.h"
#include "kernel/services.h"
#include "ui/main_window.h"

namespace stampwell::ui {

// Connects the list's own events and the buttons that fill and empty it.
void connectFileListHandlers(MainWindow& window, kernel::Services& services, filelist::FileList& fileList);

}  // namespace stampwell::ui
