#pragma once

// What saving needs from the process, taken once: the file-creation mask, and handlers that remove
// a named temporary file when SIGINT or SIGTERM ends the program in the middle of a save.

#include <sys/types.h>

namespace stampwell::editor {

// Call early in main, while only one thread runs. Saving calls it too, so forgetting it costs
// nothing but the chance to read the mask before threads start.
void prepareEditorForSaving();

// 0666 without the bits of the mask read at preparation: the mode of a newly created file. Never
// changes the process-wide mask, which workers saving in parallel would otherwise race on.
mode_t newFileMode();

}  // namespace stampwell::editor
