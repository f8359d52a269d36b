#include "platform/posix/directory_reader.h"

#include "platform/failure.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace stampwell::platform::posix {

namespace {

constexpr int kPathFileAccessError = 75;

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

bool entryIsFolder(DIR* dir, const dirent* entry) {
    if (entry->d_type == DT_DIR) return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
    struct stat status {};
    return fstatat(dirfd(dir), entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

void throwForErrno(int error, const QString& path) {
    const std::string where = " (" + path.toStdString() + ")";
    switch (error) {
    case EACCES:
    case EPERM:
        throw Failure(failure_number::PermissionDenied, "Permission denied" + where);
    case ENOENT:
    case ENOTDIR:
        throw Failure(failure_number::PathNotFound, "Path not found" + where);
    default:
        throw Failure(kPathFileAccessError, "Path/File access error: " + std::string(std::strerror(error)) + where);
    }
}

void readDirectory(const QString& folder, const std::function<bool(const QString&)>& wanted,
                   const std::function<void(DirectoryEntry&&)>& visit) {
    const QByteArray encoded = QFile::encodeName(folder);
    std::unique_ptr<DIR, DirCloser> dir(opendir(encoded.constData()));
    if (!dir) throwForErrno(errno, folder);
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
        if (!isDotOrDotDot(entry->d_name)) {
            QString name = QFile::decodeName(entry->d_name);
            if (wanted(name)) visit({std::move(name), entryIsFolder(dir.get(), entry)});
        }
        errno = 0;
    }
    if (errno != 0) throwForErrno(errno, folder);
}

}  // namespace stampwell::platform::posix
