#include "kernel/trap.h"

#include <new>

namespace stampwell::kernel {

namespace {
// Thrown past the statements of a procedure that a trap variant has ended.
struct ProcedureEnded {};
}  // namespace

Trap::Trap(FailureReporter& reporter, QString location) : reporter_(reporter), location_(std::move(location)) {}

Failure currentFailure() {
    try {
        throw;
    } catch (const Failure& failure) {
        return failure;
    } catch (const std::bad_alloc&) {
        return Failure(failure_number::OutOfMemory, "Out of memory");
    } catch (const std::exception& error) {
        return Failure(failure_number::InvalidProcedureCall, error.what());
    }
}

void Trap::handleCurrentException(int number) {
    try {
        throw;
    } catch (const ProcedureEnded&) {
        throw;  // a nested trap's variant ended its procedure; keep unwinding to runTrapped
    } catch (...) {
    }
    const Failure failure = currentFailure();
    if (variant_ && variant_(failure)) throw ProcedureEnded{};
    reporter_.report(failure, location_, number);
}

void runTrapped(FailureReporter& reporter, const QString& location, const std::function<void(Trap&)>& body) {
    Trap trap(reporter, location);
    try {
        body(trap);
    } catch (const ProcedureEnded&) {
    }
}

}  // namespace stampwell::kernel
