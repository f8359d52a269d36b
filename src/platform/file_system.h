#pragma once

// The file system as the list-filling procedures and the batch run see it. Listings come in one
// defined order (names compared by their upper-case form, then exactly). Tests substitute this where
// Linux cannot produce a case (a system attribute, a denied listing while running as root).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace stampwell::platform {

namespace attribute {
inline constexpr int ReadOnly = 1;
inline constexpr int Hidden = 2;
inline constexpr int System = 4;
inline constexpr int Directory = 16;
inline constexpr int Archive = 32;
inline constexpr int Alias = 1024;
}  // namespace attribute

struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Sum of the attribute values above; throws Failure 76 when the path does not exist.
    virtual int attributes(const QString& path) = 0;
    // True when a modification time can be read for the path; never throws.
    virtual bool pathExists(const QString& path) = 0;
    // True for a folder (links followed); never throws.
    virtual bool isFolder(const QString& path) = 0;
    virtual bool isRootFolder(const QString& path) = 0;
    // Names of the files (links followed) matching a case-insensitive glob; throws 76 or 70.
    virtual QStringList listFiles(const QString& folder, const QString& pattern) = 0;
    // Names of the subfolders (links followed); throws 76 or 70.
    virtual QStringList listSubfolders(const QString& folder) = 0;
    // Opening read-only as an existing regular file succeeds; never throws.
    virtual bool fileCanBeOpened(const QString& path) = 0;
    // Device and inode, links followed; empty when it cannot be read.
    virtual std::optional<FolderIdentity> folderIdentity(const QString& path) = 0;
};

}  // namespace stampwell::platform
