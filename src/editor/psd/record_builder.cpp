/*
 * Serialises one layer record for writing: the bounds, the channel ids with the byte length of
 * each channel's data, the blend mode, opacity and flags, and then the extra data. The extra data
 * holds an empty mask, unrestricted blending ranges, the legacy Pascal name, and tagged blocks for
 * the Unicode name, name source, id, section type and fill opacity.
 */
#include "editor/psd/record_builder.h"

#include "editor/psd/big_endian.h"
#include "editor/psd/text_encoding.h"

namespace stampwell::psd {

namespace {

// Record blocks are padded to 4 with the padding counted in the length, as other writers do.
void block(ByteWriter& w, const char (&key)[5], const std::vector<uint8_t>& data) {
    w.tag("8BIM");
    w.tag(key);
    // 5 bytes of data give a length of 8, followed by 3 zero bytes.
    size_t padded = (data.size() + 3) / 4 * 4;
    w.u32(static_cast<uint32_t>(padded));
    w.bytes(data);
    w.zeros(padded - data.size());
}

std::vector<uint8_t> unicodeName(const std::string& name) {
    std::vector<uint16_t> units = utf8ToUtf16(name);
    std::vector<uint8_t> data;
    ByteWriter w(data);
    // A count of UTF-16 units, then the units themselves, with no terminator.
    w.u32(static_cast<uint32_t>(units.size()));
    for (uint16_t u : units) w.u16(u);
    return data;
}

std::vector<uint8_t> u32Data(uint32_t v) {
    std::vector<uint8_t> data;
    ByteWriter(data).u32(v);
    return data;
}

// A folder record names the blend mode it passes through; the divider that closes a group has only
// its type.
std::vector<uint8_t> sectionData(uint32_t type) {
    std::vector<uint8_t> data;
    ByteWriter w(data);
    w.u32(type);
    // Type 3 is the divider, written without a blend key.
    if (type != 3) {
        w.tag("8BIM");
        w.tag("pass");
    }
    return data;
}

std::vector<uint8_t> extraData(const BuiltLayer& layer) {
    std::vector<uint8_t> extra;
    ByteWriter w(extra);
    w.u32(0);   // no mask
    w.u32(40);  // blending ranges: composite + four channel pairs, none restricted
    // Ten values of 0x0000FFFF, so every source and destination range spans the full scale.
    for (int i = 0; i < 10; ++i) w.u32(0x0000FFFF);
    std::string pascal = asciiPascalName(layer.name);
    size_t start = w.size();
    w.u8(static_cast<uint8_t>(pascal.size()));
    w.bytes(reinterpret_cast<const uint8_t*>(pascal.data()), pascal.size());
    // Padding is counted from the length byte, so the name and its length byte together fill a
    // multiple of 4.
    w.padTo(start, 4);
    block(w, "luni", unicodeName(layer.name));
    if (layer.nameSource) block(w, "lnsr", std::vector<uint8_t>(layer.nameSource, layer.nameSource + 4));
    if (layer.layerId) block(w, "lyid", u32Data(*layer.layerId));
    if (layer.sectionDivider) block(w, "lsct", sectionData(*layer.sectionDivider));
    // Full fill opacity is left implicit.
    if (layer.fillOpacity < 255) block(w, "iOpa", {layer.fillOpacity});
    return extra;
}

}  // namespace

std::vector<uint8_t> buildLayerRecord(const BuiltLayer& layer, bool psb) {
    std::vector<uint8_t> record;
    ByteWriter w(record);
    w.i32(layer.bounds.top);
    w.i32(layer.bounds.left);
    w.i32(layer.bounds.bottom);
    w.i32(layer.bounds.right);
    w.u16(static_cast<uint16_t>(layer.channelIds.size()));
    for (size_t i = 0; i < layer.channelIds.size(); ++i) {
        w.i16(layer.channelIds[i]);
        // Channel lengths are 8 bytes wide in PSB and 4 in PSD.
        w.length(totalSize(layer.channelData[i]), psb ? 8 : 4);
    }
    w.tag("8BIM");
    w.bytes(reinterpret_cast<const uint8_t*>(layer.blendMode), 4);
    w.u8(layer.opacity);
    w.u8(0);  // not clipped
    w.u8(layer.flags);
    w.u8(0);
    std::vector<uint8_t> extra = extraData(layer);
    // The extra data length is always 4 bytes, even in PSB.
    w.u32(static_cast<uint32_t>(extra.size()));
    w.bytes(extra);
    return record;
}

}  // namespace stampwell::psd
