#pragma once

#include <cstdint>
#include <filesystem>

namespace stampwell::psd {

// The input document mapped read-only, so structure parsing reads from memory while the writer
// still has a descriptor for kernel-side copies of unchanged ranges.
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const uint8_t* data() const { return data_; }
    uint64_t size() const { return size_; }
    int descriptor() const { return fd_; }

    // Gives back the memory of pages in [from, to) that a one-pass reader has finished with; they
    // are read again from the file if touched later. Keeps a long sequential read from growing the
    // process by the size of the file.
    void releasePages(uint64_t from, uint64_t to) const;

private:
    int fd_ = -1;
    const uint8_t* data_ = nullptr;
    uint64_t size_ = 0;
};

}  // namespace stampwell::psd
