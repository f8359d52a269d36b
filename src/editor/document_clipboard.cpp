// The selection, and the clipboard between documents: Copy takes the active layer's pixels as
// sRGB, Paste turns them into a new layer in the target's own mode and depth.

#include "editor/codec_failure.h"
#include "editor/compositor.h"
#include "editor/document.h"
#include "editor/editor_error.h"
#include "editor/psd_source.h"

#include <algorithm>
#include <cmath>

namespace stampwell::editor {

// Centre minus half the picture, then +0.5 and floor: a selection 0..10 with a 5-pixel picture
// gives 5 − 2.5 = 2.5, which becomes 3; a selection 10..30 with a 20-pixel picture gives exactly
// 10.
std::pair<int, int> pastePosition(const SelectionBounds& selection, int width, int height) {
    const double centreX = (selection.left + selection.right) / 2.0;
    const double centreY = (selection.top + selection.bottom) / 2.0;
    const double left = std::floor(centreX - width / 2.0 + 0.5);
    const double top = std::floor(centreY - height / 2.0 + 0.5);
    // Layer bounds are 32-bit in the file; keep every edge of a pasted layer well inside that.
    if (std::abs(left) > 1e8 || std::abs(top) > 1e8)
        throw editorError("The selection lies too far outside the document");
    return {static_cast<int>(left), static_cast<int>(top)};
}

void EmbeddedDocument::selectAll() {
    checkOpen();
    // The whole canvas, the same rectangle that copy and paste use when no selection is set.
    selection_ = SelectionBounds{0, 0, static_cast<double>(width_), static_cast<double>(height_)};
}

void EmbeddedDocument::select(const platform::Region& region) {
    checkOpen();
    if (region.empty()) throw Failure(failure_number::InvalidProcedureCall, "The selection region has no points");
    // Seeded from the first point, so a single point gives a zero-size rectangle; selection_ is
    // replaced only after every point passed the finite check, so a failure keeps the previous
    // selection.
    SelectionBounds bounds{region[0].first, region[0].second, region[0].first, region[0].second};
    for (const auto& [x, y] : region) {
        if (!std::isfinite(x) || !std::isfinite(y))
            throw Failure(failure_number::InvalidProcedureCall, "The selection region holds an invalid point");
        bounds.left = std::min(bounds.left, x);
        bounds.right = std::max(bounds.right, x);
        bounds.top = std::min(bounds.top, y);
        bounds.bottom = std::max(bounds.bottom, y);
    }
    selection_ = bounds;
}

namespace {

// The part of placed pixels inside a canvas rectangle, transparent where the layer has nothing.
Raster cropPlaced(const PlacedPixels& placed, int left, int top, int width, int height, int colours) {
    const Raster& src = placed.pixels;
    // The output has one alpha plane after the colour planes; pixels outside the source are
    // skipped and keep the raster's initial samples.
    Raster out(width, height, src.depth(), colours + 1);
    const bool hasAlpha = src.planeCount() > colours;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Canvas coordinates shift into layer coordinates: a layer at left 5 read at canvas
            // column 7 uses source column 2.
            const int sx = left + x - placed.left, sy = top + y - placed.top;
            if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) continue;
            // Indices are multiplied in size_t, so large rasters don't overflow int.
            const std::size_t s =
                static_cast<std::size_t>(sy) * static_cast<std::size_t>(src.width()) + static_cast<std::size_t>(sx);
            const std::size_t d =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            for (int c = 0; c < colours; ++c) out.setSample(c, d, src.sample(c, s));
            // A source with only colour planes counts as opaque; a mask then scales alpha by its
            // sample, or by outsideValue beyond the mask's rectangle.
            float alpha = hasAlpha ? src.sample(colours, s) : 1.0f;
            if (placed.mask) {
                const LayerMask& m = *placed.mask;
                const int mx = left + x - m.left, my = top + y - m.top;
                const bool inside = mx >= 0 && my >= 0 && mx < m.pixels.width() && my < m.pixels.height();
                alpha *= inside ? m.pixels.sample(
                                      0, static_cast<std::size_t>(my) * static_cast<std::size_t>(m.pixels.width()) +
                                             static_cast<std::size_t>(mx))
                                : m.outsideValue;
            }
            out.setSample(colours, d, alpha);
        }
    }
    return out;
}

}  // namespace

