/*
 * Maps a document read-only and keeps its descriptor open. Structure parsing reads memory through
 * data(), while readAt goes through pread, and InputSource::readAt copies from memory only when
 * there is no descriptor. A MappingGuard registers the mapping, so a file truncated by another
 * program shows up as shrank() instead of ending the process. releasePages lets readers that move
 * forward drop pages they have passed.
 */
#include "editor/psd/mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/psd/error.h"
#include "editor/regular_file.h"

namespace stampwell::psd {

MappedFile::MappedFile(const std::filesystem::path& path) {
    std::string whyNot;
    std::optional<editor::RegularFile> opened = editor::RegularFile::open(path.string(), whyNot);
    if (!opened) throw Error(path, "file", whyNot);
    editor::RegularFile& file = *opened;
    size_ = file.size();
    // An empty file is never mapped: data_ stays null, size_ stays 0, and only the descriptor is
    // kept.
    if (size_ > 0) {
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file.descriptor(), 0);
        if (p == MAP_FAILED) {
            // errno is saved before anything else can change it.
            const int error = errno;
            throw Error(path, "file", std::string("cannot map: ") + std::strerror(error));
        }
        data_ = static_cast<const uint8_t*>(p);
        guard(path);
    }
    // The descriptor is taken over only once mapping and guarding have succeeded.
    fd_ = file.release();
}

void MappedFile::guard(const std::filesystem::path& path) {
    // The constructor is still running, so the destructor will not unmap on failure; the mapping
    // is undone here before rethrowing as Error.
    try {
        guard_ = std::make_unique<MappingGuard>(data_, size_);
    } catch (const std::runtime_error& e) {
        ::munmap(const_cast<uint8_t*>(data_), size_);
        throw Error(path, "file", e.what());
    }
}

bool InputSource::readAt(uint64_t offset, uint8_t* out, size_t n) const {
    // Offset is checked against size before size - offset is taken, so the sum cannot overflow; an
    // offset equal to size accepts only n = 0.
    if (offset > size() || n > size() - offset) return false;
    std::memcpy(out, data() + offset, n);
    return true;
}

void throwTruncated(const std::filesystem::path& path, int descriptor) {
    struct stat st {};
    // The offset reported is the file's size at this moment, or 0 when there is no descriptor or
    // fstat fails.
    const uint64_t end = descriptor >= 0 && ::fstat(descriptor, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    throw Error(path, "file", end, "the file was truncated while it was being read");
}

MappedFile::~MappedFile() {
    // The guard's slot is cleared before the range is unmapped, so the handler never holds
    // addresses this mapping no longer owns.
    guard_.reset();
    if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
    if (fd_ >= 0) ::close(fd_);
}

void MappedFile::releasePages(uint64_t from, uint64_t to) const {
    const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    // Both ends are rounded inward, so no page holding bytes outside [from, to) is dropped: with
    // 4096-byte pages, 5000..20000 releases 8192..16384.
    from = (from + page - 1) / page * page;  // only whole pages inside the range
    to = std::min(to, size_) / page * page;
    if (!data_ || from >= to) return;
    ::madvise(const_cast<uint8_t*>(data_) + from, to - from, MADV_DONTNEED);
}

// Through the descriptor: a touch of the mapping maps the whole folio the page cache holds the
// bytes in, up to 2 MiB of resident memory for a two-byte read.
bool MappedFile::readAt(uint64_t offset, uint8_t* out, size_t n) const {
    if (fd_ < 0) return InputSource::readAt(offset, out, n);
    while (n > 0) {
        const ssize_t got = ::pread(fd_, out, n, off_t(offset));
        // A read interrupted by a signal is retried. End of file or any other error returns false,
        // and a short read carries on from where it stopped.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        offset += static_cast<uint64_t>(got);
        n -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace stampwell::psd
