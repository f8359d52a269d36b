#include "editor/atomic_save.h"

#include "editor/editor_error.h"
#include "editor/save_setup.h"
#include "editor/temporary_names.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace stampwell::editor {

namespace {

struct SystemFailure {
    int error;
};

[[noreturn]] void failWithErrno() { throw SystemFailure{errno}; }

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

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// The new content, unnamed (O_TMPFILE) or under a short registered name, until it takes the target's.
class PendingFile {
public:
    PendingFile(int folderFd, const SaveFaults& faults) : folderFd_(folderFd) {
        if (faults.failCreatingTemporaryWith != 0) throw SystemFailure{faults.failCreatingTemporaryWith};
        if (!faults.withoutUnnamedFiles) file_.reset(::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (file_.get() >= 0) return;
        if (!faults.withoutUnnamedFiles && !unnamedFilesUnsupported(errno)) failWithErrno();
        createNamed();
    }
    ~PendingFile() {
        if (registered_) ::unlinkat(folderFd_, name_.c_str(), 0);
    }

    int fd() const { return file_.get(); }

    // Gives the complete, synced file the target's name, replacing what was there.
    void nameAs(const std::string& fileName) {
        if (!registered_) {
            if (linkUnnamed(fileName.c_str())) return;
            if (errno != EEXIST) failWithErrno();
            linkUnderTemporaryName();
        }
        if (::renameat(folderFd_, name_.c_str(), folderFd_, fileName.c_str()) != 0) failWithErrno();
        registered_->release();
        registered_.reset();
    }

private:
    static bool unnamedFilesUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

    void createNamed() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = makeTemporaryName();
            registered_.emplace(folderFd_, name_);
            file_.reset(::openat(folderFd_, name_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
            if (file_.get() >= 0) return;
            const int error = errno;
            registered_.reset();
            if (error != EEXIST) throw SystemFailure{error};
        }
        throw SystemFailure{EEXIST};
    }

    // linkat through /proc needs no privilege; the empty-path form is the way without /proc.
    bool linkUnnamed(const char* name) const {
        const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
        if (::linkat(AT_FDCWD, self.c_str(), folderFd_, name, AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != ENOENT) return false;
        return ::linkat(file_.get(), "", folderFd_, name, AT_EMPTY_PATH) == 0;
    }

    // An existing target cannot be linked over: the file gets a short name first, then is renamed.
    void linkUnderTemporaryName() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = makeTemporaryName();
            registered_.emplace(folderFd_, name_);
            if (linkUnnamed(name_.c_str())) return;
            const int error = errno;
            registered_.reset();
            if (error != EEXIST) throw SystemFailure{error};
        }
        throw SystemFailure{EEXIST};
    }

    int folderFd_;
    Descriptor file_;
    std::string name_;
    std::optional<RegisteredTemporary> registered_;
};

// Keeps the permissions of the file being replaced; a new file gets 0666 less the creation mask.
mode_t modeFor(int folderFd, const std::string& fileName) {
    struct stat st {};
    if (::fstatat(folderFd, fileName.c_str(), &st, 0) == 0) return st.st_mode & 07777;
    return newFileMode();
}

void writeThrough(const std::string& target, const std::function<void(int)>& writeContent, int fd) {
    try {
        writeContent(fd);
    } catch (const std::system_error& failure) {
        throw SystemFailure{failure.code().value()};
    } catch (const Failure& failure) {
        // An encoder's own errno is lost behind its library; the folder's state tells most of it.
        throw fileError("Cannot save", target, failure.description());
    }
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

void saveAtomically(const std::string& target, const std::function<void(int)>& writeContent, const SaveFaults& faults) {
    if (target.empty()) throw FileFailure(failure_number::EditorFailure, "Cannot save: the path is empty");
    if (target.back() == '/') throw fileError("Cannot save", target, saveFailureReason(EISDIR));
    prepareEditorForSaving();
    const std::string fileName = fileNameOf(target);
    try {
        Descriptor folder(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() < 0) failWithErrno();
        PendingFile file(folder.get(), faults);
        writeThrough(target, writeContent, file.fd());
        if (::fchmod(file.fd(), modeFor(folder.get(), fileName)) != 0) failWithErrno();
        if (::fsync(file.fd()) != 0) failWithErrno();
        file.nameAs(fileName);
        // The new name is durable only once the folder is on disk; some file systems refuse to sync
        // a folder, which does not undo a save that already happened.
        ::fsync(folder.get());
    } catch (const SystemFailure& failure) {
        throw fileError("Cannot save", target, saveFailureReason(failure.error));
    }
}

}  // namespace stampwell::editor
