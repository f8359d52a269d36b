/*
 * Random access to rows of the merged image as the file stores them, for raw, RLE and ZIP data.
 * Raw rows are copied from their computed offset. RLE rows are found by adding up the per-row byte
 * counts in the row table. ZIP rows come from inflating the single stream from its start each
 * time. storedRleRow is also used by the merged writer to find where covered rows begin.
 */
#include "editor/psd/merged_decoder.h"

#include <cstring>

#include "editor/psd/byte_cursor.h"
#include "editor/psd/packbits.h"
#include "editor/psd/zip_codec.h"
#include "editor/psd/zip_stream.h"

namespace stampwell::psd {

namespace {

// The row table holds one count for each row of every channel, channel after channel. The index is
// channel * height + row, and each entry is 4 bytes in version 2 and 2 otherwise.
uint64_t rleCount(const DocumentData& d, uint64_t index) {
    const uint8_t* table = d.file->data() + d.merged.rowTableOffset;
    return d.version == 2 ? loadU32(table + index * 4) : loadU16(table + index * 2);
}

// ZIP merged images are one stream over every channel: inflate row by row up to the band, so
// memory stays at one row whatever the image size.
void readZipRows(const DocumentData& d, uint16_t channel, uint32_t first, uint32_t count, uint8_t* out) {
    // Skips the two-byte compression field that precedes the stream.
    const uint64_t start = d.merged.offset + 2;
    const uint64_t rowBytes = d.merged.rowBytes;
    const bool predicted = d.merged.compression == Compression::ZipPrediction;
    if (predicted && d.depth == 1)
        throw Error(d.path, "image data", d.merged.offset, "prediction is not defined for 1-bit images");
    RowInflater rows(d.file->data() + start, d.file->size() - start);
    std::vector<uint8_t> skipped(rowBytes);
    // Rows are numbered across all channels, so every row before the band is inflated into scratch
    // and discarded. For height 100, channel 2 and first 10, that means 210 rows are skipped
    // before the first kept one.
    const uint64_t target = static_cast<uint64_t>(channel) * d.height + first;
    for (uint64_t r = 0; r < target + count; ++r) {
        uint8_t* row = r < target ? skipped.data() : out + (r - target) * rowBytes;
        if (!rows.next(row, rowBytes))
            throw Error(d.path, "image data", start,
                        "ZIP merged image is damaged or ends before row " + std::to_string(r));
        // Prediction is undone only on kept rows, one row at a time, so skipped rows need none.
        if (predicted && r >= target) undoPrediction(row, d.width, 1, d.depth);
    }
}

}  // namespace

StoredRow storedRleRow(const DocumentData& d, uint16_t channel, uint32_t row) {
    uint64_t offset = d.merged.channelDataOffsets[channel];
    uint64_t base = static_cast<uint64_t>(channel) * d.height;
    // The cost grows with row: each earlier row's count is added to the channel's data offset.
    for (uint32_t r = 0; r < row; ++r) offset += rleCount(d, base + r);
    return {offset, rleCount(d, base + row)};
}

void readMergedRowsStored(const DocumentData& d, uint16_t channel, uint32_t first, uint32_t count, uint8_t* out) {
    const uint64_t rowBytes = d.merged.rowBytes;
    switch (d.merged.compression) {
    case Compression::Raw:
        // Raw rows have a fixed size, so the whole band is one contiguous copy from the channel's
        // data.
        std::memcpy(out, d.file->data() + d.merged.channelDataOffsets[channel] + first * rowBytes, count * rowBytes);
        return;
    case Compression::Rle: {
        // Only the first row is located through the table walk; each later row begins where the
        // previous one ended.
        StoredRow row = storedRleRow(d, channel, first);
        for (uint32_t r = 0; r < count; ++r) {
            if (r > 0)
                row = {row.offset + row.length, rleCount(d, static_cast<uint64_t>(channel) * d.height + first + r)};
            // A row that does not decode to exactly rowBytes fails, naming the row and the
            // channel.
            if (!unpackBitsRow(d.file->data() + row.offset, row.length, out + r * rowBytes, rowBytes))
                throw Error(d.path, "image data", row.offset,
                            "RLE row " + std::to_string(first + r) + " of channel " + std::to_string(channel) +
                                " does not decode to " + std::to_string(rowBytes) + " bytes");
        }
        return;
    }
    default: readZipRows(d, channel, first, count, out);
    }
}

}  // namespace stampwell::psd
