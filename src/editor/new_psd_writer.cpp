/*
 * Writes a new PSD or PSB file byte by byte in big-endian order: the header, the image resources
 * (resolution, an optional ICC profile and the active layer), the layer and mask section, and then
 * the merged image. The layer tree is flattened into records bottom first. LayerWriter fills two
 * buffers in step, the records and the channel data they describe, and these are appended in that
 * order because the file keeps all records ahead of all channel data. The psb flag switches length
 * fields to 8 bytes and PackBits row counts to 4 bytes. Everything is built in memory and written
 * to the stream once.
 */
#include "editor/new_psd_writer.h"

#include "editor/editor_error.h"

#include <bit>
#include <cstring>
#include <optional>
#include <string>

namespace stampwell::editor {

namespace {

using Bytes = std::vector<std::uint8_t>;

void put8(Bytes& b, std::uint8_t v) { b.push_back(v); }
// High byte first: 0x1234 is written as 12 34.
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v >> 16));
    put16(b, static_cast<std::uint16_t>(v));
}
void put64(Bytes& b, std::uint64_t v) {
    put32(b, static_cast<std::uint32_t>(v >> 32));
    put32(b, static_cast<std::uint32_t>(v));
}
// PSB length fields are 8 bytes, PSD ones are 4. A PSD length above 0xFFFFFFFF throws instead of
// being truncated.
void putLength(Bytes& b, std::uint64_t v, bool wide) {
    if (wide) {
        put64(b, v);
    } else {
        if (v > 0xFFFFFFFFu) throw editorError("the document is too large for PSD; save it as PSB");
        put32(b, static_cast<std::uint32_t>(v));
    }
}
// Exactly four characters are copied and no terminator is written.
void putKey(Bytes& b, const char* key) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(key[i]));
}
void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// Pads relative to `from`: 5 bytes measured from 0 with multiple 4 gain 3 zeros.
void padTo(Bytes& b, std::size_t from, std::size_t multiple) {
    while ((b.size() - from) % multiple != 0) b.push_back(0);
}

// Big-endian samples of one plane.
Bytes bigEndianPlane(const Raster& raster, int plane) {
    // Works on a copy of the plane. On little-endian hosts each sample's bytes are reversed: pairs
    // for 16-bit, four bytes for 32-bit, and nothing for 8-bit.
    Bytes bytes = raster.plane(plane);
    if constexpr (std::endian::native == std::endian::little) {
        const std::size_t step = raster.bytesPerSample();
        for (std::size_t i = 0; step > 1 && i + step <= bytes.size(); i += step) {
            for (std::size_t k = 0; k < step / 2; ++k) std::swap(bytes[i + k], bytes[i + step - 1 - k]);
        }
    }
    return bytes;
}

// One channel as compression code + row counts + PackBits rows, or raw for 32-bit samples (which
// PackBits barely shrinks).
struct EncodedPlane {
    // 0 means raw and 1 means PackBits. rowCounts stays empty for raw data.
    std::uint16_t compression = 0;
    Bytes rowCounts;
    Bytes data;
};

