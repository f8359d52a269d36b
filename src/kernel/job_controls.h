#pragma once

// The window's controls that hold the job's choices and show its progress, as logic sees them:
// the watermark file, where it is placed, the output folder and the progress bar.
// The window implements this over its widgets; the command-line tool and tests over plain values.

#include <QString>

namespace stampwell::kernel {

class JobControls {
public:
    virtual ~JobControls() = default;

    virtual QString watermarkPath() const = 0;  // the watermark image file, as typed
    virtual void setWatermarkPath(const QString& path) = 0;

    virtual int placementIndex() const = 0;  // the chosen placement: 0 to 8, -1 when none is selected
    // Throws Failure 380 (invalid property value) for an index the list cannot select.
    virtual void setPlacementIndex(int index) = 0;

    virtual QString outputFolder() const = 0;  // the folder stamped copies go to, as typed
    virtual void setOutputFolder(const QString& text) = 0;

    virtual void setProgress(double percent, const QString& text) = 0;  // share done and the bar's caption
};

}  // namespace stampwell::kernel
