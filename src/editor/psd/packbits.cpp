#include "editor/psd/packbits.h"

#include <algorithm>
#include <cstring>

namespace stampwell::psd {

bool unpackBitsRow(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength) {
    size_t i = 0, o = 0;
    while (i < inLength) {
        int8_t header = int8_t(in[i++]);
        if (header == -128) continue;
        if (header >= 0) {
            size_t n = size_t(header) + 1;
            if (n > inLength - i || n > outLength - o) return false;
            std::memcpy(out + o, in + i, n);
            i += n;
            o += n;
        } else {
            size_t n = size_t(1 - header);
            if (i >= inLength || n > outLength - o) return false;
            std::memset(out + o, in[i++], n);
            o += n;
        }
    }
    return o == outLength;
}

namespace {

size_t repeatLength(const uint8_t* p, size_t left) {
    size_t n = 1;
    while (n < left && n < 128 && p[n] == p[0]) ++n;
    return n;
}

bool threeEqualAt(const uint8_t* row, size_t i, size_t length) {
    return i + 2 < length && row[i] == row[i + 1] && row[i] == row[i + 2];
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
            *o++ = uint8_t(int8_t(1 - int(run)));
            *o++ = row[i];
            i += run;
            continue;
        }
        // A literal run stops where a repeat of three or more begins.
        const size_t first = i;
        const size_t last = std::min(length, first + 128);
        while (i < last && !threeEqualAt(row, i, length)) ++i;
        *o++ = uint8_t(i - first - 1);
        std::memcpy(o, row + first, i - first);
        o += i - first;
    }
    out.resize(size_t(o - out.data()));
}

}  // namespace stampwell::psd