EncodedPlane encodePlane(const Raster& raster, int plane, bool psb) {
    EncodedPlane out;
    const Bytes bytes = bigEndianPlane(raster, plane);
    // 32-bit and empty planes are stored raw without row counts.
    if (raster.depth() == 32 || raster.empty()) {
        out.data = bytes;
        return out;
    }
    out.compression = 1;
    const std::size_t rowBytes = static_cast<std::size_t>(raster.width()) * raster.bytesPerSample();
    for (int y = 0; y < raster.height(); ++y) {
        const Bytes row = packBitsRow(bytes.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
        // Each row's packed length is 4 bytes in PSB and 2 in PSD, one per row, all ahead of the
        // data.
        if (psb) put32(out.rowCounts, static_cast<std::uint32_t>(row.size()));
        else put16(out.rowCounts, static_cast<std::uint16_t>(row.size()));
        append(out.data, row);
    }
    return out;
}

// Decodes UTF-8 by its lead byte and emits UTF-16 units, with a 4-byte count of units (not bytes)
// in front. U+1F600 becomes 0xF600 after subtracting 0x10000, giving the pair D83D DE00.
Bytes unicodeName(const std::string& utf8) {
    std::u16string units;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = c;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // Keeps the lead byte's payload bits: 0x1F for two-byte, 0x0F for three-byte and 0x07 for
        // four-byte sequences.
        if (extra) cp = c & (0x3F >> extra);
        // A sequence cut off by the end of the string uses only the bytes that are present.
        for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(extra) + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    Bytes b;
    put32(b, static_cast<std::uint32_t>(units.size()));
    for (char16_t u : units) put16(b, u);
    return b;
}

// Signature, key, the data's length rounded up to 4, and then the padded data.
Bytes additionalBlock(const char* key, const Bytes& data) {
    Bytes b;
    putKey(b, "8BIM");
    putKey(b, key);
    Bytes padded = data;
    padTo(padded, 0, 4);
    put32(b, static_cast<std::uint32_t>(padded.size()));
    append(b, padded);
    return b;
}

// Pascal name as the legacy field holds it: at most 255 bytes, the record padded to 4.
Bytes pascalName(const std::string& name) {
    Bytes b;
    const std::size_t length = std::min<std::size_t>(name.size(), 255);
    put8(b, static_cast<std::uint8_t>(length));
    b.insert(b.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length));
    // The padding includes the length byte: "Logo" takes 1 + 4 = 5 bytes and is padded to 8.
    padTo(b, 0, 4);
    return b;
}

enum class RecordKind { Pixel, GroupOpen, GroupClosed, GroupEnd };

struct Record {
    RecordKind kind;
    const LayerNode* node;
};

// Records run bottom first: each group's divider sits below its content and its folder record
// above it. layerSection and targetRecordIndex both rely on this one order.
void collectRecords(const LayerNode& group, std::vector<Record>& out) {
    for (auto it = group.children.rbegin(); it != group.children.rend(); ++it) {
        const LayerNode& node = **it;
        if (!node.inMemory()) throw editorError("a layer still lives in its original file and cannot be written anew");
        if (node.isGroup) {
            out.push_back({RecordKind::GroupEnd, &node});
            collectRecords(node, out);
            out.push_back({RecordKind::GroupOpen, &node});
        } else {
            out.push_back({RecordKind::Pixel, &node});
        }
    }
}

struct LayerWriter {
    const NewPsdDocument& doc;
    int colours;
    Bytes records;
    Bytes channelData;

    void add(const Record& record) {
        const LayerNode& node = *record.node;
        // Group records and empty layers get zero bounds and channels that hold only a raw
        // compression code.
        const bool pixel = record.kind == RecordKind::Pixel && !node.pixels.empty();
        const int width = pixel ? node.pixels.width() : 0;
        const int height = pixel ? node.pixels.height() : 0;
        const int top = pixel ? node.top : 0, left = pixel ? node.left : 0;
        // A negative offset keeps its two's-complement bits, so a layer hanging off the top or
        // left edge is stored as a signed value.
        put32(records, static_cast<std::uint32_t>(top));
        put32(records, static_cast<std::uint32_t>(left));
        put32(records, static_cast<std::uint32_t>(top + height));
        put32(records, static_cast<std::uint32_t>(left + width));
        // Colour channels plus transparency.
        put16(records, static_cast<std::uint16_t>(colours + 1));
        for (int c = -1; c < colours; ++c) {
            const int plane = c < 0 ? colours : c;
            Bytes data;
            if (pixel) {
                EncodedPlane encoded = encodePlane(node.pixels, plane, doc.psb);
                put16(data, encoded.compression);
                append(data, encoded.rowCounts);
                append(data, encoded.data);
            } else {
                put16(data, 0);
            }
            // Id -1 (transparency) is written as 0xFFFF.
            put16(records, static_cast<std::uint16_t>(static_cast<std::int16_t>(c)));
            // The length includes the 2-byte compression code written into data.
            putLength(records, data.size(), doc.psb);
            append(channelData, data);
        }
        putKey(records, "8BIM");
        // Pixel layers use normal blending; group records use pass-through.
        putKey(records, record.kind == RecordKind::Pixel ? "norm" : "pass");
        put8(records, static_cast<std::uint8_t>(node.opacity * 255.0f + 0.5f));
        put8(records, 0);  // not clipped
        std::uint8_t flags = node.visible ? 0 : 0x02;
        if (record.kind != RecordKind::Pixel) flags |= 0x18;  // marks the record as a group divider
        put8(records, flags);
        put8(records, 0);
        Bytes extra;
        put32(extra, 0);  // no layer mask
        put32(extra, 0);  // no blending ranges
        // The divider record carries a fixed name in both the Pascal and the Unicode field.
        const std::string name = record.kind == RecordKind::GroupEnd ? "</Layer group>" : node.name;
        append(extra, pascalName(name));
        append(extra, additionalBlock("luni", unicodeName(name)));
        if (record.kind != RecordKind::Pixel) {
            Bytes section;
            // Type 3 marks a divider. Type 1 marks an open folder, which also carries the
            // pass-through blend key.
            put32(section, record.kind == RecordKind::GroupEnd ? 3u : 1u);
            if (record.kind != RecordKind::GroupEnd) {
                putKey(section, "8BIM");
                putKey(section, "pass");
            }
            append(extra, additionalBlock("lsct", section));
        }
        // Fill is written only when it is below full.
        if (node.fill < 1.0f) {
            Bytes fill{static_cast<std::uint8_t>(node.fill * 255.0f + 0.5f)};
            append(extra, additionalBlock("iOpa", fill));
        }
        put32(records, static_cast<std::uint32_t>(extra.size()));
        append(records, extra);
    }
};

