#pragma once

// Everything a run tells the outside while it works. The window moves its progress bar, pointer
// and message boxes; the command-line tool prints; tests record.

#include "kernel/failure.h"
#include "platform/user_interaction.h"

#include <QString>

namespace stampwell::job {

enum class MessageKind {
    CheckFailed,  // one of the three checks before anything starts
    Closing,      // "Done." and what was not saved
};

class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void showMessage(MessageKind kind, const QString& text) = 0;
    virtual void reportFailure(const Failure& failure, const QString& location, int line) = 0;
    virtual void setProgress(double percent, const QString& text) = 0;
    virtual void setPointer(platform::PointerKind kind) = 0;
    virtual void letPendingEventsRun() = 0;
};

}  // namespace stampwell::job
