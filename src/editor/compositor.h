#pragma once

// Flattening a layer tree into one picture in the document's own colour mode and depth.
//
// What it does: normal blending, layer opacity and fill, pixel masks, hidden layers and hidden groups
// left out; groups pass their content through, their opacity applied to each layer inside.
// What it approximates: every blend mode counts as normal, clipping masks are ignored, and layer
// effects, vector masks, adjustment and fill layers contribute nothing beyond their stored pixels.
// That is why a document's own stored merged picture is preferred whenever it is real.

#include "editor/colour/color_mode.h"
#include "editor/layer_tree.h"
#include "editor/raster.h"

#include <cstddef>
#include <optional>

namespace stampwell::editor {

struct CanvasInfo {
    int width = 0;
    int height = 0;
    int depth = 8;
    ColorMode mode = ColorMode::Rgb;
};

// Pixels of a layer at its place on the canvas: colour planes then transparency.
struct PlacedPixels {
    int left = 0, top = 0;
    Raster pixels;
    std::optional<LayerMask> mask;
};

// Decodes the pixels of layers that still live in the document's file.
class SourcePixels {
public:
    virtual ~SourcePixels() = default;
    virtual std::optional<PlacedPixels> layerPixels(const LayerNode& layer) const = 0;
};

// Blends the visible layers of `group` (bottom to top) over `base` (colour + transparency planes on
// the canvas, or nothing for a transparent start). Returns colour planes plus transparency.
Raster compositeTree(const LayerNode& group, const CanvasInfo& canvas, const SourcePixels* source,
                     const Raster* base = nullptr);

// Blends one in-memory layer or group (and what it holds) onto `canvas` (colour planes plus
// transparency) in place: how layers added on top of a stored merged picture join it without a
// second copy of the whole picture.
void blendOnto(Raster& canvas, ColorMode mode, const LayerNode& layer, float opacity = 1.0f);

}  // namespace stampwell::editor