// An empty tree still writes both length fields, with zero-length layer info, followed by the
// empty global mask length.
Bytes layerSection(const NewPsdDocument& doc) {
    std::vector<Record> list;
    if (doc.root) collectRecords(*doc.root, list);
    Bytes layerInfo;
    if (!list.empty()) {
        LayerWriter writer{doc, colourChannelCount(doc.mode), {}, {}};
        for (const Record& r : list) writer.add(r);
        // A negative count says the merged picture's first extra channel is its transparency.
        put16(layerInfo, static_cast<std::uint16_t>(-static_cast<std::int16_t>(list.size())));
        append(layerInfo, writer.records);
        append(layerInfo, writer.channelData);
        // The layer info is padded to an even length before its length is written.
        padTo(layerInfo, 0, 2);
    }
    Bytes section;
    putLength(section, layerInfo.size(), doc.psb);
    append(section, layerInfo);
    put32(section, 0);  // no global layer mask
    Bytes out;
    putLength(out, section.size(), doc.psb);
    append(out, section);
    return out;
}

// The name field is an empty Pascal string padded to two zero bytes. The written length leaves out
// the trailing pad byte.
Bytes resourceBlock(std::uint16_t id, const Bytes& data) {
    Bytes b;
    putKey(b, "8BIM");
    put16(b, id);
    put16(b, 0);  // empty name, padded to even
    put32(b, static_cast<std::uint32_t>(data.size()));
    append(b, data);
    padTo(b, 0, 2);
    return b;
}

// The record a reader should make active, counted from the bottom as the layer state resource wants.
std::optional<std::uint16_t> targetRecordIndex(const NewPsdDocument& doc) {
    if (!doc.target || !doc.root) return std::nullopt;
    std::vector<Record> list;
    collectRecords(*doc.root, list);
    for (std::size_t i = 0; i < list.size() && i <= 0xFFFF; ++i) {
        if (list[i].node == doc.target && list[i].kind != RecordKind::GroupEnd) return static_cast<std::uint16_t>(i);
    }
    return std::nullopt;
}

Bytes imageResources(const NewPsdDocument& doc) {
    Bytes resolution;
    // 16.16 fixed point: 72 ppi becomes 72 * 65536 = 0x00480000. Each value is followed by unit 1
    // (pixels per inch) and display unit 1.
    const auto fixed = static_cast<std::uint32_t>(doc.resolution * 65536.0 + 0.5);
    put32(resolution, fixed);
    put16(resolution, 1);
    put16(resolution, 1);
    put32(resolution, fixed);
    put16(resolution, 1);
    put16(resolution, 1);
    Bytes all = resourceBlock(0x03ED, resolution);
    // The ICC resource is written only when a profile is present.
    if (!doc.iccProfile.empty()) append(all, resourceBlock(0x040F, doc.iccProfile));
    if (const auto target = targetRecordIndex(doc)) {
        Bytes state;
        put16(state, *target);
        append(all, resourceBlock(0x0400, state));
    }
    Bytes out;
    put32(out, static_cast<std::uint32_t>(all.size()));
    append(out, all);
    return out;
}

