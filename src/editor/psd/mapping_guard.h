#pragma once

#include <cstddef>
#include <cstdint>

namespace stampwell::psd {

// Keeps a read-only file mapping safe to read when the file shrinks under it. Another program
// truncating the file would make every read past the new end raise SIGBUS and kill the process;
// instead, the guard's handler puts a page of zeros where the missing page was and marks the
// mapping as shrunk, so the read completes and the reader reports the document as truncated.
class MappingGuard {
public:
    // Registers [begin, begin + length). Throws std::runtime_error when too many mappings are guarded.
    MappingGuard(const uint8_t* begin, size_t length);
    ~MappingGuard();
    MappingGuard(const MappingGuard&) = delete;
    MappingGuard& operator=(const MappingGuard&) = delete;

    bool shrank() const;

private:
    int slot_ = -1;
};

}  // namespace stampwell::psd
