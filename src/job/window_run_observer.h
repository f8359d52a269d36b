#pragma once

// The run as the main window shows it: message boxes, the failure report box, ProgressBar1, the
// window's pointer and its event loop, all through the window's services.

#include "app/job_controls.h"
#include "app/services.h"
#include "job/run_observer.h"

namespace stampwell::job {

class WindowRunObserver : public RunObserver {
public:
    WindowRunObserver(app::Services& services, app::JobControls& controls)
        : services_(services), controls_(controls) {}

    void showMessage(MessageKind, const QString& text) override { services_.messages.show(text); }
    void reportFailure(const Failure& failure, const QString& location, int line) override {
        services_.reporter.report(failure, location, line);
    }
    void setProgress(double percent, const QString& text) override { controls_.setProgress(percent, text); }
    void setPointer(platform::PointerKind kind) override { services_.pointer.setPointer(kind); }
    void letPendingEventsRun() override { services_.events.processPendingEvents(); }

private:
    app::Services& services_;
    app::JobControls& controls_;
};

}  // namespace stampwell::job
