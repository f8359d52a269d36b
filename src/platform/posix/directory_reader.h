#pragma once

// Reads the names of one directory with their kind judged as a listing needs it: whether the entry,
// links followed, is a folder. The kind comes from the directory entry where the file system gives
// it, so a large tree is listed without a status call per plain file.

#include <QString>
#include <functional>

namespace stampwell::platform::posix {

struct DirectoryEntry {
    QString name;
    bool isFolder = false;   // links followed; a dangling link is not a folder
    bool isRegular = false;  // known from the entry itself to be a plain file (not a link)
};

// Opens a folder for reading its entries; throws Failure 70 (denied), 76 (missing or not a folder)
// or 75 (other errors). The caller closes the descriptor.
int openDirectory(const QString& folder);

// Calls `visit` for every entry of the open directory `directory` (from its first entry, whatever
// was read before) except "." and "..", letting
// `wanted` reject a name before its kind is looked up. `folder` names it in failures.
void readDirectory(int directory, const QString& folder, const std::function<bool(const QString&)>& wanted,
                   const std::function<void(DirectoryEntry&&)>& visit);

// The failure for an errno value, as the original platform numbered them.
[[noreturn]] void throwForErrno(int error, const QString& path);

// Closes a descriptor when it goes out of scope.
class DescriptorGuard {
public:
    explicit DescriptorGuard(int descriptor) : descriptor_(descriptor) {}
    ~DescriptorGuard();
    DescriptorGuard(const DescriptorGuard&) = delete;
    DescriptorGuard& operator=(const DescriptorGuard&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace stampwell::platform::posix
