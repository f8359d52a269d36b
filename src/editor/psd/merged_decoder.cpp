#include "editor/psd/merged_decoder.h"

#include <cstring>

#include "editor/psd/byte_cursor.h"
#include "editor/psd/packbits.h"
#include "editor/psd/zip_codec.h"

namespace stampwell::psd {

namespace {

uint64_t rleCount(const DocumentData& d, uint64_t index) {
    const uint8_t* table = d.file->data() + d.merged.rowTableOffset;
    return d.version == 2 ? loadU32(table + index * 4) : loadU16(table + index * 2);
}

// ZIP merged images are one stream over every channel; only a full inflate reaches a row.
void readZipRows(const DocumentData& d, uint16_t channel, uint32_t first, uint32_t count, uint8_t* out) {
    ByteCursor c(d.file->data(), d.merged.offset + 2, d.file->size(), d.path, "image data");
    uint64_t plane = d.merged.rowBytes * d.height;
    uint64_t total = plane * d.channels;
    if (total > d.limits.maxAllocation) c.fail("merged image exceeds the allocation limit");
    if (total > deflateExpansionBound(c.remaining())) c.fail("ZIP merged image cannot expand to its size");
    std::vector<uint8_t> all(total);
    if (!inflateExact(c.take(c.remaining(), "ZIP data"), c.end() - d.merged.offset - 2, all.data(), total))
        c.fail("ZIP merged image is damaged");
    if (d.merged.compression == Compression::ZipPrediction) {
        if (d.depth == 1) c.fail("prediction is not defined for 1-bit images");
        for (uint16_t ch = 0; ch < d.channels; ++ch)
            undoPrediction(all.data() + ch * plane, d.width, d.height, d.depth);
    }
    std::memcpy(out, all.data() + channel * plane + first * d.merged.rowBytes, count * d.merged.rowBytes);
}

}  // namespace

StoredRow storedRleRow(const DocumentData& d, uint16_t channel, uint32_t row) {
    uint64_t offset = d.merged.channelDataOffsets[channel];
    uint64_t base = uint64_t(channel) * d.height;
    for (uint32_t r = 0; r < row; ++r) offset += rleCount(d, base + r);
    return {offset, rleCount(d, base + row)};
}

void readMergedRowsStored(const DocumentData& d, uint16_t channel, uint32_t first, uint32_t count,
                          uint8_t* out) {
    const uint64_t rowBytes = d.merged.rowBytes;
    switch (d.merged.compression) {
        case Compression::Raw:
            std::memcpy(out, d.file->data() + d.merged.channelDataOffsets[channel] + first * rowBytes,
                        count * rowBytes);
            return;
        case Compression::Rle: {
            StoredRow row = storedRleRow(d, channel, first);
            for (uint32_t r = 0; r < count; ++r) {
                if (r > 0) row = {row.offset + row.length, rleCount(d, uint64_t(channel) * d.height + first + r)};
                if (!unpackBitsRow(d.file->data() + row.offset, row.length, out + r * rowBytes, rowBytes))
                    throw Error(d.path, "image data", row.offset,
                                "RLE row " + std::to_string(first + r) + " of channel " +
                                    std::to_string(channel) + " does not decode to " +
                                    std::to_string(rowBytes) + " bytes");
            }
            return;
        }
        default: readZipRows(d, channel, first, count, out);
    }
}

}  // namespace stampwell::psd
