/*
 * Locates the merged image data that follows the layer section. It reads the compression code and
 * the row size, then, for raw and RLE data, records where each channel's data begins and checks
 * that the data fits in the file; other compression codes get no channel offsets here.
 */
#include "editor/psd/byte_cursor.h"
#include "editor/psd/document_data.h"

namespace stampwell::psd {

namespace {

void layOutRaw(DocumentData& d, ByteCursor& c) {
    // Raw planes lie one after another, channel by channel.
    uint64_t plane = d.merged.rowBytes * d.height;
    if (plane * d.channels > c.remaining())
        c.fail("raw merged image needs " + std::to_string(plane * d.channels) + " bytes, only " +
               std::to_string(c.remaining()) + " remain");
    for (uint16_t ch = 0; ch < d.channels; ++ch) d.merged.channelDataOffsets.push_back(c.pos() + ch * plane);
}

void layOutRle(DocumentData& d, ByteCursor& c) {
    // Row byte counts are 2 bytes wide in PSD and 4 in PSB, one for each row of every channel.
    const uint64_t countWidth = d.version == 2 ? 4 : 2;
    const uint64_t rows = static_cast<uint64_t>(d.channels) * d.height;
    d.merged.rowTableOffset = c.pos();
    const uint8_t* table = c.take(rows * countWidth, "RLE row byte counts");
    uint64_t position = c.pos();
    uint64_t available = c.remaining();
    uint64_t total = 0;
    for (uint64_t r = 0; r < rows; ++r) {
        // The table lists all rows of channel 0, then those of channel 1 and so on, so with height
        // 3, rows 0 and 3 start channels 0 and 1.
        if (r % d.height == 0) d.merged.channelDataOffsets.push_back(position + total);
        total += countWidth == 4 ? loadU32(table + r * 4) : loadU16(table + r * 2);
    }
    if (total > available)
        c.fail("RLE rows need " + std::to_string(total) + " bytes, only " + std::to_string(available) + " remain");
}

}  // namespace

void readMergedImageLayout(DocumentData& d) {
    ByteCursor c(d.file->data(), d.layerSectionEnd, d.file->size(), d.path, "image data");
    d.merged.offset = c.pos();
    uint16_t compression = c.u16("compression");
    if (compression > 3) c.failAt(d.merged.offset, "unknown compression " + std::to_string(compression));
    d.merged.compression = Compression(compression);
    d.merged.rowBytes =
        d.depth == 1 ? (static_cast<uint64_t>(d.width) + 7) / 8 : static_cast<uint64_t>(d.width) * d.bytesPerSample();
    if (d.merged.compression == Compression::Raw) layOutRaw(d, c);
    if (d.merged.compression == Compression::Rle) layOutRle(d, c);
}

}  // namespace stampwell::psd
