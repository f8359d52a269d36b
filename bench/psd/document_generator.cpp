/*
 * Generates a PSD or PSB file of full-canvas RGBA noise layers for benchmarks. generateDocument
 * assembles the header and a JPEG thumbnail resource in memory, builds the layer records and
 * channel data with layerInfoContent, and wraps them in the layer and mask section, either
 * directly for 8-bit or inside an Lr16 block for 16-bit. It then writes the header, the section
 * and the merged image to the file in that order. Every pixel comes from noisyChannel, whose
 * output depends only on the spec and a seed, so the same spec always gives the same bytes.
 */
#include "document_generator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/psd/big_endian.h"
#include "editor/psd/jpeg_codec.h"
#include "editor/psd/packbits.h"
#include "editor/psd/resource_ids.h"

namespace stampwell::psd::bench {

namespace {

struct Noise {
    uint64_t state;
    uint8_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return uint8_t(state);
    }
};

// One channel as stored: compression code and payload.
std::vector<uint8_t> noisyChannel(const GeneratedDocument& s, uint64_t seed, bool rle) {
    // Bytes per row for one channel, for example 3000 pixels at depth 16 give 6000.
    const uint64_t rowBytes = uint64_t(s.width) * (s.depth / 8);
    Noise noise{seed * 2654435761u + 1};
    std::vector<uint8_t> row(rowBytes);
    // The first two bytes are the channel's big-endian compression code: 0 for raw, 1 for RLE.
    std::vector<uint8_t> out{0, uint8_t(rle ? 1 : 0)};
    if (!rle) {
        out.reserve(2 + rowBytes * s.height);
        for (uint32_t y = 0; y < s.height; ++y)
            for (uint64_t x = 0; x < rowBytes; ++x) out.push_back(noise.next());
        return out;
    }
    // With RLE, a table of per-row encoded sizes follows the code: 2 bytes each in PSD and 4 in
    // PSB. At height 1600 that is 3200 bytes in a PSD. The table is zeroed now and filled in as
    // each row is encoded.
    const uint64_t countWidth = s.psb ? 4 : 2;
    out.resize(2 + s.height * countWidth);
    std::vector<uint8_t> encoded;
    // A 64-byte stretch is noise when (x/64 + y/16) % 3 is below noisyThirds. For example, x=130
    // and y=20 give (2+1)%3=0, which is noise when noisyThirds is 2. The pattern shifts every 16
    // rows.
    for (uint32_t y = 0; y < s.height; ++y) {
        // Mostly flat runs with noisy stretches, like a textured layer.
        for (uint64_t x = 0; x < rowBytes; ++x)
            row[x] = int((x / 64 + y / 16) % 3) < s.noisyThirds ? noise.next() : uint8_t(seed * 40);
        encoded.clear();
        packBitsRow(row.data(), row.size(), encoded);
        // Each row's encoded size goes into its own slot of the table, at offset 2 plus y times
        // the count width.
        s.psb ? storeU32(&out[2 + y * 4], uint32_t(encoded.size()))
              : storeU16(&out[2 + y * 2], uint16_t(encoded.size()));
        out.insert(out.end(), encoded.begin(), encoded.end());
    }
    return out;
}

std::vector<uint8_t> layerInfoContent(const GeneratedDocument& s) {
    // Only 8-bit layers are RLE. 16-bit layers are stored raw.
    const bool rle = s.depth == 8;
    std::vector<std::vector<uint8_t>> channels;
    // All channels are encoded first, because each layer record states its channel lengths and the
    // channel data only follows after every record. Seeds l*4+c+1 differ from the merged image's
    // 1000+c.
    for (int l = 0; l < s.layers; ++l)
        for (int c = 0; c < 4; ++c) channels.push_back(noisyChannel(s, uint64_t(l * 4 + c + 1), rle));
    std::vector<uint8_t> out;
    ByteWriter w(out);
    // A negative layer count marks the first alpha channel as the merged image's transparency.
    w.i16(int16_t(-s.layers));
    for (int l = 0; l < s.layers; ++l) {
        // The bounds are top, left, bottom and right, so every layer covers the whole canvas.
        w.i32(0);
        w.i32(0);
        w.i32(int32_t(s.height));
        w.i32(int32_t(s.width));
        w.u16(4);
        for (int c = 0; c < 4; ++c) {
            // The channel ids are -1 for transparency, then 0, 1 and 2 for red, green and blue.
            w.i16(int16_t(c - 1));
            // The length includes the 2-byte compression code. PSB uses 8-byte fields.
            w.length(channels[size_t(l * 4 + c)].size(), s.psb ? 8 : 4);
        }
        w.tag("8BIM");
        w.tag("norm");
        w.u8(255);
        w.u8(0);
        w.u8(0x08);
        w.u8(0);
        // The extra data is 32 bytes: a 4-byte mask length, a 4-byte blending-ranges length, an
        // 8-byte name (one length byte and seven characters) and a 16-byte lyid block (signature,
        // key, length and value).
        w.u32(4 + 4 + 8 + 16);  // mask, blending ranges, name, lyid block
        w.u32(0);
        w.u32(0);
        w.u8(7);
        w.bytes(reinterpret_cast<const uint8_t*>("Noise 0"), 7);
        // The name's last character becomes '1' plus the layer index, so the names run "Noise 1",
        // "Noise 2" and so on.
        out[out.size() - 1] = uint8_t('1' + l);
        w.tag("8BIM");
        w.tag("lyid");
        w.u32(4);
        w.u32(uint32_t(l + 1));
    }
    // The channel data follows in the same layer-then-channel order as the lengths in the records.
    for (auto& c : channels) w.bytes(c);
    return out;
}

// The merged image has a single compression code for all four planes. With RLE, every plane's
// row-size table comes next, then every plane's rows. Each plane's own 2-byte code is therefore
// stripped, and its table is moved ahead of all the data.
void writeMerged(const GeneratedDocument& s, std::ofstream& file) {
    const bool rle = s.depth == 8;
    std::vector<std::vector<uint8_t>> planes;
    for (int c = 0; c < 4; ++c) planes.push_back(noisyChannel(s, uint64_t(1000 + c), rle));
    std::vector<uint8_t> out{0, uint8_t(rle ? 1 : 0)};
    const uint64_t countWidth = s.psb ? 4 : 2;
    if (rle)
        for (auto& p : planes)
            out.insert(out.end(), p.begin() + 2, p.begin() + 2 + std::ptrdiff_t(s.height * countWidth));
    for (auto& p : planes)
        out.insert(out.end(), p.begin() + 2 + std::ptrdiff_t(rle ? s.height * countWidth : 0), p.end());
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
}

// A 160-pixel-wide grey JPEG thumbnail resource, as Photoshop saves one with every file.
std::vector<uint8_t> thumbnailResource(const GeneratedDocument& s) {
    // The height keeps the canvas's aspect at a width of 160, but is at least 1. For example,
    // 3000x1600 gives 160*1600/3000 = 85.
    const uint32_t w = 160, h = std::max<uint32_t>(1, 160 * s.height / s.width);
    const std::vector<uint8_t> grey(size_t(w) * h * 3, 128);
    JpegWriting writing;
    writing.quality = 75;  // libjpeg's default, as such thumbnails usually are
    std::string whyNot;
    const std::optional<std::vector<uint8_t>> jpeg = writeJpeg(grey.data(), w, h, writing, whyNot);
    if (!jpeg) throw std::runtime_error("thumbnail: " + whyNot);
    std::vector<uint8_t> data;
    ByteWriter d(data);
    // Thumbnail header: format, size, then the row width padded to 4 bytes. For width 160 that is
    // (3840+31)/32*4 = 480. Then come the total size, the JPEG size, the bits per pixel and the
    // plane count.
    d.u32(1);
    d.u32(w);
    d.u32(h);
    d.u32((w * 24 + 31) / 32 * 4);
    d.u32((w * 24 + 31) / 32 * 4 * h);
    d.u32(uint32_t(jpeg->size()));
    d.u16(24);
    d.u16(1);
    d.bytes(*jpeg);
    std::vector<uint8_t> block;
    ByteWriter b(block);
    b.tag("8BIM");
    b.u16(resource_id::Thumbnail);
    // An empty resource name is stored as a zero-length string padded to two bytes.
    b.u16(0);
    b.u32(uint32_t(data.size()));
    b.bytes(data);
    // Resource data is padded to an even length, but the length field keeps the unpadded size.
    if (data.size() & 1) b.u8(0);
    return block;
}

}  // namespace

