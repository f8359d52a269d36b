/*
 * Turns one stored layer channel into a sample buffer. It reads the two-byte compression code and
 * checks that the plane size neither overflows nor exceeds the allocation limit or what the
 * payload could expand to. It then decodes raw, PackBits RLE or deflate data (with prediction for
 * code 3) and swaps the samples out of the file's byte order. Every failure goes through the
 * cursor, so it names the file, section and offset.
 */
#include "editor/psd/channel_decoder.h"

#include <cstring>

#include "editor/psd/packbits.h"
#include "editor/psd/samples.h"
#include "editor/psd/zip_codec.h"

namespace stampwell::psd {

namespace {

uint64_t bytesPerSample(int depth) { return depth == 32 ? 4 : depth == 16 ? 2 : 1; }

void decodeRle(ByteCursor& c, const ChannelGeometry& g, uint64_t rowBytes, uint8_t* out) {
    // PSB row counts are 4 bytes each and PSD ones 2 bytes. The whole table comes before the
    // packed rows, so a PSD channel of height 3 starts with a 6-byte table.
    const uint64_t countWidth = g.psb ? 4 : 2;
    const uint8_t* table = c.take(g.height * countWidth, "RLE row byte counts");
    for (uint64_t y = 0; y < g.height; ++y) {
        uint64_t n = countWidth == 4 ? loadU32(table + y * 4) : loadU16(table + y * 2);
        uint64_t rowStart = c.pos();
        const uint8_t* row = c.take(n, "RLE row");
        // Each row must unpack to exactly rowBytes, and a bad row fails at that row's own offset.
        if (!unpackBitsRow(row, n, out + y * rowBytes, rowBytes))
            c.failAt(rowStart,
                     "RLE row " + std::to_string(y) + " does not decode to " + std::to_string(rowBytes) + " bytes");
    }
}

}  // namespace

std::vector<uint8_t> decodeLayerChannel(ByteCursor c, const ChannelGeometry& g) {
    uint64_t start = c.pos();
    const uint64_t rowBytes = g.width * bytesPerSample(g.depth);
    // Detects overflow by dividing back: if width * bytes had wrapped, the quotient would differ
    // from the sample size.
    if (g.width != 0 && rowBytes / g.width != bytesPerSample(g.depth)) c.fail("channel too wide");
    if (g.height != 0 && rowBytes * g.height / g.height != rowBytes) c.fail("channel too large");
    const uint64_t total = rowBytes * g.height;
    if (total > g.maxAllocation) c.fail("channel of " + std::to_string(total) + " bytes exceeds the allocation limit");
    std::vector<uint8_t> out;
    if (c.remaining() == 0) {
        out.assign(total, 0);  // a channel with no data at all, not even a compression code
        return out;
    }
    uint16_t code = c.u16("compression");
    // An unknown code fails even for an empty plane, because this check comes before the size
    // shortcut below.
    if (code > 3) c.failAt(start, "unknown compression " + std::to_string(code));
    if (total == 0) return out;
    uint64_t payload = c.remaining();
    switch (code) {
    case 0:
        if (payload < total) c.failAt(start, "raw channel holds fewer bytes than its size");
        {
            const uint8_t* raw = c.take(total, "raw channel");
            out.assign(raw, raw + total);
            break;
        }
    case 1:
        // PackBits turns at most 2 input bytes into a 128-byte run, so no payload expands beyond
        // 64 times its size. For example, 100 payload bytes cannot fill a 6401-byte plane.
        if (total > payload * 64) c.failAt(start, "RLE channel cannot expand to its size");
        out.resize(total);
        decodeRle(c, g, rowBytes, out.data());
        break;
    case 2:
    case 3:
        if (total > deflateExpansionBound(payload)) c.failAt(start, "ZIP channel cannot expand to its size");
        out.resize(total);
        if (!inflateExact(c.take(payload, "ZIP data"), payload, out.data(), total))
            c.failAt(start, "ZIP data is damaged or does not inflate to " + std::to_string(total) + " bytes");
        // Prediction is undone right after inflating, while the samples are still in stored order
        // and before the byte swap below.
        if (code == 3) undoPrediction(out.data(), g.width, g.height, g.depth);
        break;
    default: c.failAt(start, "unknown compression " + std::to_string(code));
    }
    // Converts the samples from the file's big-endian order to native order, as the header's
    // contract requires.
    swapSamples(out.data(), out.size(), static_cast<int>(bytesPerSample(g.depth)));
    return out;
}

}  // namespace stampwell::psd
