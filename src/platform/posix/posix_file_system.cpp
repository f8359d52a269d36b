/*
 * Implements the file system on POSIX calls by delegating to the entry-status and directory
 * helpers; the path-based members resolve against the working folder through AT_FDCWD. openFolder
 * returns a reader that keeps one descriptor open for its lifetime and answers by name. That
 * reader's listFiles records which names were plain files, so later fileCanBeOpened and attributes
 * calls on those names skip a kind lookup.
 */
#include "platform/posix/posix_file_system.h"

#include "platform/posix/directory_reader.h"
#include "platform/posix/entry_status.h"

#include <QFile>
#include <QSet>
#include <fcntl.h>
#include <sys/stat.h>

namespace stampwell::platform::posix {

namespace {

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// An open folder answering by name, so each question walks one name instead of the whole path.
class PosixFolderReader : public FolderReader {
public:
    // The folder opens at construction, so a missing or denied folder throws from openFolder
    // itself rather than from the first listing.
    explicit PosixFolderReader(const QString& folder) : folder_(folder), directory_(openDirectory(folder)) {}

    QStringList listFiles(const QString& pattern) override {
        // Each listing replaces listedRegular_, so the hint always reflects the latest call; a
        // name asked about before any file listing gets no hint.
        return filesIn(directory_.get(), folder_, pattern, &listedRegular_);
    }
    QList<SubfolderEntry> listSubfolders() override { return subfoldersIn(directory_.get(), folder_, true); }
    bool fileCanBeOpened(const QString& name) override {
        return canBeOpenedAt(directory_.get(), encoded(name), listedRegular_.contains(name));
    }
    int attributes(const QString& name) override {
        return attributesAt(directory_.get(), encoded(name), folder_ + name, listedRegular_.contains(name));
    }

private:
    QString folder_;
    DescriptorGuard directory_;
    // Names the last listing showed to be plain files themselves: no link, device or pipe. A scan
    // asks about each of them right away, and need not ask the disk for their kind again.
    QSet<QString> listedRegular_;
};

}  // namespace

int PosixFileSystem::attributes(const QString& path) { return attributesAt(AT_FDCWD, encoded(path), path); }

bool PosixFileSystem::pathExists(const QString& path) {
    struct stat status {};
    return !path.isEmpty() && stat(encoded(path).constData(), &status) == 0;
}

bool PosixFileSystem::isFolder(const QString& path) {
    struct stat status {};
    return !path.isEmpty() && stat(encoded(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool PosixFileSystem::isRootFolder(const QString& path) {
    // The root's identity is read once per process. If either it or the path's identity cannot be
    // read, the answer is false.
    static const std::optional<FolderIdentity> root = identityAt(AT_FDCWD, "/");
    const std::optional<FolderIdentity> identity = folderIdentity(path);
    return identity && identity == root;
}

QStringList PosixFileSystem::listFiles(const QString& folder, const QString& pattern) {
    const DescriptorGuard directory(openDirectory(folder));
    return filesIn(directory.get(), folder, pattern);
}

QStringList PosixFileSystem::listSubfolders(const QString& folder) {
    const DescriptorGuard directory(openDirectory(folder));
    QStringList names;
    // Identities are not requested here, which spares a status call per subfolder.
    for (SubfolderEntry& entry : subfoldersIn(directory.get(), folder, false)) names.append(std::move(entry.name));
    return names;
}

bool PosixFileSystem::fileCanBeOpened(const QString& path) { return canBeOpenedAt(AT_FDCWD, encoded(path)); }

std::optional<FolderIdentity> PosixFileSystem::folderIdentity(const QString& path) {
    return identityAt(AT_FDCWD, encoded(path));
}

std::unique_ptr<FolderReader> PosixFileSystem::openFolder(const QString& folder) {
    // The separator is appended so that folder_ + name in failure messages reads as a whole path.
    const QString withSeparator = folder.endsWith(u'/') ? folder : folder + u'/';
    return std::make_unique<PosixFolderReader>(withSeparator);
}

}  // namespace stampwell::platform::posix
