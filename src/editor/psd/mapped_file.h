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

private:
    int fd_ = -1;
    const uint8_t* data_ = nullptr;
    uint64_t size_ = 0;
};

}  // namespace stampwell::psd
