/*
 * Turns the codec's flat list of layer records into the editor's layer tree and supplies pixels
 * only when asked. buildLayerTree nests records between group markers, recordsBelow walks the
 * finished tree back to a record position, and compositingOmissions scans visible layers for
 * features the records hold. CodecPixels decodes either one record's channels or the merged
 * picture. Both paths build a Raster with colour planes first and transparency last, at
 * workingDepth.
 */
#include "editor/psd_source.h"

#include "editor/editor_error.h"

#include <algorithm>

namespace stampwell::editor {

namespace {

LayerNodePtr nodeFor(const psd::LayerInfo& info, std::size_t record) {
    auto node = std::make_shared<LayerNode>();
    node->name = info.name;
    node->visible = info.visible;
    // Opacities are stored as 0..255; 128 becomes about 0.502.
    node->opacity = info.opacity / 255.0f;
    node->fill = info.fillOpacity / 255.0f;
    node->normalBlending = std::string(info.blendMode.data(), 4) == "norm";
    node->sourceRecord = record;
    node->isGroup = info.kind == psd::LayerKind::GroupOpen || info.kind == psd::LayerKind::GroupClosed;
    return node;
}

void addOnTop(const LayerNodePtr& parent, const LayerNodePtr& child) {
    // Records arrive bottom to top and each goes to the front, so children[0] is the topmost layer
    // of its group.
    parent->children.insert(parent->children.begin(), child);
    child->parent = parent;
}

Raster planarToRaster(const psd::Planar& planar, const std::vector<int16_t>& ids, int depth) {
    Raster raster(static_cast<int>(planar.width), static_cast<int>(planar.height), depth, 0);
    const std::size_t bytes = raster.pixelCount() * raster.bytesPerSample();
    for (int16_t id : ids) {
        const psd::ChannelPlane* plane = planar.find(id);
        // A plane is used only when its size matches the layer's rectangle; otherwise a substitute
        // takes its place, so plane indices stay fixed.
        if (plane && plane->samples.size() == bytes && plane->width == planar.width && plane->height == planar.height) {
            raster.addPlane(plane->samples);
        } else if (id == -1) {
            // No transparency channel: every pixel of the layer's rectangle is opaque.
            raster.addPlane(std::vector<std::uint8_t>(bytes, 0));
            for (std::size_t i = 0; i < raster.pixelCount(); ++i) raster.setSample(raster.planeCount() - 1, i, 1.0f);
        } else {
            // Any other missing or mis-sized colour channel reads as zero.
            raster.addPlane(std::vector<std::uint8_t>(bytes, 0));
        }
    }
    return raster;
}

std::optional<LayerMask> maskOf(const psd::LayerInfo& info, const psd::Planar& planar, int depth) {
    if (!info.hasPixelMask) return std::nullopt;
    const psd::ChannelPlane* plane = planar.find(-2);
    LayerMask mask;
    mask.left = info.maskBounds.left;
    mask.top = info.maskBounds.top;
    mask.outsideValue = info.maskDefaultColor / 255.0f;
    if (plane && !plane->samples.empty()) {
        mask.pixels = Raster(static_cast<int>(plane->width), static_cast<int>(plane->height), depth, 0);
        // A mask plane whose size disagrees with its own width and height drops the whole mask. An
        // empty plane keeps a mask holding only the outside value.
        if (plane->samples.size() != mask.pixels.pixelCount() * mask.pixels.bytesPerSample()) return std::nullopt;
        mask.pixels.addPlane(plane->samples);
    }
    return mask;
}

// 1-bit samples (1 = black) as 8-bit gray.
Raster expandBitmap(const psd::ChannelPlane& plane) {
    Raster raster(static_cast<int>(plane.width), static_cast<int>(plane.height), 8, 1);
    // Rows are padded to whole bytes: a width of 10 gives 2 bytes per row, and x = 9 is bit 6 of
    // the second byte.
    const std::size_t rowBytes = (plane.width + 7) / 8;
    if (plane.samples.size() < rowBytes * plane.height) throw editorError("the bitmap picture is incomplete");
    for (std::uint32_t y = 0; y < plane.height; ++y)
        for (std::uint32_t x = 0; x < plane.width; ++x) {
            const bool black = (plane.samples[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
            raster.plane(0)[static_cast<std::size_t>(y) * plane.width + x] = black ? 0 : 255;
        }
    return raster;
}

void removeWhiteMatte(Raster& raster, ColorMode mode) {
    const int colours = colourChannelCount(mode);
    for (std::size_t i = 0; i < raster.pixelCount(); ++i) {
        const float a = raster.sample(colours, i);
        if (a >= 1.0f) continue;
        for (int c = 0; c < colours; ++c) {
            const float white = mode == ColorMode::Lab && c > 0 ? 128.0f / 255.0f : 1.0f;
            // Undoes stored = colour × a + white × (1 − a): with a = 0.5 and 0.75 stored on a
            // white of 1, the colour is (0.75 − 0.5) / 0.5 = 0.5. Lab's a and b channels use
            // 128/255 as their white, and a fully transparent pixel gets colour 0.
            const float v = a > 0.0f ? (raster.sample(c, i) - white * (1.0f - a)) / a : 0.0f;
            raster.setSample(c, i, std::clamp(v, 0.0f, 1.0f));
        }
    }
}

}  // namespace

int workingDepth(const psd::Document& document) { return document.depth() == 1 ? 8 : document.depth(); }

LayerNodePtr buildLayerTree(const std::vector<psd::LayerInfo>& records) {
    auto root = std::make_shared<LayerNode>();
    root->isGroup = true;
    root->name = "";
    std::vector<LayerNodePtr> open{root};  // innermost group last
    for (std::size_t i = 0; i < records.size(); ++i) {
        const psd::LayerInfo& info = records[i];
        // In bottom-to-top order a group's end marker comes before its layers, so it opens a
        // pending container that collects them until the group record arrives.
        if (info.kind == psd::LayerKind::GroupEnd) {
            auto pending = std::make_shared<LayerNode>();
            pending->isGroup = true;
            open.push_back(pending);
            continue;
        }
        LayerNodePtr node = nodeFor(info, i);
        // With no pending container (open.size() is 1), the group record stays empty; otherwise it
        // adopts the innermost container's children and reparents them.
        if (node->isGroup && open.size() > 1) {
            LayerNodePtr pending = open.back();
            open.pop_back();
            for (auto& child : pending->children) child->parent = node;
            node->children = std::move(pending->children);
        }
        addOnTop(open.back(), node);
    }
    while (open.size() > 1) {
        LayerNodePtr pending = open.back();
        open.pop_back();
        // Leftover containers give their layers to the level above. Walking bottom first while
        // inserting at the front keeps the top layer first.
        for (auto it = pending->children.rbegin(); it != pending->children.rend(); ++it) addOnTop(open.back(), *it);
    }
    return root;
}

namespace {
bool countBelow(const LayerNode& group, const LayerNode* target, std::size_t& count) {
    // Walks bottom to top, as the file does: a group's end marker counts before its contents and
    // the group record after them. For records [end, A, folder G, B], the tree is B above G{A};
    // finding B counts the end, A and G, giving 3.
    for (auto it = group.children.rbegin(); it != group.children.rend(); ++it) {
        const LayerNode& node = **it;
        if (&node == target) return true;
        if (node.isGroup) {
            if (node.sourceRecord) ++count;  // its end marker
            if (countBelow(node, target, count)) return true;
        }
        // Nodes without a record, such as the stored picture, add nothing.
        if (node.sourceRecord) ++count;
    }
    return false;
}
}  // namespace

std::size_t recordsBelow(const LayerNode& root, const LayerNode* node) {
    std::size_t count = 0;
    if (!countBelow(root, node, count)) throw editorError("the layer is not part of the document");
    return count;
}

LayerNodePtr storedPictureLayer() {
    auto node = std::make_shared<LayerNode>();
    node->name = "Background";
    // Having no sourceRecord, it is sent by layerPixels to the merged picture.
    node->isStoredPicture = true;
    return node;
}

namespace {

struct Omissions {
    bool effects = false, adjustments = false, blending = false, clipping = false;
};

bool blendsOtherThanNormal(const psd::LayerInfo& info, bool isGroup) {
    const std::string mode(info.blendMode.data(), 4);
    // Pass-through on a group counts as normal here.
    return mode != "norm" && !(isGroup && mode == "pass");
}

void collectOmissions(const LayerNode& group, const std::vector<psd::LayerInfo>& records, Omissions& found) {
    for (const auto& child : group.children) {
        // A hidden layer or group is skipped together with everything inside it.
        if (!child->visible) continue;
        if (child->sourceRecord && *child->sourceRecord < records.size()) {
            const psd::LayerInfo& info = records[*child->sourceRecord];
            found.effects |= info.hasEffects;
            found.adjustments |= info.isAdjustmentOrFill;
            found.blending |= blendsOtherThanNormal(info, child->isGroup);
            found.clipping |= info.clipped;
        }
        if (child->isGroup) collectOmissions(*child, records, found);
    }
}

}  // namespace

std::vector<std::string> compositingOmissions(const LayerNode& root, const psd::Document& document) {
    Omissions found;
    collectOmissions(root, document.layers(), found);
    std::vector<std::string> names;
    if (found.effects) names.emplace_back("layer effects");
    if (found.adjustments) names.emplace_back("adjustment or fill layers");
    if (found.blending) names.emplace_back("blend modes other than normal");
    if (found.clipping) names.emplace_back("clipping masks");
    return names;
}

std::optional<PlacedPixels> CodecPixels::layerPixels(const LayerNode& layer) const {
    // The merged picture is placed at 0, 0 with no mask.
    if (layer.isStoredPicture) return PlacedPixels{0, 0, readMergedPicture(document_), std::nullopt};
    if (!layer.sourceRecord) return std::nullopt;
    return recordPixels(*layer.sourceRecord);
}

std::optional<PlacedPixels> CodecPixels::recordPixels(std::size_t record) const {
    const auto& records = document_.layers();
    if (record >= records.size()) return std::nullopt;
    const psd::LayerInfo& info = records[record];
    // An empty rectangle returns nothing before any channel is decoded.
    if (info.bounds.empty()) return std::nullopt;
    const psd::Planar planar = document_.decodeLayerChannels(record);
    const int colours = document_.colorChannelCount();
    std::vector<int16_t> ids;
    for (int c = 0; c < colours; ++c) ids.push_back(static_cast<int16_t>(c));
    // Transparency is asked for last, after the colour channels, matching the Raster's plane
    // order.
    ids.push_back(-1);
    PlacedPixels placed;
    placed.left = info.bounds.left;
    placed.top = info.bounds.top;
    placed.pixels = planarToRaster(planar, ids, workingDepth(document_));
    placed.mask = maskOf(info, planar, workingDepth(document_));
    return placed;
}

Raster readMergedPicture(const psd::Document& document) {
    const ColorMode mode = document.colorMode();
    if (mode == ColorMode::Indexed) throw editorError("the colours of Indexed documents cannot be read");
    const psd::Planar planar = document.decodeMergedRows(0, document.height());
    if (document.depth() == 1) {
        if (planar.channels.empty()) throw editorError("the bitmap picture is missing");
        Raster gray = expandBitmap(planar.channels.front());
        // The working depth is 8 bits, one byte per pixel, so 255 makes the bitmap fully opaque.
        gray.addPlane(std::vector<std::uint8_t>(gray.pixelCount(), 255));
        return gray;
    }
    // Multichannel documents give only their first channel as colour and are read as opaque.
    const int colours = mode == ColorMode::Multichannel ? 1 : colourChannelCount(mode);
    if (static_cast<int>(planar.channels.size()) < colours)
        throw editorError("the merged picture lacks colour channels");
    Raster raster(static_cast<int>(planar.width), static_cast<int>(planar.height), document.depth(), 0);
    for (int c = 0; c < colours; ++c) raster.addPlane(planar.channels[static_cast<std::size_t>(c)].samples);
    const bool transparent =
        document.mergedHasTransparency() && static_cast<int>(planar.channels.size()) > colourChannelCount(mode);
    if (transparent && mode != ColorMode::Multichannel) {
        raster.addPlane(planar.channels[static_cast<std::size_t>(colourChannelCount(mode))].samples);
        removeWhiteMatte(raster, mode);
    } else {
        raster.addPlane(std::vector<std::uint8_t>(raster.pixelCount() * raster.bytesPerSample(), 0));
        for (std::size_t i = 0; i < raster.pixelCount(); ++i) raster.setSample(colours, i, 1.0f);
    }
    return raster;
}

}  // namespace stampwell::editor
