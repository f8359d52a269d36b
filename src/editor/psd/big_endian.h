/*
 * Reads and writes unsigned integers in big-endian byte order at raw pointers, and ByteWriter
 * appends such fields to a vector owned by the caller. The load and store functions do no bounds
 * checks, so callers must supply enough bytes. ByteWriter keeps only a reference, so the vector
 * must outlive it. Every fixed-width append goes through grow(), which extends the vector and
 * returns the start of the new tail for a store or memcpy to fill.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace stampwell::psd {

inline uint16_t loadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t loadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}
// The high word comes first: bytes 00 00 00 01 00 00 00 02 load as 0x0000000100000002.
inline uint64_t loadU64(const uint8_t* p) { return static_cast<uint64_t>(loadU32(p)) << 32 | loadU32(p + 4); }

inline void storeU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void storeU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
inline void storeU64(uint8_t* p, uint64_t v) {
    storeU32(p, static_cast<uint32_t>(v >> 32));
    storeU32(p + 4, static_cast<uint32_t>(v));
}

// Appends big-endian fields to a byte buffer; used to build the few structures the writer creates.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    void u8(uint8_t v) { out_.push_back(v); }
    void u16(uint16_t v) { storeU16(grow(2), v); }
    void u32(uint32_t v) { storeU32(grow(4), v); }
    void u64(uint64_t v) { storeU64(grow(8), v); }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    // Width 8 writes a 64-bit length; any other width writes a 32-bit one and drops the upper
    // bits.
    void length(uint64_t v, int width) { width == 8 ? u64(v) : u32(static_cast<uint32_t>(v)); }
    // Appending through grow() and memcpy: GCC 12 misreads vector::insert of a few bytes here as
    // an overflow at -O3.
    void tag(const char (&four)[5]) { std::memcpy(grow(4), four, 4); }
    void bytes(const uint8_t* p, size_t n) {
        if (n) std::memcpy(grow(n), p, n);
    }
    void bytes(const std::vector<uint8_t>& v) { bytes(v.data(), v.size()); }
    void zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    // Pads relative to start, not to the buffer's beginning: with start 10, size 13 and multiple
    // 4, one zero byte is added, so the section becomes 4 bytes long.
    void padTo(size_t start, size_t multiple) {
        while ((out_.size() - start) % multiple) out_.push_back(0);
    }
    size_t size() const { return out_.size(); }

private:
    // The returned pointer is valid only until the next append, because resize may reallocate the
    // vector.
    uint8_t* grow(size_t n) {
        out_.resize(out_.size() + n);
        return out_.data() + out_.size() - n;
    }
    std::vector<uint8_t>& out_;
};

}  // namespace stampwell::psd
