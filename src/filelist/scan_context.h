#pragma once

// What the folder walk and the document listing reach outside themselves. Narrower than the whole
// service bundle so that a benchmark or a drop can run a scan without dialogs or an editor.

#include "kernel/services.h"
#include "kernel/trap.h"
#include "platform/file_system.h"
#include "platform/user_interaction.h"

#include <functional>

namespace stampwell::filelist {

struct ScanContext {
    platform::FileSystem& fileSystem;
    platform::EventPump& events;
    kernel::FailureReporter& reporter;

    static ScanContext from(kernel::Services& services) {
        return {services.fileSystem, services.events, services.reporter};
    }
};

// Runs one numbered statement of the caller: under its trap, or with failures swallowed.
using StatementRunner = std::function<void(int line, const std::function<void()>& statement)>;

inline StatementRunner runUnderTrap(kernel::Trap& trap) {
    return [&trap](int line, const std::function<void()>& statement) { trap.line(line, statement); };
}

}  // namespace stampwell::filelist
