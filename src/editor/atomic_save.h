#pragma once

// Replacing a file all at once: the content goes to a temporary file in the target's folder, is
// flushed to the disk, and only then renamed over the target. A failure at any point removes the
// temporary file and leaves whatever was at the target untouched.

#include "platform/failure.h"

#include <functional>
#include <string>

namespace stampwell::editor {

// Where a save can fail before the content is written. Tests use it for cases the machine cannot
// produce (a folder that denies root), the editor passes the real calls.
struct SaveFaults {
    int failCreatingTemporaryWith = 0;  // an errno value, or 0
};

// Calls writeContent with the path of a fresh, empty temporary file beside `target`; when it returns,
// the file is synced and renamed over `target`. Throws Failure naming the target and the reason.
void saveAtomically(const std::string& target, const std::function<void(const std::string& temporaryPath)>& writeContent,
                    const SaveFaults& faults = {});

// A short reason for an errno value, worded for a save ("no space left on the device", ...).
std::string saveFailureReason(int error);

}  // namespace stampwell::editor
