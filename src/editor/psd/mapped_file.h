#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "editor/psd/input_source.h"
#include "editor/psd/mapping_guard.h"

namespace stampwell::psd {

// The input document mapped read-only, so structure parsing reads from memory while the writer
// still has a descriptor for kernel-side copies of unchanged ranges. Only the pages a reader
// touches become resident; the mapping is guarded against the file shrinking under it.
class MappedFile : public InputSource {
public:
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile() override;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const uint8_t* data() const override { return data_; }
    uint64_t size() const override { return size_; }
    int descriptor() const override { return fd_; }
    bool shrank() const override { return guard_ && guard_->shrank(); }
    void releasePages(uint64_t from, uint64_t to) const override;
    bool readAt(uint64_t offset, uint8_t* out, size_t n) const override;

private:
    void guard(const std::filesystem::path& path);

    int fd_ = -1;
    const uint8_t* data_ = nullptr;
    uint64_t size_ = 0;
    std::unique_ptr<MappingGuard> guard_;
};

}  // namespace stampwell::psd
