/*
 * Builds the stored form of one layer channel: a two-byte compression code followed by the
 * payload. The samples are first copied and swapped into the file's byte order. They are then
 * written raw, packed row by row with PackBits behind a row-count table, or deflated after
 * optional prediction. RLE output is kept only when it is shorter than raw and every row fits a
 * PSD row count.
 */
#include "editor/psd/channel_encoder.h"

#include <cstring>

#include "editor/psd/big_endian.h"
#include "editor/psd/packbits.h"
#include "editor/psd/samples.h"
#include "editor/psd/zip_codec.h"

namespace stampwell::psd {

namespace {

int bytesPer(int depth) { return depth == 32 ? 4 : depth == 16 ? 2 : 1; }

std::vector<uint8_t> rawChannel(const uint8_t* stored, uint64_t bytes) {
    std::vector<uint8_t> out(2 + bytes, 0);  // compression code 0, then the samples
    if (bytes) std::memcpy(out.data() + 2, stored, bytes);
    return out;
}

}  // namespace

std::vector<uint8_t> encodeRleChannel(const uint8_t* storedRows, uint64_t width, uint64_t height, int depth, bool psb) {
    const uint64_t rowBytes = width * bytesPer(depth);
    const uint64_t countWidth = psb ? 4 : 2;
    // Holds code 1 followed by a zeroed row-count table that the loop fills in, with the packed
    // rows appended after it.
    std::vector<uint8_t> out(2 + height * countWidth);
    storeU16(out.data(), 1);
    std::vector<uint8_t> row;
    for (uint64_t y = 0; y < height; ++y) {
        row.clear();
        packBitsRow(storedRows + y * rowBytes, rowBytes, row);
        // A PSD row count is 16 bits wide, so an empty result tells the caller to fall back to
        // raw.
        if (!psb && row.size() > 0xFFFF) return {};
        // This pointer is recomputed for each row because the insert below may move the vector's
        // storage.
        uint8_t* count = out.data() + 2 + y * countWidth;
        psb ? storeU32(count, static_cast<uint32_t>(row.size())) : storeU16(count, static_cast<uint16_t>(row.size()));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<uint8_t> encodeLayerChannel(const std::vector<uint8_t>& samples, uint64_t width, uint64_t height, int depth,
                                        bool psb, Compression compression) {
    // An empty plane is stored as compression code 0 with no samples.
    if (width == 0 || height == 0) return {0, 0};
    std::vector<uint8_t> stored(samples);
    swapSamples(stored.data(), stored.size(), bytesPer(depth));
    if (compression == Compression::Raw) return rawChannel(stored.data(), stored.size());
    if (compression == Compression::Rle) {
        std::vector<uint8_t> rle = encodeRleChannel(stored.data(), width, height, depth, psb);
        // Raw costs the samples plus the 2-byte code, so RLE is kept only when it is strictly
        // smaller.
        if (!rle.empty() && rle.size() < stored.size() + 2) return rle;
        return rawChannel(stored.data(), stored.size());
    }
    if (compression == Compression::ZipPrediction) applyPrediction(stored.data(), width, height, depth);
    std::vector<uint8_t> zip = deflateBytes(stored.data(), stored.size());
    // The enum's value becomes the low byte of the code, so it has to equal the file's ZIP code
    // numbers.
    std::vector<uint8_t> out{0, static_cast<uint8_t>(compression)};
    out.insert(out.end(), zip.begin(), zip.end());
    return out;
}

}  // namespace stampwell::psd
