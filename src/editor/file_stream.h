#pragma once

// An output stream over a file descriptor that remembers why a write failed, so a save can say
// "no space left on the device" instead of "stream error".

#include <functional>
#include <ostream>

namespace stampwell::editor {

// Lets `write` fill the open descriptor through a stream. Throws std::system_error with the errno
// of the first failed write.
void writeThroughStream(int fd, const std::function<void(std::ostream&)>& write);

}  // namespace stampwell::editor
