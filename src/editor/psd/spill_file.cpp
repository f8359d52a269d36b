/*
 * Implements SpillFile with one descriptor, a 1 MiB write buffer and a count of the bytes already
 * on disk. append flushes the buffer each time it fills, and flush writes at the written_ offset.
 * copyTo flushes first, so every appended byte can be read back.
 */
#include "editor/psd/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/psd/error.h"

namespace stampwell::psd {

namespace {

constexpr size_t kBufferBytes = 1 << 20;

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

[[noreturn]] void fail(const std::string& what, int error) {
    throw Error({}, "temporary file", what + " " + temporaryFolder() + ": " + std::strerror(error));
}

// O_TMPFILE where the file system has it; else a name removed as soon as the file is open.
int openUnnamed() {
    const std::string folder = temporaryFolder();
    // O_TMPFILE opens an unnamed file in the folder itself; where the file system lacks it, the
    // open fails and the named route below is taken.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = folder + "/stampwell-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) fail("cannot make a temporary file in", errno);
    ::unlink(name.c_str());
    return fd;
}

}  // namespace

SpillFile::SpillFile() : fd_(openUnnamed()) { buffer_.reserve(kBufferBytes); }

SpillFile::~SpillFile() { ::close(fd_); }

void SpillFile::append(const uint8_t* data, size_t length) {
    while (length > 0) {
        const size_t take = std::min(length, kBufferBytes - buffer_.size());
        buffer_.insert(buffer_.end(), data, data + take);
        data += take;
        length -= take;
        if (buffer_.size() == kBufferBytes) flush();
    }
}

void SpillFile::flush() {
    const uint8_t* data = buffer_.data();
    size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(fd_, data, left, static_cast<off_t>(written_));
        // An interrupted write retries the same range; a write of zero bytes is reported as a full
        // disk.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("cannot write a temporary file in", n < 0 ? errno : ENOSPC);
        data += n;
        left -= static_cast<size_t>(n);
        written_ += static_cast<uint64_t>(n);
    }
    buffer_.clear();
}

void SpillFile::copyTo(OutputSink& out, uint64_t offset, uint64_t length) {
    flush();
    // The chunk is never larger than the buffer or the range, so a copy of 0 bytes allocates and
    // reads nothing.
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min<uint64_t>(length, kBufferBytes)));
    while (length > 0) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(length, chunk.size()));
        const ssize_t n = ::pread(fd_, chunk.data(), want, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 bytes means the range runs past what was written, and it is reported as an
        // I/O error.
        if (n <= 0) fail("cannot read back a temporary file in", n < 0 ? errno : EIO);
        out.write(chunk.data(), static_cast<size_t>(n));
        offset += static_cast<uint64_t>(n);
        length -= static_cast<uint64_t>(n);
    }
}

}  // namespace stampwell::psd
