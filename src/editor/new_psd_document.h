#pragma once

// A whole new PSD or PSB document from layers held in memory: the form a document takes once it no
// longer mirrors a file (opened from a plain image, or flattened), and the way the bundled samples
// are made. The layer tree is laid out as records here; the codec encodes and writes them. Editing
// an existing PSD keeps its bytes through the codec instead.

#include "editor/colour/color_mode.h"
#include "editor/layer_tree.h"
#include "editor/raster.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace stampwell::editor {

struct NewPsdDocument {
    int width = 0;
    int height = 0;
    int depth = 8;                    // 8, 16 or 32
    ColorMode mode = ColorMode::Rgb;  // RGB, Grayscale, CMYK or Lab
    double resolution = 72.0;         // pixels per inch
    std::vector<std::uint8_t> iccProfile;
    bool psb = false;
    LayerNodePtr root;                  // a group whose children are in-memory layers and groups
    const Raster* merged = nullptr;     // colour planes + transparency over the canvas
    const LayerNode* target = nullptr;  // the layer to open as the active one, if any
};

// Throws Failure when a layer is not in memory or the merged picture does not match the document;
// psd::Error when the codec cannot represent the document (size limits) or the stream fails.
void writeNewPsd(std::ostream& out, const NewPsdDocument& document);

}  // namespace stampwell::editor
