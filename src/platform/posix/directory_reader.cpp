/*
 * Turns a folder path into an open descriptor, turns the raw kernel records of that descriptor
 * into decoded entries for the listing code, and maps each errno to a numbered Failure.
 * openDirectory comes first. readDirectory rewinds that descriptor, so every call lists from the
 * first entry. DescriptorGuard closes the descriptor when its owner leaves scope.
 */
#include "platform/posix/directory_reader.h"

#include "kernel/failure.h"

#include <QFile>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace stampwell::platform::posix {

namespace {

constexpr int kPathFileAccessError = 75;

// Only links and entries of unknown kind cost a status call. fstatat without AT_SYMLINK_NOFOLLOW
// follows a link, so a link to a folder counts as a folder, and a dangling link fails the call and
// counts as none.
bool entryIsFolder(int directory, unsigned char type, const char* name) {
    if (type == DT_DIR) return true;
    if (type != DT_LNK && type != DT_UNKNOWN) return false;
    struct stat status {};
    return fstatat(directory, name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

DescriptorGuard::~DescriptorGuard() {
    if (descriptor_ >= 0) close(descriptor_);
}

void throwForErrno(int error, const QString& path) {
    const std::string where = " (" + path.toStdString() + ")";
    switch (error) {
    case EACCES:
    case EPERM: throw Failure(failure_number::PermissionDenied, "Permission denied" + where);
    case ENOENT:
    case ENOTDIR: throw Failure(failure_number::PathNotFound, "Path not found" + where);
    default:
        throw Failure(kPathFileAccessError, "Path/File access error: " + std::string(std::strerror(error)) + where);
    }
}

int openDirectory(const QString& folder) {
    const int directory = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // An empty path is reported as missing whatever errno open set, so it always maps to
    // PathNotFound.
    if (directory < 0) throwForErrno(folder.isEmpty() ? ENOENT : errno, folder);
    return directory;
}

void readDirectory(int directory, const QString& folder, const std::function<bool(const QString&)>& wanted,
                   const std::function<void(DirectoryEntry&&)>& visit) {
    // Read the entries in large batches straight from the descriptor: a directory stream would need
    // a descriptor of its own and several calls more per folder, which a scan of many small folders
    // pays for many times over. Every record length the kernel gives is checked against the batch.
    if (lseek(directory, 0, SEEK_SET) < 0) throwForErrno(errno, folder);
    alignas(dirent64) char batch[32 * 1024];
    for (;;) {
        const ssize_t filled = getdents64(directory, batch, sizeof batch);
        if (filled < 0) throwForErrno(errno, folder);
        if (filled == 0) return;
        for (ssize_t at = 0; at < filled;) {
            const auto* entry = reinterpret_cast<const dirent64*>(batch + at);
            const ssize_t nameOffset = static_cast<ssize_t>(offsetof(dirent64, d_name));
            // A record must leave room for its header, declare a length larger than that header,
            // and fit in what remains of the batch; any record that does not is reported as an I/O
            // error instead of being read past the buffer.
            if (filled - at < nameOffset || entry->d_reclen <= nameOffset || entry->d_reclen > filled - at)
                throwForErrno(EIO, folder);
            const char* name = entry->d_name;
            const std::size_t room = entry->d_reclen - static_cast<std::size_t>(nameOffset);
            if (strnlen(name, room) == room) throwForErrno(EIO, folder);  // no terminator inside the record
            if (!isDotOrDotDot(name)) {
                QString decoded = QFile::decodeName(name);
                if (wanted(decoded))
                    visit({std::move(decoded), entryIsFolder(directory, entry->d_type, name), entry->d_type == DT_REG});
            }
            // The check above guarantees d_reclen is larger than the header offset here, so the
            // loop always advances.
            at += entry->d_reclen;
        }
    }
}

}  // namespace stampwell::platform::posix
