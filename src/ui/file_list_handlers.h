#pragma once

#include "app/services.h"
#include "filelist/file_list.h"
#include "ui/main_window.h"

namespace stampwell::ui {

// Connects the list's own events and the buttons that fill and empty it.
void connectFileListHandlers(MainWindow& window, app::Services& services, filelist::FileList& fileList);

}  // namespace stampwell::ui
