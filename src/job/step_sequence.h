#pragma once

// Numbered steps that stop at the first failure: it is reported once with its line, and the steps
// after it are skipped instead of each failing in turn on what the failed one left undone.

#include "app/trap.h"
#include "job/run_observer.h"
#include "job/run_steps.h"

#include <utility>

namespace stampwell::job {

class StepSequence {
public:
    explicit StepSequence(RunObserver& observer) : observer_(observer) {}

    template <class Statement>
    void step(int line, Statement&& statement) {
        if (failed_) return;
        try {
            std::forward<Statement>(statement)();
        } catch (...) {
            fail(app::currentFailure(), line);
        }
    }

    void fail(const Failure& failure, int line) {
        failed_ = true;
        observer_.reportFailure(failure, kRunLocation, line);
    }

    bool failed() const { return failed_; }

private:
    RunObserver& observer_;
    bool failed_ = false;
};

// The trap's reporter for the steps that report every failure and carry on (the finish).
class ObserverReporter : public app::FailureReporter {
public:
    explicit ObserverReporter(RunObserver& observer) : observer_(observer) {}
    void report(const Failure& failure, const QString& location, int line) override {
        observer_.reportFailure(failure, location, line);
    }

private:
    RunObserver& observer_;
};

}  // namespace stampwell::job
