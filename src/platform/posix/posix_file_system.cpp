#include "platform/posix/posix_file_system.h"

#include "platform/failure.h"
#include "platform/posix/directory_reader.h"
#include "platform/posix/listing_order.h"
#include "platform/posix/name_pattern.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stampwell::platform::posix {

namespace {

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// The last name of a path, trailing separators ignored; "." and ".." are not names of their own.
QString lastName(const QString& path) {
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == u'/') --end;
    const qsizetype start = path.lastIndexOf(u'/', end - 1) + 1;
    const QString name = path.mid(start, end - start);
    return name == QLatin1String(".") || name == QLatin1String("..") ? QString() : name;
}

bool statFollowed(const QString& path, struct stat& status) {
    return !path.isEmpty() && stat(encoded(path).constData(), &status) == 0;
}

}  // namespace

int PosixFileSystem::attributes(const QString& path) {
    const QByteArray bytes = encoded(path);
    struct stat own {};
    if (path.isEmpty() || lstat(bytes.constData(), &own) != 0) throwForErrno(path.isEmpty() ? ENOENT : errno, path);
    int value = 0;
    struct stat target = own;
    if (!S_ISLNK(own.st_mode) || stat(bytes.constData(), &target) == 0) {
        if (S_ISDIR(target.st_mode)) value += attribute::Directory;
        if (S_ISREG(target.st_mode)) value += attribute::Archive;
    }
    if (S_ISLNK(own.st_mode)) value += attribute::Alias;
    if (lastName(path).startsWith(u'.')) value += attribute::Hidden;
    if (access(bytes.constData(), W_OK) != 0) value += attribute::ReadOnly;
    return value;
}

bool PosixFileSystem::pathExists(const QString& path) {
    struct stat status {};
    return statFollowed(path, status);
}

bool PosixFileSystem::isFolder(const QString& path) {
    struct stat status {};
    return statFollowed(path, status) && S_ISDIR(status.st_mode);
}

bool PosixFileSystem::isRootFolder(const QString& path) {
    static const std::optional<FolderIdentity> root = PosixFileSystem().folderIdentity(QStringLiteral("/"));
    const std::optional<FolderIdentity> identity = folderIdentity(path);
    return identity && identity == root;
}

QStringList PosixFileSystem::listFiles(const QString& folder, const QString& pattern) {
    QStringList names;
    readDirectory(
        folder, [&](const QString& name) { return matchesPattern(name, pattern); },
        [&](DirectoryEntry&& entry) {
            if (!entry.isFolder) names.append(std::move(entry.name));
        });
    sortInListingOrder(names);
    return names;
}

QStringList PosixFileSystem::listSubfolders(const QString& folder) {
    QStringList names;
    readDirectory(
        folder, [](const QString&) { return true; },
        [&](DirectoryEntry&& entry) {
            if (entry.isFolder) names.append(std::move(entry.name));
        });
    sortInListingOrder(names);
    return names;
}

bool PosixFileSystem::fileCanBeOpened(const QString& path) {
    struct stat status {};
    // Only regular files are opened: opening a device or a pipe can block or have side effects.
    if (!statFollowed(path, status) || !S_ISREG(status.st_mode)) return false;
    const int descriptor = open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return false;
    close(descriptor);
    return true;
}

std::optional<FolderIdentity> PosixFileSystem::folderIdentity(const QString& path) {
    struct stat status {};
    if (!statFollowed(path, status)) return std::nullopt;
    return FolderIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace stampwell::platform::posix
