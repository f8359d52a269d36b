#pragma once

// Replacing a file all at once: the content goes to a new file in the target's folder, is flushed to
// the disk, and only then given the target's name. Where the file system allows, the new file has no
// name at all until it is complete (O_TMPFILE), so even a killed process leaves nothing behind;
// elsewhere it has a short temporary name that SIGINT and SIGTERM remove. A failure at any point
// leaves whatever was at the target untouched.

#include "kernel/failure.h"

#include <functional>
#include <string>

namespace stampwell::editor {

// Where a save can fail or take another way than the machine would choose. Tests use it for cases
// the machine cannot produce (a folder that denies root, a file system without unnamed files); the
// editor passes the real calls.
struct SaveFaults {
    int failCreatingTemporaryWith = 0;  // an errno value, or 0
    bool withoutUnnamedFiles = false;   // take the named temporary file, as on file systems without O_TMPFILE
};

// Calls writeContent with a descriptor of a fresh, empty file in `target`'s folder; when it
// returns, the file gets the mode of the file it replaces (or 0666 less the creation mask), is synced
// and takes `target`'s name. Throws Failure naming the target and the reason; writeContent may throw
// std::system_error for a failed write, whose errno then gives the reason.
void saveAtomically(const std::string& target, const std::function<void(int fd)>& writeContent,
                    const SaveFaults& faults = {});

// A short reason for an errno value, worded for a save ("no space left on the device", ...).
std::string saveFailureReason(int error);

}  // namespace stampwell::editor
