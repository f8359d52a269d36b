#pragma once

// The editor's view of a PSD/PSB file through the codec: its layer records as a tree, their pixels
// and the stored merged picture decoded only when an operation needs them.

#include "editor/colour/color_conversion.h"
#include "editor/compositor.h"
#include "editor/layer_tree.h"
#include "editor/psd/document.h"

#include <memory>
#include <string>
#include <vector>

namespace stampwell::editor {

// The records (bottom to top, group markers included) as a tree under a root group. Unbalanced
// markers are tolerated: a folder record without its end holds nothing, an end without its folder
// lends its layers to the level above.
LayerNodePtr buildLayerTree(const std::vector<psd::LayerInfo>& records);

// The one layer of a file without layer records: its merged picture, as a Background.
LayerNodePtr storedPictureLayer();

// How many records the file holds below `node` in bottom-to-top order: where a new layer goes.
std::size_t recordsBelow(const LayerNode& root, const LayerNode* node);

// What compositing the visible layers under `root` leaves out of what the file's records hold
// ("layer effects", "adjustment or fill layers"...), each named once; empty when nothing.
std::vector<std::string> compositingOmissions(const LayerNode& root, const psd::Document& document);

class CodecPixels : public SourcePixels {
public:
    explicit CodecPixels(const psd::Document& document) : document_(document) {}
    std::optional<PlacedPixels> layerPixels(const LayerNode& layer) const override;

private:
    std::optional<PlacedPixels> recordPixels(std::size_t record) const;
    const psd::Document& document_;
};

// The stored merged picture as colour planes plus transparency (opaque when it has none), with the
// white matte Photoshop blends transparent merged pictures onto taken out again. Throws for
// placeholders and for modes whose colours need a palette.
Raster readMergedPicture(const psd::Document& document);

// 8, 16 or 32: the depth layers are kept in (1-bit documents are read as 8-bit gray).
int workingDepth(const psd::Document& document);

}  // namespace stampwell::editor
