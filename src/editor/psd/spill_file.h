#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/psd/output_sink.h"

namespace stampwell::psd {

// An unnamed temporary file (in $TMPDIR, else /tmp) for bytes made before the place they go in
// the output is reached: what one pass over a stream produces for several parts of the document.
// Appends go through one buffer; nothing is left behind, even by a killed process, where the
// file system can make files without a name. Failures throw Error.
class SpillFile {
public:
    SpillFile();
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    void append(const uint8_t* data, size_t length);
    void append(const std::vector<uint8_t>& bytes) { append(bytes.data(), bytes.size()); }
    uint64_t size() const { return written_ + buffer_.size(); }
    // Writes `length` bytes from `offset` of what was appended.
    void copyTo(OutputSink& out, uint64_t offset, uint64_t length);

private:
    void flush();

    int fd_ = -1;
    std::vector<uint8_t> buffer_;
    uint64_t written_ = 0;
};

}  // namespace stampwell::psd
