#pragma once

// What start-up does to the main window beyond the job controls. The window implements it over its
// widgets; tests may use the real window offscreen.

#include "kernel/job_controls.h"

#include <QString>

namespace stampwell::app {

class StartupWindow {
public:
    virtual ~StartupWindow() = default;

    virtual void setCaption(const QString& caption) = 0;
    virtual void setProgramIcon() = 0;
    // The only effect of a skin here: window, frames and labels take the button-face colour.
    virtual void applyButtonFaceColour() = 0;
    // Loads the window's custom pointer image; throws Failure when the file is not a readable picture.
    virtual void loadCustomPointer(const QString& path) = 0;
    virtual void addFileListColumn(const QString& header) = 0;
    virtual void setFileListColumnWidth(int column, int twips) = 0;
    virtual void addPlacementLine(const QString& line) = 0;

    virtual kernel::JobControls& jobControls() = 0;
};

}  // namespace stampwell::app
