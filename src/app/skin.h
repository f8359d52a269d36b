#pragma once

#include "app/startup_window.h"
#include "platform/file_system.h"

#include <QString>

namespace stampwell::app {

// applySkin: with a plain file at program folder + "/x/o.cjs", the window takes the button-face colour.
void applySkin(platform::FileSystem& fileSystem, const QString& programFolder, StartupWindow& window);

}  // namespace stampwell::app
