/*
 * Wraps zlib for whole buffers, and applies or undoes the row prediction of ZIP-with-prediction
 * data. inflateExact and deflateBytes each make a single call, with all the input and all the
 * output space at hand. undoPrediction and applyPrediction are inverses that work in place, row by
 * row. For 32-bit rows they also regroup the bytes between planes and floats.
 */
#include "editor/psd/zip_codec.h"

#include <climits>
#include <stdexcept>
#include <zlib.h>

#include "editor/psd/error.h"

namespace stampwell::psd {

bool inflateExact(const uint8_t* in, size_t inLength, uint8_t* out, size_t outLength) {
    // One call is enough: the whole input and the exact output are at hand. Buffers beyond zlib's
    // 32-bit counters are beyond every allocation limit as well.
    if (inLength > UINT_MAX || outLength > UINT_MAX) return false;
    z_stream s{};
    if (inflateInit(&s) != Z_OK) return false;
    s.next_in = const_cast<uint8_t*>(in);
    s.avail_in = uInt(inLength);
    s.next_out = out;
    s.avail_out = uInt(outLength);
    int status = inflate(&s, Z_FINISH);
    // Succeeds only when the stream ends exactly as the output fills: a short stream leaves
    // avail_out above 0, and a longer one never reaches Z_STREAM_END.
    bool exact = status == Z_STREAM_END && s.avail_out == 0;
    inflateEnd(&s);
    return exact;
}

std::vector<uint8_t> deflateBytes(const uint8_t* in, size_t length) {
    if (length > UINT_MAX) throw Error({}, "layer channel", "a layer channel of more than 4 GB cannot be compressed");
    z_stream s{};
    if (deflateInit(&s, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
    // deflateBound makes room for the whole result, so one Z_FINISH call completes.
    std::vector<uint8_t> out(deflateBound(&s, uLong(length)));
    s.next_in = const_cast<uint8_t*>(in);
    s.avail_in = uInt(length);
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    int status = deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    if (status != Z_STREAM_END) throw Error({}, "ZIP data", "compression failed");
    return out;
}

namespace {

void deinterleaveFloatRow(const uint8_t* planes, uint8_t* out, size_t width) {
    for (size_t x = 0; x < width; ++x)
        for (size_t b = 0; b < 4; ++b) out[x * 4 + b] = planes[b * width + x];
}

void interleaveFloatRow(const uint8_t* floats, uint8_t* planes, size_t width) {
    for (size_t x = 0; x < width; ++x)
        for (size_t b = 0; b < 4; ++b) planes[b * width + x] = floats[x * 4 + b];
}

}  // namespace

void undoPrediction(uint8_t* data, size_t width, size_t height, int depth) {
    std::vector<uint8_t> planes(depth == 32 ? width * 4 : 0);
    for (size_t y = 0; y < height; ++y) {
        if (depth == 8) {
            uint8_t* row = data + y * width;
            // A running sum modulo 256: stored 10, 5, 250 becomes 10, 15, 9.
            for (size_t x = 1; x < width; ++x) row[x] = static_cast<uint8_t>(row[x] + row[x - 1]);
        } else if (depth == 16) {
            uint8_t* row = data + y * width * 2;
            for (size_t x = 1; x < width; ++x) {
                // 16-bit samples are summed as big-endian values, modulo 65536.
                uint16_t v =
                    static_cast<uint16_t>((row[2 * x] << 8 | row[2 * x + 1]) + (row[2 * x - 2] << 8 | row[2 * x - 1]));
                row[2 * x] = static_cast<uint8_t>(v >> 8);
                row[2 * x + 1] = static_cast<uint8_t>(v);
            }
        } else {
            uint8_t* row = data + y * width * 4;
            // 32-bit rows are summed byte by byte over the whole row; then the bytes, still
            // grouped by plane, are put back four to a float.
            for (size_t x = 1; x < width * 4; ++x) row[x] = static_cast<uint8_t>(row[x] + row[x - 1]);
            std::copy(row, row + width * 4, planes.begin());
            deinterleaveFloatRow(planes.data(), row, width);
        }
    }
}

void applyPrediction(uint8_t* data, size_t width, size_t height, int depth) {
    std::vector<uint8_t> planes(depth == 32 ? width * 4 : 0);
    for (size_t y = 0; y < height; ++y) {
        if (depth == 8) {
            uint8_t* row = data + y * width;
            // Going from right to left leaves row[x - 1] unchanged when row[x] uses it.
            for (size_t x = width; x-- > 1;) row[x] = static_cast<uint8_t>(row[x] - row[x - 1]);
        } else if (depth == 16) {
            uint8_t* row = data + y * width * 2;
            for (size_t x = width; x-- > 1;) {
                uint16_t v =
                    static_cast<uint16_t>((row[2 * x] << 8 | row[2 * x + 1]) - (row[2 * x - 2] << 8 | row[2 * x - 1]));
                row[2 * x] = static_cast<uint8_t>(v >> 8);
                row[2 * x + 1] = static_cast<uint8_t>(v);
            }
        } else {
            uint8_t* row = data + y * width * 4;
            // The reverse order of undoPrediction: the bytes are grouped into planes first and
            // differenced after.
            interleaveFloatRow(row, planes.data(), width);
            std::copy(planes.begin(), planes.end(), row);
            for (size_t x = width * 4; x-- > 1;) row[x] = static_cast<uint8_t>(row[x] - row[x - 1]);
        }
    }
}

}  // namespace stampwell::psd
