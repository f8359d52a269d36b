#pragma once

// The run as the main window shows it: message boxes, the failure report box, ProgressBar1, the
// window's pointer and its event loop, all through the window's services.

#include "job/run_observer.h"
#include "kernel/job_controls.h"
#include "kernel/services.h"

namespace stampwell::job {

class WindowRunObserver : public RunObserver {
public:
    WindowRunObserver(kernel::Services& services, kernel::JobControls& controls)
        : services_(services), controls_(controls) {}

    void showMessage(MessageKind, const QString& text) override { services_.messages.show(text); }
    void reportFailure(const Failure& failure, const QString& location, int line) override {
        services_.reporter.report(failure, location, line);
    }
    void setProgress(double percent, const QString& text) override { controls_.setProgress(percent, text); }
    void setPointer(platform::PointerKind kind) override { services_.pointer.setPointer(kind); }
    void letPendingEventsRun() override { services_.events.processPendingEvents(); }

private:
    kernel::Services& services_;
    kernel::JobControls& controls_;
};

}  // namespace stampwell::job
