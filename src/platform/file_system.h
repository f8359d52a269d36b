#pragma once

// The file system as the list-filling procedures and the batch run see it. Listings come in one
// defined order (names compared by their upper-case form, then exactly). Tests substitute this where
// Linux cannot produce a case (a system attribute, a denied listing while running as root).

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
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

struct SubfolderEntry {
    QString name;
    std::optional<FolderIdentity> identity;  // links followed
};

// One folder, opened to answer several questions about its entries by name. A scan asks a handful
// of questions per document right after listing its folder; answering them relative to the folder
// spares walking the whole path again for each. Names are entries directly inside the folder.
class FolderReader {
public:
    virtual ~FolderReader() = default;
    // As FileSystem::listFiles, listSubfolders (with identities), fileCanBeOpened and attributes.
    virtual QStringList listFiles(const QString& pattern) = 0;
    virtual QList<SubfolderEntry> listSubfolders() = 0;
    virtual bool fileCanBeOpened(const QString& name) = 0;
    virtual int attributes(const QString& name) = 0;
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

    // A reader over `folder` (ending in "/" or not). The default asks the path-based members above,
    // so a substitute file system needs nothing more. May throw 76 or 70 when the folder cannot be
    // opened, or leave that to the first listing.
    virtual std::unique_ptr<FolderReader> openFolder(const QString& folder);
};

namespace detail {

// The default reader: every question goes to the file system by the entry's whole path.
class PathFolderReader : public FolderReader {
public:
    PathFolderReader(FileSystem& fileSystem, const QString& folder)
        : fileSystem_(fileSystem), folder_(folder.endsWith(u'/') ? folder : folder + u'/') {}

    QStringList listFiles(const QString& pattern) override { return fileSystem_.listFiles(folder_, pattern); }
    QList<SubfolderEntry> listSubfolders() override {
        QList<SubfolderEntry> entries;
        for (const QString& name : fileSystem_.listSubfolders(folder_))
            entries.append({name, fileSystem_.folderIdentity(folder_ + name)});
        return entries;
    }
    bool fileCanBeOpened(const QString& name) override { return fileSystem_.fileCanBeOpened(folder_ + name); }
    int attributes(const QString& name) override { return fileSystem_.attributes(folder_ + name); }

private:
    FileSystem& fileSystem_;
    QString folder_;
};

}  // namespace detail

inline std::unique_ptr<FolderReader> FileSystem::openFolder(const QString& folder) {
    return std::make_unique<detail::PathFolderReader>(*this, folder);
}

}  // namespace stampwell::platform
