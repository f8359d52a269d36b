/*
 * Opens a path read-only without blocking and rejects anything fstat does not report as a regular
 * file. It returns a move-only owner of the descriptor, which closes the descriptor when destroyed
 * unless release has handed it away.
 */
#include "editor/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace stampwell::editor {

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a FIFO (named pipe), not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

}  // namespace

// Common error numbers get a report's wording; any other falls back to the C library's message.
std::string readFailureReason(int error) {
    switch (error) {
    case ENOENT: return "the file does not exist";
    case EACCES:
    case EPERM: return "permission denied";
    case EISDIR: return "it is a folder, not a file";
    case ENOTDIR: return "a part of the path is not a folder";
    default: return std::strerror(error);
    }
}

std::optional<RegularFile> RegularFile::open(const std::string& path, std::string& whyNot) {
    // Non-blocking so that a FIFO without a writer cannot hold the open; no controlling terminal
    // from a terminal device.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        whyNot = readFailureReason(errno);
        return std::nullopt;
    }
    struct stat status {};
    // Each failure path closes the descriptor it opened before returning nothing.
    if (::fstat(fd, &status) != 0) {
        whyNot = readFailureReason(errno);
        ::close(fd);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        whyNot = kindOf(status.st_mode);
        return std::nullopt;
    }
    // Reads of a plain file behave the same either way; cleared so that nothing downstream meets EAGAIN.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The size is the one fstat gave at opening.
    return RegularFile(fd, static_cast<std::uint64_t>(status.st_size));
}

// The moved-from object gets -1, so its destructor closes nothing.
RegularFile::RegularFile(RegularFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        // The descriptor already held is closed before another is taken; self-assignment changes
        // nothing.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Leaves -1 behind, so the destructor no longer closes it.
int RegularFile::release() { return std::exchange(fd_, -1); }

}  // namespace stampwell::editor
