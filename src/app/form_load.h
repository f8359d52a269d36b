#pragma once

#include "app/desktop_folder.h"
#include "app/startup_window.h"
#include "app/web_site.h"
#include "kernel/services.h"

#include <QString>
#include <functional>

namespace stampwell::app {

inline const QString kFormLoadLocation = QStringLiteral("in Markrun2021/08/31.Form1.Form_Load ");

// The parts of start-up that depend on the machine and the moment, so that tests can choose them.
struct StartupInputs {
    DesktopLocator locateDesktop;
    DrawOneToHundred drawOneToHundred = drawFromTimeOfDay;
    // Records the shipped sample documents once; absent until the samples exist.
    std::function<void(kernel::Services&)> recordSampleFiles;
};

// The start-up sequence under one trap, run while the window is still hidden.
void onWindowLoad(kernel::Services& services, StartupWindow& window, const StartupInputs& inputs);

}  // namespace stampwell::app
