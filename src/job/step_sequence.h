#pragma once

// Numbered steps that stop at the first failure: it is reported once with its line, and the steps
// after it are skipped instead of each failing in turn on what the failed one left undone.

#include "job/run_observer.h"
#include "job/run_steps.h"
#include "kernel/trap.h"

#include <QString>
#include <string>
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
            fail(kernel::currentFailure(), line);
        }
    }

    void fail(const Failure& failure, int line) {
        failed_ = true;
        observer_.reportFailure(namingConcern(failure), kRunLocation, line);
    }

    // The file the following steps work on: a failure whose text does not name it gets it in
    // front, so that every report says which document failed, also where nothing else shows it.
    void concerning(const QString& path) { concern_ = path.toStdString(); }

    bool failed() const { return failed_; }

private:
    Failure namingConcern(const Failure& failure) const {
        if (concern_.empty() || failure.description().find(concern_) != std::string::npos) return failure;
        return Failure(failure.number(), "'" + concern_ + "': " + failure.description());
    }

    RunObserver& observer_;
    bool failed_ = false;
    std::string concern_;
};

// The trap's reporter for the steps that report every failure and carry on (the finish).
class ObserverReporter : public kernel::FailureReporter {
public:
    explicit ObserverReporter(RunObserver& observer) : observer_(observer) {}
    void report(const Failure& failure, const QString& location, int line) override {
        observer_.reportFailure(failure, location, line);
    }

private:
    RunObserver& observer_;
};

}  // namespace stampwell::job
