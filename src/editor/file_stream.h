#pragma once

// An output stream over a file descriptor that remembers why a write failed, so a save can say
// "no space left on the device" instead of "stream error".

#include <functional>
#include <ostream>
#include <string>

namespace stampwell::editor {

// Opens `path` (which must exist), lets `write` fill it through a stream and closes it. Throws
// Failure with the reason when any write fails.
void writeThroughStream(const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace stampwell::editor
