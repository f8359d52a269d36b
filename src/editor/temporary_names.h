#pragma once

// Named temporary files of saves in progress, removed when SIGINT or SIGTERM ends the program. The
// registry is a fixed table of folder descriptors and short names, so the handler can remove them
// with nothing but unlinkat, which is safe in a signal handler.

#include <string>

namespace stampwell::editor {

// The length of every temporary name: ".sw" and 12 hexadecimal digits. Short, so a target name of
// up to 255 bytes still has a temporary beside it.
constexpr std::size_t kTemporaryNameLength = 15;

// A fresh random name of that form.
std::string makeTemporaryName();

// Installs the SIGINT and SIGTERM handlers (once): each removes every registered file, then lets
// the signal end the program as it would have.
void installTemporaryNameCleanup();

// One registered name; it is forgotten when this object ends or release() is called.
class RegisteredTemporary {
public:
    RegisteredTemporary(int folderFd, const std::string& name);
    ~RegisteredTemporary();
    RegisteredTemporary(const RegisteredTemporary&) = delete;
    RegisteredTemporary& operator=(const RegisteredTemporary&) = delete;

    void release();

private:
    int slot_ = -1;
};

}  // namespace stampwell::editor
