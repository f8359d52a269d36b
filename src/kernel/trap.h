#pragma once

// The error trap of the procedures that do real work. Each statement runs with its fixed line number;
// a failure is reported with the procedure's location and that line, and the procedure goes on with
// its next statement. A failure inside an untrapped callee unwinds to the statement that called it,
// so the report names the caller's line and the rest of the callee is abandoned.

#include "kernel/failure.h"

#include <QString>
#include <functional>
#include <utility>

namespace stampwell::kernel {

class FailureReporter {
public:
    virtual ~FailureReporter() = default;
    virtual void report(const Failure& failure, const QString& location, int line) = 0;
};

class Trap {
public:
    // Decides a failure's fate before the uniform report; returning true ends the procedure at once.
    using Variant = std::function<bool(const Failure&)>;

    Trap(FailureReporter& reporter, QString location);

    void setVariant(Variant variant) { variant_ = std::move(variant); }
    const QString& location() const { return location_; }
    int lastLine() const { return lastLine_; }

    template <class Statement>
    void line(int number, Statement&& statement) {
        lastLine_ = number;
        try {
            std::forward<Statement>(statement)();
        } catch (...) {
            handleCurrentException(number);
        }
    }

private:
    void handleCurrentException(int number);

    FailureReporter& reporter_;
    QString location_;
    Variant variant_;
    int lastLine_ = 0;
};

// Runs a trapped procedure body. A variant that ends the procedure ends it quietly here.
void runTrapped(FailureReporter& reporter, const QString& location, const std::function<void(Trap&)>& body);

// Any exception turned into the program's failure type (foreign exceptions keep their message).
Failure currentFailure();

}  // namespace stampwell::kernel
