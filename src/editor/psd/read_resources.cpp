/*
 * Walks the image resources section block by block, keeping each block's position and size in
 * d.resources. It reads the resolution, ICC profile, real-merged flag and target layer from their
 * blocks. It also sets layerSectionOffset, so it must run after readColorModeData and before
 * readLayerSection.
 */
#include <cstring>

#include "editor/psd/byte_cursor.h"
#include "editor/psd/document_data.h"
#include "editor/psd/resource_ids.h"

namespace stampwell::psd {

namespace {

bool resourceSignature(const uint8_t* p) {
    return std::memcmp(p, "8BIM", 4) == 0 || std::memcmp(p, "MeSa", 4) == 0 || std::memcmp(p, "PHUT", 4) == 0 ||
           std::memcmp(p, "AgHg", 4) == 0 || std::memcmp(p, "DCSR", 4) == 0;
}

ResourceBlock readBlock(ByteCursor& c) {
    ResourceBlock r;
    r.offset = c.pos();
    if (!resourceSignature(c.take(4, "resource signature"))) c.failAt(r.offset, "resource block has no 8BIM signature");
    r.id = c.u16("resource id");
    uint8_t nameLength = c.u8("resource name length");
    // The Pascal name, length byte included, is padded to an even size: length 0 skips 1 byte, and
    // length 3 skips 3.
    c.skip(nameLength + ((nameLength + 1) & 1), "resource name");
    r.dataSize = c.u32("resource data size");
    r.dataOffset = c.pos();
    c.skip(r.dataSize, "resource data");
    // Some writers leave the pad byte out, at the section end or before the next signature.
    if ((r.dataSize & 1) && c.remaining() > 0 && c.peekU8("pad byte") == 0) c.skip(1, "resource pad byte");
    r.blockEnd = c.pos();
    return r;
}

void interpretResolution(DocumentData& d, const ResourceBlock& r) {
    if (r.dataSize < 16) return;
    // Resolution is 16.16 fixed point; unit 2 means per centimetre, which the 2.54 factor converts
    // to per inch.
    uint32_t fixed = loadU32(d.file->data() + r.dataOffset);
    uint16_t unit = loadU16(d.file->data() + r.dataOffset + 4);
    double value = fixed / 65536.0;
    // With an unsigned source this rejects only a value of 0.
    if (value <= 0) return;
    d.resolutionPpi = unit == 2 ? value * 2.54 : value;
}

void interpretVersionInfo(DocumentData& d, const ResourceBlock& r) {
    // The flag is the fifth byte of the resource data.
    if (r.dataSize >= 5) d.realMergedFlag = d.file->data()[r.dataOffset + 4] != 0;
}

void interpret(DocumentData& d, const ResourceBlock& r) {
    const uint8_t* p = d.file->data() + r.dataOffset;
    switch (r.id) {
    case resource_id::ResolutionInfo: interpretResolution(d, r); break;
    case resource_id::IccProfile: d.icc.assign(p, p + r.dataSize); break;
    case resource_id::VersionInfo: interpretVersionInfo(d, r); break;
    case resource_id::LayerState:
        if (r.dataSize >= 2) d.targetLayer = loadU16(p);
        break;
    default: break;
    }
}

}  // namespace

void readImageResources(DocumentData& d) {
    ByteCursor outer(d.file->data(), d.resourcesOffset, d.file->size(), d.path, "image resources");
    uint32_t length = outer.u32("section length");
    ByteCursor c = outer.sub(length, "image resources", "image resources");
    while (c.remaining() > 0) {
        ResourceBlock r = readBlock(c);
        interpret(d, r);
        d.resources.push_back(r);
    }
    d.resourcesEnd = outer.pos();
    // The layer section starts right where the resources end.
    d.layerSectionOffset = d.resourcesEnd;
}

}  // namespace stampwell::psd