RgbaImage EmbeddedDocument::activePixelsInSelection() const {
    auto node = active_.lock();
    if (!node) throw editorError("Cannot copy: the document '" + path_ + "' has no layers");
    // Floor the start and ceil the end so partly covered pixels count, then clamp to the canvas:
    // 2.3..7.6 becomes columns 2..8, six wide; a selection wholly off the canvas ends empty and
    // throws.
    const SelectionBounds s =
        selection_.value_or(SelectionBounds{0, 0, static_cast<double>(width_), static_cast<double>(height_)});
    const int left = std::max(0, static_cast<int>(std::floor(s.left)));
    const int top = std::max(0, static_cast<int>(std::floor(s.top)));
    const int right = std::min(width_, static_cast<int>(std::ceil(s.right)));
    const int bottom = std::min(height_, static_cast<int>(std::ceil(s.bottom)));
    if (right <= left || bottom <= top) throw editorError("Cannot copy: the selection is empty");

    const int colours = colourChannelCount(space_.mode);
    std::optional<PlacedPixels> placed;
    // A group is composited over the whole canvas at the origin, reading stored pixels through the
    // codec only while the document mirrors its file; a pasted layer uses its own pixels and mask,
    // and any other layer is read from the codec.
    if (node->isGroup) {
        const CanvasInfo canvas{width_, height_, depth_, space_.mode};
        std::optional<CodecPixels> pixels;
        if (mirrorsSource()) pixels.emplace(*source_);
        placed = PlacedPixels{0, 0, compositeTree(*node, canvas, pixels ? &*pixels : nullptr), std::nullopt};
    } else if (node->inMemory()) {
        placed = PlacedPixels{node->left, node->top, node->pixels, node->mask};
    } else {
        placed = CodecPixels(*source_).layerPixels(*node);
    }
    // A layer without pixels yields a 1×1 raster at the origin, so the crop still returns the full
    // selection size.
    if (!placed) placed = PlacedPixels{0, 0, Raster(1, 1, depth_, colours + 1), std::nullopt};
    const Raster cropped = cropPlaced(*placed, left, top, right - left, bottom - top, colours);
    return rasterToRgba(cropped, space_, true);
}

void EmbeddedDocument::copy() {
    checkOpen();
    try {
        // Codec errors raised while reading pixels are rewrapped with the document's path; other
        // failures pass through unchanged.
        app().clipboard->set(activePixelsInSelection());
    } catch (const psd::Error& error) {
        throw codecFailure("Cannot copy from", path_, error);
    }
}

std::string EmbeddedDocument::layerDefaultName() const { return "Layer " + std::to_string(allNodes(root_).size() + 1); }

void EmbeddedDocument::paste() {
    checkOpen();
    const std::shared_ptr<const RgbaImage> clipboard = app().clipboard->get();
    if (!clipboard) throw editorError("Cannot paste: the clipboard is empty");
    if (!canHoldLayers(space_.mode))
        throw editorError("Cannot paste into '" + path_ + "': " + colorModeName(space_.mode) +
                          " documents cannot hold layers");
    // Saving into the source file takes one added layer, so while the document mirrors its file a
    // second paste is refused here rather than at save time; once flattened the limit no longer
    // applies.
    if (mirrorsSource() && pastedCount_ > 0)
        throw editorError("Cannot paste into '" + path_ +
                          "' again: one new layer per document can be saved into its file");

    auto layer = std::make_shared<LayerNode>();
    layer->name = layerDefaultName();
    // The pixels come converted to this document's colour space and depth, while the position uses
    // the clipboard picture's own size.
    layer->pixels = app().clipboard->convertedFor(space_, depth_);
    const SelectionBounds bounds =
        selection_.value_or(SelectionBounds{0, 0, static_cast<double>(width_), static_cast<double>(height_)});
    std::tie(layer->left, layer->top) = pastePosition(bounds, clipboard->width, clipboard->height);

    auto active = active_.lock();
    // The layer goes into the active layer's parent at the active layer's index; with no active
    // layer, or one without a parent, it goes into the root at index 0, and a negative index is
    // clamped to 0.
    auto parent = active ? active->parent.lock() : nullptr;
    if (!parent) parent = root_;
    const int at = active ? indexInParent(*parent, active.get()) : 0;
    reparent(layer, parent, static_cast<std::size_t>(std::max(at, 0)));
    active_ = layer;
    ++pastedCount_;
}

}  // namespace stampwell::editor