Bytes mergedImage(const NewPsdDocument& doc, int channels) {
    std::vector<EncodedPlane> planes;
    for (int c = 0; c < channels; ++c) planes.push_back(encodePlane(*doc.merged, c, doc.psb));
    Bytes out;
    // One compression code covers every plane. All planes come from one raster of one depth, so
    // encodePlane chooses the same compression for each; all row counts then precede all data.
    put16(out, planes.front().compression);
    for (const auto& p : planes) append(out, p.rowCounts);
    for (const auto& p : planes) append(out, p.data);
    return out;
}

void checkDocument(const NewPsdDocument& doc) {
    // Sides must be from 1 to 30000 pixels for PSD, or up to 300000 for PSB.
    const int limit = doc.psb ? 300000 : 30000;
    if (doc.width < 1 || doc.height < 1 || doc.width > limit || doc.height > limit)
        throw editorError("the picture size " + std::to_string(doc.width) + "x" + std::to_string(doc.height) +
                          " does not fit a " + (doc.psb ? "PSB" : "PSD") + " document");
    if (doc.depth != 8 && doc.depth != 16 && doc.depth != 32) throw editorError("unsupported bit depth");
    if (!doc.merged || doc.merged->width() != doc.width || doc.merged->height() != doc.height ||
        doc.merged->depth() != doc.depth || doc.merged->planeCount() != colourChannelCount(doc.mode) + 1)
        throw editorError("the merged picture does not match the document");
}

}  // namespace

// PackBits: a run of 2 to 128 equal bytes becomes the header 257 - run followed by the byte;
// otherwise a literal header is the length - 1 followed by the bytes. The row 41 41 41 42 43
// becomes FE 41 01 42 43.
std::vector<std::uint8_t> packBitsRow(const std::uint8_t* row, std::size_t length) {
    Bytes out;
    std::size_t i = 0;
    while (i < length) {
        std::size_t run = 1;
        while (i + run < length && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 2) {
            out.push_back(static_cast<std::uint8_t>(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        std::size_t literal = 1;
        // A literal stops where two equal bytes begin, so they can start the next run. A literal
        // holds at most 128 bytes.
        while (i + literal < length && literal < 128 &&
               !(i + literal + 1 < length && row[i + literal] == row[i + literal + 1]))
            ++literal;
        out.push_back(static_cast<std::uint8_t>(literal - 1));
        out.insert(out.end(), row + i, row + i + literal);
        i += literal;
    }
    return out;
}

void writeNewPsd(std::ostream& stream, const NewPsdDocument& doc) {
    checkDocument(doc);
    // Duotone is written as grayscale, and the channel count follows that mode.
    const ColorMode mode = doc.mode == ColorMode::Duotone ? ColorMode::Grayscale : doc.mode;
    const int channels = colourChannelCount(mode) + 1;
    Bytes head;
    putKey(head, "8BPS");
    // Version 1 is PSD and version 2 is PSB, followed by six reserved zero bytes.
    put16(head, doc.psb ? 2 : 1);
    head.insert(head.end(), 6, 0);
    put16(head, static_cast<std::uint16_t>(channels));
    // Height is written before width.
    put32(head, static_cast<std::uint32_t>(doc.height));
    put32(head, static_cast<std::uint32_t>(doc.width));
    put16(head, static_cast<std::uint16_t>(doc.depth));
    put16(head, static_cast<std::uint16_t>(mode));
    put32(head, 0);  // no colour mode data
    append(head, imageResources(doc));
    append(head, layerSection(doc));
    append(head, mergedImage(doc, channels));
    // The whole file goes out in a single write. Failure is read from the stream state after the
    // flush.
    stream.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    stream.flush();
    if (!stream) throw editorError("the document could not be written");
}

}  // namespace stampwell::editor
