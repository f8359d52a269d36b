#pragma once

#include "filelist/file_list.h"
#include "kernel/services.h"
#include "ui/main_window.h"

namespace stampwell::ui {

// Connects the job's buttons: the run, the watermark file, the output folder and the help.
void connectJobHandlers(MainWindow& window, kernel::Services& services, filelist::FileList& fileList);

}  // namespace stampwell::ui
