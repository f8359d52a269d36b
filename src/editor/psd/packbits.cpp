#include "editor/psd/packbits.h"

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

}  // namespace

void packBitsRow(const uint8_t* row, size_t length, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < length) {
        size_t run = repeatLength(row + i, length - i);
        if (run >= 3 || (run == 2 && i + 2 == length)) {
            out.push_back(uint8_t(int8_t(1 - int(run))));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        // A literal run stops where a repeat of three or more begins.
        size_t start = i;
        while (i < length && i - start < 128) {
            if (repeatLength(row + i, length - i) >= 3) break;
            ++i;
        }
        out.push_back(uint8_t(i - start - 1));
        out.insert(out.end(), row + start, row + i);
    }
}

}  // namespace stampwell::psd
