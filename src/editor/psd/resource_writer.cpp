/*
 * Rebuilds the image resources section for a document that gains new records. Each stored block is
 * either kept as an input range or, for the ids changedData handles, rebuilt with new data behind
 * its original signature, id and name. resourcePieces walks the blocks in order and puts the
 * section's 4-byte length in front. largestLayerId reports the highest id in use, from the records
 * and the seed block.
 */
#include "editor/psd/resource_writer.h"

#include <algorithm>

#include "editor/psd/big_endian.h"
#include "editor/psd/error.h"
#include "editor/psd/resource_ids.h"

namespace stampwell::psd {

namespace {

std::vector<uint8_t> dataOf(const DocumentData& d, const ResourceBlock& r) {
    const uint8_t* p = d.file->data() + r.dataOffset;
    return {p, p + r.dataSize};
}

// Per-record resources only grow when they matched the record list; a mismatched one was already
// inconsistent and is kept as it is.
std::optional<std::vector<uint8_t>> perRecordEntries(const DocumentData& d, const ResourceBlock& r,
                                                     const ResourceEdit& e, size_t entryBytes, uint8_t value) {
    // Example: 4 records with 2-byte entries need a dataSize of 8; any other size returns nothing,
    // and the block is copied unchanged.
    if (r.dataSize != d.layers.size() * entryBytes) return std::nullopt;
    std::vector<uint8_t> data = dataOf(d, r);
    std::vector<uint8_t> entries(e.addedRecords * entryBytes, 0);
    // Each new entry is zero except its last byte, so a 2-byte entry holding 0 is 00 00 and a
    // 1-byte flag holding 1 is 01; inserting one 2-byte entry at insertAt 2 puts it at byte 4.
    for (size_t i = 0; i < e.addedRecords; ++i) entries[i * entryBytes + entryBytes - 1] = value;
    data.insert(data.begin() + static_cast<std::ptrdiff_t>(e.insertAt * entryBytes), entries.begin(), entries.end());
    return data;
}

std::optional<std::vector<uint8_t>> changedData(const DocumentData& d, const ResourceBlock& r, const ResourceEdit& e) {
    std::vector<uint8_t> data;
    ByteWriter w(data);
    switch (r.id) {
    case resource_id::LayerState:  // the new top record becomes the selected layer, as after a paste
        if (r.dataSize != 2) return std::nullopt;
        // Example: insertAt 3 and addedRecords 2 select record 4.
        w.u16(static_cast<uint16_t>(e.insertAt + e.addedRecords - 1));
        return data;
    case resource_id::LayerGroups: return perRecordEntries(d, r, e, 2, 0);
    case resource_id::LayerGroupsEnabled: return perRecordEntries(d, r, e, 1, 1);
    case resource_id::LayerIdSeed:
        if (r.dataSize != 4) return std::nullopt;
        w.u32(e.newestLayerId);
        return data;
    case resource_id::LayerSelectionIds:
        // A count of 1 followed by one id, so only the top new layer stays selected, whatever size
        // was stored.
        w.u16(1);
        w.u32(e.newestLayerId);
        return data;
    // A thumbnail of nullopt keeps the stored block; OldThumbnail and every other id fall to the
    // default and are kept as well.
    case resource_id::Thumbnail: return e.thumbnail;
    default: return std::nullopt;
    }
}

std::vector<uint8_t> rebuiltBlock(const DocumentData& d, const ResourceBlock& r, const std::vector<uint8_t>& data) {
    const uint8_t* head = d.file->data() + r.offset;
    std::vector<uint8_t> block(head, head + (r.dataOffset - 4 - r.offset));  // signature, id, name
    ByteWriter w(block);
    w.u32(static_cast<uint32_t>(data.size()));
    w.bytes(data);
    // Data is padded to an even length: 5 data bytes get one zero byte, while the length field
    // still says 5.
    if (data.size() & 1) w.u8(0);
    return block;
}

}  // namespace

uint32_t largestLayerId(const DocumentData& d) {
    uint32_t largest = 0;
    for (const auto& layer : d.layers)
        if (layer.layerId) largest = std::max(largest, *layer.layerId);
    if (const ResourceBlock* seed = d.resource(resource_id::LayerIdSeed); seed && seed->dataSize == 4)
        largest = std::max(largest, loadU32(d.file->data() + seed->dataOffset));
    return largest;
}

std::vector<Piece> resourcePieces(const DocumentData& d, const ResourceEdit& edit) {
    std::vector<Piece> blocks;
    for (const auto& r : d.resources) {
        std::optional<std::vector<uint8_t>> data = changedData(d, r, edit);
        if (data)
            blocks.push_back(Piece::made(rebuiltBlock(d, r, *data)));
        else
            blocks.push_back(Piece::input(r.offset, r.blockEnd - r.offset));
    }
    uint64_t length = totalSize(blocks);
    // The section length is a 32-bit field, so a larger total cannot be stored.
    if (length > 0xFFFFFFFFull) throw Error(d.path, "image resources", d.resourcesOffset, "resources grew beyond 4 GB");
    std::vector<uint8_t> field;
    ByteWriter(field).u32(static_cast<uint32_t>(length));
    std::vector<Piece> pieces{Piece::made(std::move(field))};
    for (auto& b : blocks) pieces.push_back(std::move(b));
    return pieces;
}

}  // namespace stampwell::psd
