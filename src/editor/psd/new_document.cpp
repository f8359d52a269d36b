/*
 * Serialises a NewDocument built in memory into a complete PSD or PSB stream. writeNewDocument
 * validates the document first, then builds four sections in file order as byte vectors: header,
 * image resources, layer and mask information, and merged image. It then writes them to the
 * stream. The layer section turns each NewRecord into a BuiltLayer with encoded channel data, and
 * writes all records before all channel data. Samples are read through PlaneRef pointers, so the
 * caller's vectors must stay alive for the whole call.
 */
#include "editor/psd/new_document.h"

#include <algorithm>

#include "editor/psd/big_endian.h"
#include "editor/psd/channel_encoder.h"
#include "editor/psd/error.h"
#include "editor/psd/packbits.h"
#include "editor/psd/record_builder.h"
#include "editor/psd/resource_ids.h"
#include "editor/psd/samples.h"

namespace stampwell::psd {

namespace {

using Bytes = std::vector<uint8_t>;

// Maps 8, 16 and 32 bits to 1, 2 and 4 bytes; checkDocument refuses every other depth before this
// is relied on.
int bytesPer(int depth) { return depth / 8; }

[[noreturn]] void refuse(const std::string& section, const std::string& problem) { throw Error({}, section, problem); }

void checkDocument(const NewDocument& doc) {
    // PSB allows sides up to 300000 and PSD up to 30000, so a 40000-pixel-wide document passes
    // only when psb is set.
    const uint32_t limit = doc.psb ? 300000 : 30000;
    if (doc.width < 1 || doc.height < 1 || doc.width > limit || doc.height > limit)
        refuse("file header", "the picture size " + std::to_string(doc.width) + "x" + std::to_string(doc.height) +
                                  " does not fit a " + (doc.psb ? "PSB" : "PSD") + " document");
    if (doc.depth != 8 && doc.depth != 16 && doc.depth != 32) refuse("file header", "unsupported bit depth");
    // Each merged plane must hold exactly width*height*bytes, e.g. 100x50 at 16 bits is 10000
    // bytes; a null samples pointer is refused too, so mergedImage dereferences samples without
    // checking.
    const size_t planeBytes = static_cast<size_t>(doc.width) * doc.height * bytesPer(doc.depth);
    for (const PlaneRef& p : doc.merged)
        if (!p.samples || p.samples->size() != planeBytes)
            refuse("image data", "the merged picture does not match the document");
}

// PSD section lengths take four bytes and PSB lengths eight; a PSD length above 0xFFFFFFFF throws
// rather than wrapping.
void putLength(ByteWriter& w, uint64_t length, bool psb) {
    if (!psb && length > 0xFFFFFFFFu)
        refuse("layer and mask information", "the document is too large for PSD; save it as PSB");
    w.length(length, psb ? 8 : 4);
}

// 32-bit samples stay raw, as PackBits barely shrinks them; the codec's encoder also keeps raw any
// channel that RLE would not make smaller.
Bytes encodedChannel(const NewRecord& record, const PlaneRef& plane, const NewDocument& doc) {
    // An empty record gets only a two-byte zero compression code (raw) and no pixel bytes.
    if (record.bounds.empty()) return {0, 0};
    const Compression compression = doc.depth == 32 ? Compression::Raw : Compression::Rle;
    return encodeLayerChannel(*plane.samples, static_cast<uint64_t>(record.bounds.width()),
                              static_cast<uint64_t>(record.bounds.height()), doc.depth, doc.psb, compression);
}

BuiltLayer builtRecord(const NewRecord& record, const NewDocument& doc) {
    BuiltLayer built;
    built.name = record.kind == LayerKind::GroupEnd ? "</Layer group>" : record.name;
    // Folder and divider records are given empty bounds, so the check below writes their channels
    // as bare codes whatever bounds the record holds.
    built.bounds = record.kind == LayerKind::Pixel ? record.bounds : Rect{};
    built.opacity = record.opacity;
    built.fillOpacity = record.fillOpacity;
    built.nameSource = nullptr;
    // Bit 0x02 marks the record hidden.
    built.flags = record.visible ? 0 : 0x02;
    if (record.kind != LayerKind::Pixel) {
        built.flags |= 0x18;  // marks the record as a group divider
        std::copy_n("pass", 4, built.blendMode);
        // Divider type 3 closes a group, 2 is a closed folder, and 1 is any other folder record.
        built.sectionDivider = record.kind == LayerKind::GroupEnd ? 3 : record.kind == LayerKind::GroupClosed ? 2 : 1;
    }
    for (const PlaneRef& plane : record.channels) {
        built.channelIds.push_back(plane.id);
        Bytes data = built.bounds.empty() ? Bytes{0, 0} : encodedChannel(record, plane, doc);
        built.channelData.push_back({Piece::made(std::move(data))});
    }
    return built;
}

Bytes layerSection(const NewDocument& doc) {
    Bytes layerInfo;
    ByteWriter info(layerInfo);
    if (!doc.records.empty()) {
        std::vector<BuiltLayer> built;
        for (const NewRecord& r : doc.records) built.push_back(builtRecord(r, doc));
        // A negative count says the merged picture's first extra channel is its transparency.
        info.i16(static_cast<int16_t>(-static_cast<int>(doc.records.size())));
        // All records come first, then every channel's data in the same record and channel order;
        // readers pair the data with the records by this order alone.
        for (const BuiltLayer& b : built) info.bytes(buildLayerRecord(b, doc.psb));
        for (const BuiltLayer& b : built)
            for (const auto& channel : b.channelData)
                for (const Piece& p : channel) info.bytes(p.bytes);
        // Pads the layer info to an even length, counted from its start.
        info.padTo(0, 2);
    }
    Bytes section;
    ByteWriter s(section);
    // The layer info gets its own length, then a zero-length global mask, then an outer length
    // wraps both.
    putLength(s, layerInfo.size(), doc.psb);
    s.bytes(layerInfo);
    s.u32(0);  // no global layer mask
    Bytes out;
    ByteWriter w(out);
    putLength(w, section.size(), doc.psb);
    w.bytes(section);
    return out;
}

// Writes the signature, id, an empty name (length byte plus pad, two zero bytes) and the data
// size, then pads from the block start to even length, e.g. 5 data bytes get one zero byte.
void resourceBlock(ByteWriter& w, uint16_t id, const Bytes& data) {
    const size_t start = w.size();
    w.tag("8BIM");
    w.u16(id);
    w.u16(0);  // empty name, padded to even
    w.u32(static_cast<uint32_t>(data.size()));
    w.bytes(data);
    w.padTo(start, 2);
}

Bytes imageResources(const NewDocument& doc) {
    Bytes resolution;
    ByteWriter r(resolution);
    // Stored as 16.16 fixed point, rounded: 72 ppi becomes 72*65536 = 4718592.
    const auto fixed = static_cast<uint32_t>(doc.resolutionPpi * 65536.0 + 0.5);
    // The horizontal and vertical entries are written alike.
    for (int axis = 0; axis < 2; ++axis) {
        r.u32(fixed);
        r.u16(1);  // pixels per inch
        r.u16(1);  // shown in inches
    }
    Bytes all;
    ByteWriter w(all);
    resourceBlock(w, resource_id::ResolutionInfo, resolution);
    if (!doc.iccProfile.empty()) resourceBlock(w, resource_id::IccProfile, doc.iccProfile);
    if (doc.selectedRecord) {
        Bytes state;
        // Holds the selected record's index, counted from the bottom.
        ByteWriter(state).u16(*doc.selectedRecord);
        resourceBlock(w, resource_id::LayerState, state);
    }
    Bytes out;
    ByteWriter o(out);
    // The resources section is prefixed with its total byte length.
    o.u32(static_cast<uint32_t>(all.size()));
    o.bytes(all);
    return out;
}

// All channels share one compression code: PackBits rows (their counts first, channel by channel),
// or raw for 32-bit samples.
Bytes mergedImage(const NewDocument& doc) {
    const size_t rowBytes = static_cast<size_t>(doc.width) * bytesPer(doc.depth);
    const bool rle = doc.depth != 32;
    Bytes counts, data;
    ByteWriter c(counts);
    for (const PlaneRef& plane : doc.merged) {
        // A copy is swapped to big-endian stored order, so the caller's plane stays native.
        Bytes stored = *plane.samples;
        swapSamples(stored.data(), stored.size(), bytesPer(doc.depth));
        if (!rle) {
            data.insert(data.end(), stored.begin(), stored.end());
            continue;
        }
        // Row counts for every row of the first channel come before those of the next, and all
        // counts come before any data; each count is u16 in PSD and u32 in PSB.
        for (uint32_t y = 0; y < doc.height; ++y) {
            const size_t before = data.size();
            packBitsRow(stored.data() + y * rowBytes, rowBytes, data);
            const size_t length = data.size() - before;
            doc.psb ? c.u32(static_cast<uint32_t>(length)) : c.u16(static_cast<uint16_t>(length));
        }
    }
    Bytes out;
    ByteWriter w(out);
    // Compression code 1 means PackBits and 0 means raw.
    w.u16(rle ? 1 : 0);
    w.bytes(counts);
    w.bytes(data);
    return out;
}

Bytes fileHeader(const NewDocument& doc) {
    // Duotone is written as Grayscale, in line with the empty colour mode data section written
    // below.
    const ColorMode mode = doc.mode == ColorMode::Duotone ? ColorMode::Grayscale : doc.mode;
    Bytes out;
    ByteWriter w(out);
    w.tag("8BPS");
    // Version 1 marks PSD and 2 marks PSB; six reserved zero bytes follow, then the channel count,
    // taken from the number of merged planes.
    w.u16(doc.psb ? 2 : 1);
    w.zeros(6);
    w.u16(static_cast<uint16_t>(doc.merged.size()));
    w.u32(doc.height);
    w.u32(doc.width);
    w.u16(doc.depth);
    w.u16(static_cast<uint16_t>(mode));
    w.u32(0);  // no colour mode data
    return out;
}

}  // namespace

void writeNewDocument(std::ostream& stream, const NewDocument& doc) {
    checkDocument(doc);
    // The initializer list builds all four sections before the loop writes anything, so a refusal
    // while building leaves the stream untouched.
    for (const Bytes& part : {fileHeader(doc), imageResources(doc), layerSection(doc), mergedImage(doc)})
        stream.write(reinterpret_cast<const char*>(part.data()), std::streamsize(part.size()));
    stream.flush();
    // Failure is checked only once, after the flush, so part of the document may already be in the
    // stream when this throws.
    if (!stream) refuse("output", "the document could not be written");
}

}  // namespace stampwell::psd
