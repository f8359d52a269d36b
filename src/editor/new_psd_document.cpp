/*
 * Lays an in-memory layer tree out as PSD records and hands them, together with the header fields
 * and the merged planes, to psd::writeNewDocument. Records are gathered bottom to top, and each
 * group is bracketed by a divider record below its content and its folder record above it. Each
 * record becomes a psd::NewRecord whose channel list holds pointers into the node's Raster planes,
 * so the tree and the merged picture must stay alive until the codec returns. The merged picture
 * is checked against the document before anything else is built.
 */
#include "editor/new_psd_document.h"

#include "editor/editor_error.h"
#include "editor/psd/new_document.h"

#include <cmath>

namespace stampwell::editor {

namespace {

// A group contributes two Records that share one node: its divider and its folder record.
struct Record {
    psd::LayerKind kind;
    const LayerNode* node;
};

// Bottom to top as stored: a group's divider below its content, its folder record above.
void collectRecords(const LayerNode& group, std::vector<Record>& out) {
    // Children are stored top first but records run bottom first, hence the reverse walk. Children
    // [Text, Group{Logo}, Bg] give Bg, GroupEnd, Logo, GroupOpen, Text.
    for (auto it = group.children.rbegin(); it != group.children.rend(); ++it) {
        const LayerNode& node = **it;
        // A single node that still lives in the source file, or is the stored picture, stops the
        // whole write.
        if (!node.inMemory()) throw editorError("a layer still lives in its original file and cannot be written anew");
        if (node.isGroup) {
            out.push_back({psd::LayerKind::GroupEnd, &node});
            collectRecords(node, out);
            out.push_back({psd::LayerKind::GroupOpen, &node});
        } else {
            out.push_back({psd::LayerKind::Pixel, &node});
        }
    }
}

// Rounds to nearest for a fraction in 0..1: 0.5 gives 127.5 + 0.5, which becomes 128.
std::uint8_t byteOf(float fraction) { return static_cast<std::uint8_t>(fraction * 255.0f + 0.5f); }

// Transparency first, then the colour channels, as records list them.
std::vector<psd::PlaneRef> recordPlanes(const Raster* pixels, int colours) {
    std::vector<psd::PlaneRef> planes;
    // Id -1 is transparency, taken from the plane after the colour planes. For RGB the ids -1, 0,
    // 1, 2 map to planes 3, 0, 1, 2. Without pixels, the ids are kept with null planes.
    for (int c = -1; c < colours; ++c)
        planes.push_back({static_cast<std::int16_t>(c), pixels ? &pixels->plane(c < 0 ? colours : c) : nullptr});
    return planes;
}

psd::NewRecord newRecord(const Record& record, int colours) {
    const LayerNode& node = *record.node;
    psd::NewRecord out;
    out.kind = record.kind;
    out.name = node.name;
    out.opacity = byteOf(node.opacity);
    // A full fill is written as 255 directly; anything lower is rounded.
    out.fillOpacity = node.fill < 1.0f ? byteOf(node.fill) : 255;
    out.visible = node.visible;
    // Group records and empty pixel layers keep the default bounds and get null planes.
    const bool pixels = record.kind == psd::LayerKind::Pixel && !node.pixels.empty();
    // Bounds in the order top, left, bottom, right.
    if (pixels) out.bounds = {node.top, node.left, node.top + node.pixels.height(), node.left + node.pixels.width()};
    out.channels = recordPlanes(pixels ? &node.pixels : nullptr, colours);
    return out;
}

void checkMerged(const NewPsdDocument& doc) {
    // The merged picture needs every colour plane plus one for transparency: 4 planes for RGB, 5
    // for CMYK.
    if (!doc.merged || doc.merged->width() != doc.width || doc.merged->height() != doc.height ||
        doc.merged->depth() != doc.depth || doc.merged->planeCount() != colourChannelCount(doc.mode) + 1)
        throw editorError("the merged picture does not match the document");
}

}  // namespace

void writeNewPsd(std::ostream& stream, const NewPsdDocument& doc) {
    checkMerged(doc);
    const int colours = colourChannelCount(doc.mode);
    psd::NewDocument out;
    // A negative size becomes 0 instead of wrapping to a huge unsigned value.
    out.width = static_cast<std::uint32_t>(std::max(doc.width, 0));
    out.height = static_cast<std::uint32_t>(std::max(doc.height, 0));
    out.depth = static_cast<std::uint16_t>(doc.depth);
    out.mode = doc.mode;
    out.psb = doc.psb;
    out.resolutionPpi = doc.resolution;
    out.iccProfile = doc.iccProfile;
    std::vector<Record> records;
    if (doc.root) collectRecords(*doc.root, records);
    for (std::size_t i = 0; i < records.size(); ++i) {
        out.records.push_back(newRecord(records[i], colours));
        // The index counts every record, dividers included. The first match wins, and the divider
        // is excluded, so a targeted group selects its folder record. The index must fit in 16
        // bits.
        const bool selectable = records[i].node == doc.target && records[i].kind != psd::LayerKind::GroupEnd;
        if (selectable && !out.selectedRecord && i <= 0xFFFF) out.selectedRecord = static_cast<std::uint16_t>(i);
    }
    // Here colour planes come first (ids 0..colours-1) and transparency last (id -1), unlike the
    // layer records above.
    for (int c = 0; c <= colours; ++c)
        out.merged.push_back({static_cast<std::int16_t>(c < colours ? c : -1), &doc.merged->plane(c)});
    psd::writeNewDocument(stream, out);
}

}  // namespace stampwell::editor
