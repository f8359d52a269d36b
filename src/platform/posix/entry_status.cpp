#include "platform/posix/entry_status.h"

#include "platform/posix/directory_reader.h"
#include "platform/posix/listing_order.h"
#include "platform/posix/name_pattern.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stampwell::platform::posix {

namespace {

// The last name of a path, trailing separators ignored; "." and ".." are not names of their own.
QByteArray lastName(const QByteArray& path) {
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == '/') --end;
    const qsizetype start = path.lastIndexOf('/', end - 1) + 1;
    const QByteArray name = path.mid(start, end - start);
    return name == "." || name == ".." ? QByteArray() : name;
}

}  // namespace

int attributesAt(int directory, const QByteArray& path, const QString& shown, bool knownRegular) {
    struct stat own {};
    own.st_mode = S_IFREG;
    if (path.isEmpty() || (!knownRegular && fstatat(directory, path.constData(), &own, AT_SYMLINK_NOFOLLOW) != 0))
        throwForErrno(path.isEmpty() ? ENOENT : errno, shown);
    int value = 0;
    struct stat target = own;
    if (!S_ISLNK(own.st_mode) || fstatat(directory, path.constData(), &target, 0) == 0) {
        if (S_ISDIR(target.st_mode)) value += attribute::Directory;
        if (S_ISREG(target.st_mode)) value += attribute::Archive;
    }
    if (S_ISLNK(own.st_mode)) value += attribute::Alias;
    if (lastName(path).startsWith('.')) value += attribute::Hidden;
    if (faccessat(directory, path.constData(), W_OK, 0) != 0) {
        if (knownRegular && errno == ENOENT) throwForErrno(ENOENT, shown);  // gone since the listing
        value += attribute::ReadOnly;
    }
    return value;
}

bool canBeOpenedAt(int directory, const QByteArray& path, bool knownRegular) {
    if (path.isEmpty()) return false;
    // Only regular files are opened: opening a device or a pipe can block or have side effects.
    struct stat status {};
    if (!knownRegular && (fstatat(directory, path.constData(), &status, 0) != 0 || !S_ISREG(status.st_mode)))
        return false;
    // The open cannot block, and the kind is asked again of what was opened: the name may have been
    // replaced by a pipe or a device since it was listed or looked at.
    const int descriptor = openat(directory, path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) return false;
    const bool regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    close(descriptor);
    return regular;
}

std::optional<FolderIdentity> identityAt(int directory, const QByteArray& path) {
    struct stat status {};
    if (path.isEmpty() || fstatat(directory, path.constData(), &status, 0) != 0) return std::nullopt;
    return FolderIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

QStringList filesIn(int directory, const QString& folder, const QString& pattern, QSet<QString>* regular) {
    QStringList names;
    if (regular) regular->clear();
    readDirectory(
        directory, folder, [&](const QString& name) { return matchesPattern(name, pattern); },
        [&](DirectoryEntry&& entry) {
            if (entry.isFolder) return;
            if (regular && entry.isRegular) regular->insert(entry.name);
            names.append(std::move(entry.name));
        });
    sortInListingOrder(names);
    return names;
}

QList<SubfolderEntry> subfoldersIn(int directory, const QString& folder, bool withIdentity) {
    QStringList names;
    readDirectory(
        directory, folder, [](const QString&) { return true; },
        [&](DirectoryEntry&& entry) {
            if (entry.isFolder) names.append(std::move(entry.name));
        });
    sortInListingOrder(names);
    QList<SubfolderEntry> entries;
    entries.reserve(names.size());
    for (QString& name : names) {
        std::optional<FolderIdentity> identity;
        if (withIdentity) identity = identityAt(directory, QFile::encodeName(name));
        entries.append({std::move(name), identity});
    }
    return entries;
}

}  // namespace stampwell::platform::posix