void generateDocument(const GeneratedDocument& s, const std::filesystem::path& path) {
    std::vector<uint8_t> head;
    ByteWriter w(head);
    w.tag("8BPS");
    // Version 1 is PSD and version 2 is PSB. The six reserved bytes follow.
    w.u16(s.psb ? 2 : 1);
    w.zeros(6);
    // Four channels (RGB plus alpha), matching the four planes writeMerged emits.
    w.u16(4);
    w.u32(s.height);
    w.u32(s.width);
    w.u16(uint16_t(s.depth));
    // Colour mode 3 is RGB.
    w.u16(3);
    w.u32(0);  // colour mode data
    std::vector<uint8_t> resources = thumbnailResource(s);
    w.u32(uint32_t(resources.size()));
    w.bytes(resources);
    std::vector<uint8_t> content = layerInfoContent(s);
    // PSB widens the section and layer-info length fields to 8 bytes.
    const int width = s.psb ? 8 : 4;
    std::vector<uint8_t> section;
    ByteWriter sw(section);
    if (s.depth == 8) {
        // The layer-info length is rounded up to a multiple of 4, for example 1001 to 1004, with
        // the padding written after the content.
        sw.length((content.size() + 3) / 4 * 4, width);
        sw.bytes(content);
        sw.padTo(width, 4);
        // A global layer mask of length zero.
        sw.u32(0);
    } else {
        // For 16-bit, the plain layer info is empty and a zero global mask follows. The layers
        // then live in an Lr16 tagged block.
        sw.length(0, width);
        sw.u32(0);
        sw.tag("8BIM");
        sw.tag("Lr16");
        sw.length(content.size(), width);
        sw.bytes(content);
        while (section.size() % 4) sw.u8(0);
    }
    // The section length can go into the header only now that the section is complete, since
    // nothing has been written to the file yet.
    w.length(section.size(), width);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    file.write(reinterpret_cast<const char*>(section.data()), std::streamsize(section.size()));
    writeMerged(s, file);
}

}  // namespace stampwell::psd::bench
