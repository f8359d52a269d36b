/*
 * Parses the layer and mask information section. It reads the section length, then the layer info,
 * whose container holds the layer records followed by their channel data, then the global mask
 * info, and then the global tagged blocks, one of which may hold the layer container instead.
 * Records fill d.layers and d.recordSpans side by side, and channel data is located by offset, not
 * decoded. Each part is read through a sub cursor of its stated length, so the outer cursor moves
 * to the part's end whatever the inner parse consumed.
 */
#include <cstdlib>
#include <cstring>

#include "editor/psd/block_keys.h"
#include "editor/psd/byte_cursor.h"
#include "editor/psd/document_data.h"
#include "editor/psd/text_encoding.h"

namespace stampwell::psd {

namespace {

// 16 bytes of bounds, 2 of channel count, 8 of blend signature and key, 4 of opacity, clipping,
// flags and filler, and 4 of extra data length: the smallest possible record, one with no
// channels.
constexpr uint64_t minimumRecordBytes = 34;

void readMaskData(ByteCursor& extra, LayerInfo& layer, LayerRecordSpan& span) {
    uint32_t length = extra.u32("layer mask data length");
    // The sub cursor moves extra past the whole mask block even when its contents are only partly
    // read.
    ByteCursor mask = extra.sub(length, "layer mask data", "layer mask data");
    // Below 18 bytes there is no room for 16 bytes of bounds plus the default colour and flags, so
    // the layer gets no mask.
    if (length < 18) return;
    layer.maskBounds.top = mask.i32("mask top");
    layer.maskBounds.left = mask.i32("mask left");
    layer.maskBounds.bottom = mask.i32("mask bottom");
    layer.maskBounds.right = mask.i32("mask right");
    layer.maskDefaultColor = mask.u8("mask default colour");
    layer.hasPixelMask = true;
    mask.skip(1, "mask flags");
    // The real mask bounds follow only when 18 more bytes remain: 2 of flags and colour, then 16
    // of bounds.
    if (mask.remaining() < 18) return;
    mask.skip(2, "real mask flags and default colour");
    span.realMaskBounds.top = mask.i32("real mask top");
    span.realMaskBounds.left = mask.i32("real mask left");
    span.realMaskBounds.bottom = mask.i32("real mask bottom");
    span.realMaskBounds.right = mask.i32("real mask right");
}

// Skips the Pascal name, coping with writers that do not pad it to 4 as they should.
void readPascalName(ByteCursor& extra, const uint8_t* file, LayerInfo& layer) {
    uint8_t length = extra.u8("layer name length");
    const uint8_t* text = extra.take(length, "layer name");
    layer.name = legacyNameToUtf8(text, length);
    // The padding counts the length byte: a 5-byte name takes 6 bytes, so 2 more pad it to 8.
    uint64_t pad = (4 - (static_cast<uint64_t>(length) + 1) % 4) % 4;
    // The pad is skipped when it reaches the end of extra, leaves fewer than 4 bytes after it, or
    // is followed by a block signature; otherwise the name is taken as unpadded and the following
    // bytes are left to readRecordBlocks.
    if (pad <= extra.remaining() &&
        (pad == extra.remaining() || extra.remaining() - pad < 4 || isBlockSignature(file + extra.pos() + pad))) {
        extra.skip(pad, "layer name padding");
    }
}

std::string readUnicodeName(ByteCursor& block) {
    uint32_t units = block.u32("Unicode name length");
    // Doubling in 64 bits cannot overflow for any u32 count.
    if (static_cast<uint64_t>(units) * 2 > block.remaining()) block.fail("Unicode name longer than its block");
    const uint8_t* text = block.take(static_cast<uint64_t>(units) * 2, "Unicode name");
    while (units > 0 && text[2 * units - 2] == 0 && text[2 * units - 1] == 0) --units;
    return utf16beToUtf8(text, units);
}

// block is a copy, so reading it never moves the caller's cursor; later blocks overwrite what
// earlier ones set, and a section type outside 1 to 3 leaves kind unchanged.
void interpretRecordBlock(const char* key, ByteCursor block, LayerInfo& layer) {
    if (std::memcmp(key, "luni", 4) == 0) {
        layer.name = readUnicodeName(block);
    } else if (std::memcmp(key, "lyid", 4) == 0) {
        if (block.remaining() >= 4) layer.layerId = block.u32("layer id");
    } else if (std::memcmp(key, "lsct", 4) == 0 || std::memcmp(key, "lsdk", 4) == 0) {
        if (block.remaining() < 4) return;
        uint32_t type = block.u32("section type");
        if (type == 1) layer.kind = LayerKind::GroupOpen;
        if (type == 2) layer.kind = LayerKind::GroupClosed;
        if (type == 3) layer.kind = LayerKind::GroupEnd;
    } else if (std::memcmp(key, "iOpa", 4) == 0) {
        if (block.remaining() >= 1) layer.fillOpacity = block.u8("fill opacity");
    } else if (isEffectsKey(key)) {
        layer.hasEffects = true;
    } else if (isAdjustmentOrFillKey(key)) {
        layer.isAdjustmentOrFill = true;
    }
}

void readRecordBlocks(DocumentData& d, ByteCursor& extra, LayerInfo& layer) {
    const uint8_t* file = d.file->data();
    // A block needs at least a signature, a key and a 4-byte length; fewer trailing bytes are left
    // unread.
    while (extra.remaining() >= 12) {
        if (!isBlockSignature(file + extra.pos())) {
            // Tolerate the stray zero bytes some writers leave after an unpadded block.
            if (file[extra.pos()] != 0) extra.fail("additional layer information has no 8BIM signature");
            extra.skip(1, "padding");
            continue;
        }
        extra.skip(4, "signature");
        const char* key = reinterpret_cast<const char*>(extra.take(4, "key"));
        // In PSB some keys have 8-byte lengths; hasWideLengthInPsb decides which.
        int width = d.version == 2 && hasWideLengthInPsb(key) ? 8 : 4;
        uint64_t length = extra.length(width, "block length");
        ByteCursor block = extra.sub(length, "block data", "layer block '" + std::string(key, 4) + "'");
        interpretRecordBlock(key, block, layer);
    }
}

LayerInfo readRecord(DocumentData& d, ByteCursor& c, LayerRecordSpan& span) {
    LayerInfo layer;
    span.offset = c.pos();
    layer.bounds.top = c.i32("top");
    layer.bounds.left = c.i32("left");
    layer.bounds.bottom = c.i32("bottom");
    layer.bounds.right = c.i32("right");
    if (layer.bounds.bottom < layer.bounds.top || layer.bounds.right < layer.bounds.left)
        c.failAt(span.offset, "layer bounds are inverted");
    uint16_t channels = c.u16("channel count");
    // Checked before the loop, so a bad count fails before any channel entry is read.
    if (channels > d.limits.maxChannels + 2) c.fail("layer has " + std::to_string(channels) + " channels");
    for (uint16_t i = 0; i < channels; ++i) {
        ChannelInfo ch;
        ch.id = c.i16("channel id");
        ch.length = c.length(d.lengthWidth(), "channel data length");
        // Any non-negative id passes, and negative ids pass down to -3.
        if (ch.id < -3) c.fail("unknown channel id " + std::to_string(ch.id));
        // Channel data begins with a 2-byte compression code, so a length of 1 cannot be valid; a
        // length of 0 is allowed.
        if (ch.length == 1) c.fail("channel data length 1 cannot hold a compression code");
        layer.channels.push_back(ch);
    }
    if (!isBlockSignature(c.take(4, "blend signature"))) c.fail("blend mode signature is not 8BIM");
    std::memcpy(layer.blendMode.data(), c.take(4, "blend mode"), 4);
    layer.opacity = c.u8("opacity");
    layer.clipped = c.u8("clipping") != 0;
    layer.flags = c.u8("flags");
    // Flag bit 0x02 set means the layer is hidden.
    layer.visible = (layer.flags & 0x02) == 0;
    c.skip(1, "filler");
    uint32_t extraLength = c.u32("extra data length");
    // c moves past all extraLength bytes, whatever the parsers below consume.
    ByteCursor extra = c.sub(extraLength, "extra data", c.section());
    readMaskData(extra, layer, span);
    extra.skip(extra.u32("blending ranges length"), "blending ranges");
    readPascalName(extra, d.file->data(), layer);
    readRecordBlocks(d, extra, layer);
    // Mask data alone may describe a vector mask; a pixel mask is one with its own channel.
    bool maskChannel = false;
    for (const auto& ch : layer.channels) maskChannel |= ch.id == -2;
    // The hasPixelMask set by readMaskData survives only when a channel with id -2 exists.
    layer.hasPixelMask = layer.hasPixelMask && maskChannel;
    span.end = c.pos();
    return layer;
}

void checkChannelLengthsFit(const std::vector<LayerInfo>& layers, ByteCursor& c) {
    uint64_t total = 0;
    for (const auto& layer : layers)
        for (const auto& ch : layer.channels) {
            // Comparing ch.length alone first keeps total + ch.length from overflowing, since
            // total never exceeds remaining.
            if (ch.length > c.remaining() || total + ch.length > c.remaining())
                c.fail("channel data lengths add up to more than the layer information holds");
            total += ch.length;
        }
}

void readChannelOffsets(DocumentData& d, ByteCursor& c) {
    checkChannelLengthsFit(d.layers, c);
    for (size_t i = 0; i < d.layers.size(); ++i)
        for (const auto& ch : d.layers[i].channels) {
            // Channel data follows all the records in the same layer and channel order, so offsets
            // are assigned during this walk.
            d.recordSpans[i].channelOffsets.push_back(c.pos());
            c.skip(ch.length, "channel data");
        }
}

// Layers run bottom to top, so a group's closing divider comes before its folder record: each
// divider deepens the nesting and each folder record closes one level. Three dividers before any
// folder give depth 3, and a folder record at depth 0 is ignored.
void checkGroupNesting(DocumentData& d, ByteCursor& c) {
    uint32_t depth = 0;
    for (const auto& layer : d.layers) {
        if (layer.kind == LayerKind::GroupEnd && ++depth > d.limits.maxGroupDepth)
            c.fail("groups nested deeper than " + std::to_string(d.limits.maxGroupDepth));
        if ((layer.kind == LayerKind::GroupOpen || layer.kind == LayerKind::GroupClosed) && depth > 0) --depth;
    }
}

void readContainer(DocumentData& d, ByteCursor c, LayerContainer::Place place, size_t blockIndex) {
    LayerContainer& k = d.container;
    k.place = place;
    k.globalBlockIndex = blockIndex;
    k.contentOffset = c.pos();
    k.contentEnd = c.end();
    k.count = c.i16("layer count");
    // A negative count is taken by its absolute value while k.count keeps the sign; widening first
    // makes -32768 give 32768.
    uint32_t records = static_cast<uint32_t>(std::abs(static_cast<int32_t>(k.count)));
    if (records > d.limits.maxLayerRecords)
        c.failAt(k.contentOffset, std::to_string(records) + " layer records exceed the limit");
    // Rejects counts the remaining bytes cannot hold before recordSpans is sized, e.g. 1000
    // records need at least 34000 bytes.
    if (static_cast<uint64_t>(records) * minimumRecordBytes > c.remaining())
        c.failAt(k.contentOffset, std::to_string(records) + " layer records cannot fit");
    d.recordSpans.resize(records);
    for (uint32_t i = 0; i < records; ++i) d.layers.push_back(readRecord(d, c, d.recordSpans[i]));
    k.channelDataStart = c.pos();
    readChannelOffsets(d, c);
    k.channelDataEnd = c.pos();
    checkGroupNesting(d, c);
}

bool allZero(const uint8_t* p, uint64_t n) {
    for (uint64_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

// In PSB an unknown key's length may be 4 or 8 bytes wide: take the width after which the block
// ends at the section end or is followed by another signature.
int guessUnknownWidth(const uint8_t* file, const ByteCursor& c) {
    for (int width : {4, 8}) {
        if (c.remaining() < static_cast<uint64_t>(width)) continue;
        uint64_t length = width == 8 ? loadU64(file + c.pos()) : loadU32(file + c.pos());
        uint64_t after = c.remaining() - width;
        if (length > after) continue;
        uint64_t rest = after - length;
        uint64_t next = c.pos() + width + length;
        for (uint64_t pad = 0; pad <= 3 && pad <= rest; ++pad) {
            if (pad == rest && allZero(file + next, pad)) return width;
            if (rest - pad >= 4 && isBlockSignature(file + next + pad)) return width;
        }
    }
    c.fail("block length fits neither as 4 nor as 8 bytes");
}

void readGlobalBlocks(DocumentData& d, ByteCursor& c) {
    const uint8_t* file = d.file->data();
    while (c.remaining() > 0) {
        if (!(c.remaining() >= 4 && isBlockSignature(file + c.pos()))) {
            // Lone zero bytes between blocks are skipped; any other byte fails.
            if (file[c.pos()] != 0) c.fail("global layer information has no 8BIM signature");
            c.skip(1, "padding");
            continue;
        }
        GlobalBlock b;
        b.offset = c.pos();
        c.skip(4, "signature");
        std::memcpy(b.key.data(), c.take(4, "key"), 4);
        bool wide = d.version == 2 && hasWideLengthInPsb(b.key.data());
        // PSD lengths are always 4 bytes wide; only a PSB key not known to be wide needs guessing.
        bool known = wide || d.version == 1;
        b.lengthWidth = wide ? 8 : known ? 4 : guessUnknownWidth(file, c);
        b.dataLength = c.length(b.lengthWidth, "block length");
        b.dataOffset = c.pos();
        ByteCursor data = c.sub(b.dataLength, "block data", "global block '" + std::string(b.key.data(), 4) + "'");
        // Padding to 4 is skipped only when all of the pad bytes are zero, so an unpadded block
        // leaves the next signature in place.
        uint64_t pad = (4 - b.dataLength % 4) % 4;
        if (pad <= c.remaining() && allZero(file + c.pos(), pad)) c.skip(pad, "block padding");
        b.end = c.pos();
        std::string key(b.key.data(), 4);
        // These keys only mark that merged transparency exists; their data is not read here.
        if (key == "Mt16" || key == "Mt32" || key == "Mtrn") d.mergedTransparencyBlock = true;
        d.globalBlocks.push_back(b);
        // Only the first container key with data is read, and only if the layer info held no
        // container.
        if (isLayerContainerKey(b.key.data()) && d.container.place == LayerContainer::Place::None && b.dataLength > 0)
            readContainer(d, data, LayerContainer::Place::GlobalBlock, d.globalBlocks.size() - 1);
    }
}

void readGlobalMaskInfo(ByteCursor& c) {
    // Some writers leave out the field entirely, or leave fewer than its 4 bytes.
    if (c.remaining() < 4) {
        c.skip(c.remaining(), "global mask info");
        return;
    }
    uint32_t length = c.u32("global mask info length");
    c.skip(length, "global mask info");
}

}  // namespace

void readLayerSection(DocumentData& d) {
    ByteCursor outer(d.file->data(), d.layerSectionOffset, d.file->size(), d.path, "layer and mask information");
    d.layerSectionLength = outer.length(d.lengthWidth(), "section length");
    ByteCursor section = outer.sub(d.layerSectionLength, "section", "layer and mask information");
    // The section's end is known before its contents are parsed, so the merged image reader can
    // start there whatever the contents hold.
    d.layerSectionEnd = outer.pos();
    // A zero-length section has no layer info, global mask or blocks.
    if (d.layerSectionLength == 0) return;
    d.layerInfoOffset = section.pos();
    d.layerInfoLength = section.length(d.lengthWidth(), "layer info length");
    ByteCursor info = section.sub(d.layerInfoLength, "layer info", "layer info");
    d.layerInfoEnd = section.pos();
    // An empty layer info leaves the container to a global block.
    if (d.layerInfoLength > 0) readContainer(d, info, LayerContainer::Place::LayerInfo, 0);
    readGlobalMaskInfo(section);
    readGlobalBlocks(d, section);
}

}  // namespace stampwell::psd
