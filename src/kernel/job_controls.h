#pragma once

// The window's controls that hold the job's choices and show its progress, as logic sees them:
// Text1 (watermark path), Combo1 (placement), Text2 (output folder) and ProgressBar1.
// The window implements this over its widgets; the command-line tool and tests over plain values.

#include <QString>

namespace stampwell::kernel {

class JobControls {
public:
    virtual ~JobControls() = default;

    virtual QString watermarkPath() const = 0;          // Text1
    virtual void setWatermarkPath(const QString& path) = 0;

    virtual int placementIndex() const = 0;              // Combo1: 0 to 8, -1 when none is selected
    // Throws Failure 380 (invalid property value) for an index the list cannot select.
    virtual void setPlacementIndex(int index) = 0;

    virtual QString outputFolder() const = 0;            // Text2
    virtual void setOutputFolder(const QString& text) = 0;

    virtual void setProgress(double percent, const QString& text) = 0;  // ProgressBar1
};

}  // namespace stampwell::kernel
