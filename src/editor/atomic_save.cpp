#include "editor/atomic_save.h"

#include "editor/editor_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace stampwell::editor {

namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class TemporaryFile {
public:
    TemporaryFile(const std::string& target, const SaveFaults& faults) {
        if (faults.failCreatingTemporaryWith != 0) throw SystemFailure{faults.failCreatingTemporaryWith};
        std::string pattern = folderOf(target) + "/." + fileNameOf(target) + ".stampwell-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const int fd = ::mkstemp(buffer.data());
        if (fd < 0) throw SystemFailure{errno};
        ::close(fd);
        path_ = buffer.data();
    }
    ~TemporaryFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    void release() { path_.clear(); }

    struct SystemFailure {
        int error;
    };

private:
    std::string path_;
};

void syncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw TemporaryFile::SystemFailure{errno};
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0) throw TemporaryFile::SystemFailure{error};
}

// The rename itself is durable only once the folder's entry is on disk; a folder that cannot be
// synced (some file systems refuse) does not undo a save that already happened.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Keeps the target's permissions when it is replaced, instead of mkstemp's 0600.
void copyModeOfExistingTarget(const std::string& target, const std::string& temporary) {
    struct stat st {};
    mode_t mode = 0666;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    ::chmod(temporary.c_str(), mode);
}

}  // namespace

std::string saveFailureReason(int error) {
    switch (error) {
    case ENOSPC: return "no space left on the device";
    case EDQUOT: return "the disk quota is exhausted";
    case EFBIG: return "the file is too large for the file system (no space for it)";
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the file system is read-only";
    case ENOENT: return "the folder does not exist";
    case ENOTDIR: return "a part of the path is not a folder";
    case EISDIR: return "the path names a folder";
    case ENAMETOOLONG: return "the path is too long";
    case EIO: return "an input/output error occurred";
    default: return std::strerror(error);
    }
}

void saveAtomically(const std::string& target, const std::function<void(const std::string&)>& writeContent,
                    const SaveFaults& faults) {
    if (target.empty()) throw editorError("Cannot save: the path is empty");
    if (!target.empty() && target.back() == '/') throw fileError("Cannot save", target, saveFailureReason(EISDIR));
    try {
        TemporaryFile temporary(target, faults);
        try {
            writeContent(temporary.path());
        } catch (const Failure& failure) {
            // An encoder's own errno is lost behind its library; the folder's state tells most of it.
            throw fileError("Cannot save", target, failure.description());
        }
        copyModeOfExistingTarget(target, temporary.path());
        syncFile(temporary.path());
        if (::rename(temporary.path().c_str(), target.c_str()) != 0) throw TemporaryFile::SystemFailure{errno};
        temporary.release();
        syncFolder(folderOf(target));
    } catch (const TemporaryFile::SystemFailure& failure) {
        throw fileError("Cannot save", target, saveFailureReason(failure.error));
    }
}

}  // namespace stampwell::editor
