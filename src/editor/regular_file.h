#pragma once

// Opening a file for reading only once it is known to be a plain file. Opening a FIFO blocks until
// a writer appears and reading a device never ends, so the kind is asked of the opened descriptor
// (not of the name, which could be swapped in between), with the open itself unable to block.

#include <cstdint>
#include <optional>
#include <string>

namespace stampwell::editor {

class RegularFile {
public:
    // The opened file, or nothing with `whyNot` saying why in a report's words ("the file does not
    // exist", "it is a FIFO (named pipe), not a file", "it is a device, not a file", ...). Throws
    // nothing: the codec and the editor each turn the reason into their own failure.
    static std::optional<RegularFile> open(const std::string& path, std::string& whyNot);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    int descriptor() const { return fd_; }
    std::uint64_t size() const { return size_; }
    // Hands the descriptor over to the caller, who closes it.
    int release();

private:
    RegularFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// A reading failure's reason in the words a report uses, for the error number the failing call set.
std::string readFailureReason(int error);

}  // namespace stampwell::editor
