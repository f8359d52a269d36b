#pragma once

// The file system of a POSIX host, with the attribute values and listing order the procedures
// were designed around: directory 16 and archive 32 judged with links followed, alias 1024 for a
// symbolic link itself, hidden 2 for a leading ".", read-only 1 when the user may not write,
// system 4 never.

#include "platform/file_system.h"

namespace stampwell::platform::posix {

class PosixFileSystem : public FileSystem {
public:
    int attributes(const QString& path) override;
    bool pathExists(const QString& path) override;
    bool isFolder(const QString& path) override;
    bool isRootFolder(const QString& path) override;
    QStringList listFiles(const QString& folder, const QString& pattern) override;
    QStringList listSubfolders(const QString& folder) override;
    bool fileCanBeOpened(const QString& path) override;
    std::optional<FolderIdentity> folderIdentity(const QString& path) override;
    // Answers by name relative to the opened folder. Throws 76 or 70 when it cannot be opened.
    std::unique_ptr<FolderReader> openFolder(const QString& folder) override;
};

}  // namespace stampwell::platform::posix
