#include "editor/psd/packbits.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace stampwell::psd {

bool unpackBitsRow(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength) {
    size_t i = 0, o = 0;
    while (i < inLength) {
        int8_t header = static_cast<int8_t>(in[i++]);
        if (header == -128) continue;
        if (header >= 0) {
            size_t n = static_cast<size_t>(header) + 1;
            if (n > inLength - i || n > outLength - o) return false;
            std::memcpy(out + o, in + i, n);
            i += n;
            o += n;
        } else {
            size_t n = static_cast<size_t>(1 - header);
            if (i >= inLength || n > outLength - o) return false;
            std::memset(out + o, in[i++], n);
            o += n;
        }
    }
    return o == outLength;
}

namespace {

constexpr uint64_t ones = 0x0101010101010101ull;

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// How many bytes from p on equal p[0], at most 128; eight compared at once.
size_t repeatLength(const uint8_t* p, size_t left) {
    const size_t limit = std::min<size_t>(left, 128);
    size_t n = 1;
    if constexpr (std::endian::native == std::endian::little) {
        const uint64_t all = p[0] * ones;
        for (; n + 8 <= limit; n += 8)
            if (const uint64_t differ = load64(p + n) ^ all)
                return n + static_cast<size_t>(std::countr_zero(differ) / 8);
    }
    while (n < limit && p[n] == p[0]) ++n;
    return n;
}

bool threeEqualAt(const uint8_t* row, size_t i, size_t length) {
    return i + 2 < length && row[i] == row[i + 1] && row[i] == row[i + 2];
}

// Where the literal run starting at i ends: at the first of three equal bytes, or at last. Eight
// positions are tested at once: byte k of (a ^ b) | (b ^ c) is zero exactly where the bytes at
// i + k, i + k + 1 and i + k + 2 are equal, and the lowest zero byte is found exactly.
size_t literalEnd(const uint8_t* row, size_t i, size_t last, size_t length) {
    constexpr uint64_t highs = 0x8080808080808080ull;
    if constexpr (std::endian::native == std::endian::little) {
        while (i < last && i + 10 <= length) {
            const uint64_t a = load64(row + i), b = load64(row + i + 1), c = load64(row + i + 2);
            const uint64_t differ = (a ^ b) | (b ^ c);
            const uint64_t zeroBytes = (differ - ones) & ~differ & highs;
            if (zeroBytes) return std::min(last, i + static_cast<size_t>(std::countr_zero(zeroBytes) / 8));
            i += 8;
        }
    }
    while (i < last && !threeEqualAt(row, i, length)) ++i;
    return std::min(i, last);
}

}  // namespace

// Writes through a pointer into room for the worst case: appending byte by byte made this the
// largest cost of stamping a document.
void packBitsRow(const uint8_t* row, size_t length, std::vector<uint8_t>& out) {
    const size_t start = out.size();
    out.resize(start + packBitsWorstCase(length) + 1);
    uint8_t* o = out.data() + start;
    size_t i = 0;
    while (i < length) {
        size_t run = repeatLength(row + i, length - i);
        if (run >= 3 || (run == 2 && i + 2 == length)) {
            *o++ = static_cast<uint8_t>(static_cast<int8_t>(1 - static_cast<int>(run)));
            *o++ = row[i];
            i += run;
            continue;
        }
        // A literal run stops where a repeat of three or more begins.
        const size_t first = i;
        i = literalEnd(row, i, std::min(length, first + 128), length);
        *o++ = static_cast<uint8_t>(i - first - 1);
        std::memcpy(o, row + first, i - first);
        o += i - first;
    }
    out.resize(static_cast<size_t>(o - out.data()));
}

}  // namespace stampwell::psd
