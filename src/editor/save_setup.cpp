#include "editor/save_setup.h"

#include "editor/temporary_names.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

namespace stampwell::editor {

namespace {

mode_t creationMask = 022;

// The kernel reports the mask without changing it; only without /proc is the mask swapped out and
// back, which is why this runs before the program starts threads.
mode_t readCreationMask() {
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

void prepareEditorForSaving() {
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        creationMask = readCreationMask();
        installTemporaryNameCleanup();
    });
}

mode_t newFileMode() {
    prepareEditorForSaving();
    return 0666 & ~creationMask;
}

}  // namespace stampwell::editor
