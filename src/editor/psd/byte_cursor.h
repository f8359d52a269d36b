#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "editor/psd/big_endian.h"
#include "editor/psd/error.h"

namespace stampwell::psd {

// A forward reader over [begin, end) of the mapped file. Every read is checked against end, and
// every failure names the file, the section being read and the absolute offset.
class ByteCursor {
public:
    ByteCursor(const uint8_t* file, uint64_t begin, uint64_t end, const std::filesystem::path& path,
               std::string section)
        : file_(file), pos_(begin), end_(end), path_(&path), section_(std::move(section)) {}

    uint64_t pos() const { return pos_; }
    uint64_t end() const { return end_; }
    uint64_t remaining() const { return end_ - pos_; }
    const std::string& section() const { return section_; }

    [[noreturn]] void fail(const std::string& what) const { throw Error(*path_, section_, pos_, what); }
    [[noreturn]] void failAt(uint64_t offset, const std::string& what) const {
        throw Error(*path_, section_, offset, what);
    }

    void need(uint64_t n, const char* field) const {
        if (n > remaining())
            fail(std::string(field) + " needs " + std::to_string(n) + " bytes, only " + std::to_string(remaining()) +
                 " remain");
    }
    uint8_t u8(const char* field) { return *take(1, field); }
    uint16_t u16(const char* field) { return loadU16(take(2, field)); }
    int16_t i16(const char* field) { return static_cast<int16_t>(u16(field)); }
    uint32_t u32(const char* field) { return loadU32(take(4, field)); }
    int32_t i32(const char* field) { return static_cast<int32_t>(u32(field)); }
    uint64_t u64(const char* field) { return loadU64(take(8, field)); }
    uint64_t length(int width, const char* field) { return width == 8 ? u64(field) : u32(field); }
    const uint8_t* take(uint64_t n, const char* field) {
        need(n, field);
        const uint8_t* p = file_ + pos_;
        pos_ += n;
        return p;
    }
    void skip(uint64_t n, const char* field) { take(n, field); }
    uint8_t peekU8(const char* field) const {
        need(1, field);
        return file_[pos_];
    }
    bool peekTag(const char* four) const { return remaining() >= 4 && std::memcmp(file_ + pos_, four, 4) == 0; }
    // A cursor over the next n bytes, with its own section name; this cursor moves past them.
    ByteCursor sub(uint64_t n, const char* field, std::string section) {
        need(n, field);
        ByteCursor inner(file_, pos_, pos_ + n, *path_, std::move(section));
        pos_ += n;
        return inner;
    }

private:
    const uint8_t* file_;
    uint64_t pos_;
    uint64_t end_;
    const std::filesystem::path* path_;
    std::string section_;
};

}  // namespace stampwell::psd
