#pragma once

// Reads the names of one directory with their kind judged as a listing needs it: whether the entry,
// links followed, is a folder. The kind comes from the directory entry where the file system gives
// it, so a large tree is listed without a status call per plain file.

#include <QString>
#include <functional>

namespace stampwell::platform::posix {

struct DirectoryEntry {
    QString name;
    bool isFolder = false;  // links followed; a dangling link is not a folder
};

// Calls `visit` for every entry except "." and "..", letting `wanted` reject a name before its kind
// is looked up. Throws Failure 70 (denied), 76 (missing or not a folder) or 75 (other errors).
void readDirectory(const QString& folder, const std::function<bool(const QString&)>& wanted,
                   const std::function<void(DirectoryEntry&&)>& visit);

// The failure for the current errno, as the original platform numbered them.
[[noreturn]] void throwForErrno(int error, const QString& path);

}  // namespace stampwell::platform::posix
