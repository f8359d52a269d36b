#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace stampwell::psd {

// Where a document's bytes come from: a file mapped read-only, or bytes already in memory. The
// structure readers and decoders see one contiguous view either way.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual const uint8_t* data() const = 0;
    virtual uint64_t size() const = 0;
    // A descriptor the writer can copy unchanged ranges from kernel-side, or -1 for bytes in memory.
    virtual int descriptor() const { return -1; }
    // True once a read found the file shorter than it was when opened.
    virtual bool shrank() const { return false; }
    // Gives back the memory of pages in [from, to) that a one-pass reader has finished with; they
    // are read again from the file if touched later. Keeps a long sequential read from growing the
    // process by the size of the file. Bytes in memory stay as they are.
    virtual void releasePages(uint64_t /*from*/, uint64_t /*to*/) const {}
    // Copies n bytes at offset without making the file's pages resident: for a few bytes here and
    // there across a large file. False when the input does not hold them all.
    virtual bool readAt(uint64_t offset, uint8_t* out, size_t n) const;
};

// Bytes handed over by the caller: a document read without a file (fuzzing, tools).
class MemoryInput : public InputSource {
public:
    explicit MemoryInput(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    const uint8_t* data() const override { return bytes_.data(); }
    uint64_t size() const override { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
};

// The failure of a document whose file became shorter while it was read or copied: the mapping
// ran past the new end, or a copy found the end early. Names the file and where it ends now.
[[noreturn]] void throwTruncated(const std::filesystem::path& path, int descriptor);

}  // namespace stampwell::psd
