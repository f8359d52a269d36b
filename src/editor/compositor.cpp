/*
 * Flattens layers into float planes, one per colour plus transparency, which start transparent or
 * as a copy of a base raster. compositeTree walks the tree bottom to top through
 * compositeChildren. Group opacity is multiplied down into each layer, and file-backed layers take
 * their pixels from the SourcePixels decoder. FloatCanvas clips each layer to the canvas, scales
 * its transparency by opacity and mask, and blends it with the over operator on unpremultiplied
 * colour. blendOnto applies the same formula directly to an existing Raster for in-memory layers.
 */
#include "editor/compositor.h"

#include "editor/editor_error.h"

#include <algorithm>
#include <vector>

namespace stampwell::editor {

namespace {

class FloatCanvas {
public:
    // Every plane starts at zero, so the canvas is fully transparent until start() or a layer
    // fills it; the element count comes from checkedPlaneBytes.
    FloatCanvas(const CanvasInfo& info) : info_(info), colours_(colourChannelCount(info.mode)) {
        const std::size_t n = checkedPlaneBytes(info.width, info.height, sizeof(float)) / sizeof(float);
        planes_.assign(static_cast<std::size_t>(colours_ + 1), std::vector<float>(n, 0.0f));
    }

    void start(const Raster& base) {
        for (int c = 0; c <= colours_ && c < base.planeCount(); ++c)
            for (std::size_t i = 0; i < base.pixelCount(); ++i)
                planes_[static_cast<std::size_t>(c)][i] = base.sample(c, i);
    }

    void blend(const PlacedPixels& layer, float opacity) {
        blend(layer.left, layer.top, layer.pixels, layer.mask ? &*layer.mask : nullptr, opacity);
    }

    void blend(int left, int top, const Raster& px, const LayerMask* mask, float opacity) {
        const PlacedArea layer{left, top, mask};
        // Only the overlap of the layer's rectangle with the canvas is visited: a layer at left
        // -10 and 30 wide covers canvas columns 0..19.
        const int x0 = std::max(0, layer.left), y0 = std::max(0, layer.top);
        const int x1 = std::min(info_.width, layer.left + px.width());
        const int y1 = std::min(info_.height, layer.top + px.height());
        // A layer with only colour planes counts as fully opaque.
        const bool hasAlpha = px.planeCount() > colours_;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::size_t src = static_cast<std::size_t>(y - layer.top) * static_cast<std::size_t>(px.width()) +
                                        static_cast<std::size_t>(x - layer.left);
                float a = (hasAlpha ? std::clamp(px.sample(colours_, src), 0.0f, 1.0f) : 1.0f) * opacity *
                          maskAt(layer, x, y);
                // Skipping zero transparency also keeps blendPixel's divisor above zero.
                if (a <= 0.0f) continue;
                blendPixel(
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(info_.width) + static_cast<std::size_t>(x),
                    px, src, a);
            }
        }
    }

    Raster result() const {
        Raster out(info_.width, info_.height, info_.depth, colours_ + 1);
        for (int c = 0; c <= colours_; ++c)
            for (std::size_t i = 0; i < out.pixelCount(); ++i)
                out.setSample(c, i, planes_[static_cast<std::size_t>(c)][i]);
        return out;
    }

private:
    struct PlacedArea {
        int left, top;
        const LayerMask* mask;
    };

    // Mask coordinates are relative to the mask's own rectangle, not the layer's; outside it,
    // outsideValue applies.
    static float maskAt(const PlacedArea& layer, int x, int y) {
        if (!layer.mask) return 1.0f;
        const LayerMask& m = *layer.mask;
        const int mx = x - m.left, my = y - m.top;
        if (mx < 0 || my < 0 || mx >= m.pixels.width() || my >= m.pixels.height()) return m.outsideValue;
        return m.pixels.sample(0, static_cast<std::size_t>(my) * static_cast<std::size_t>(m.pixels.width()) +
                                      static_cast<std::size_t>(mx));
    }

    void blendPixel(std::size_t dst, const Raster& px, std::size_t src, float a) {
        auto& alpha = planes_[static_cast<std::size_t>(colours_)];
        const float below = alpha[dst];
        // This is the over operator on unpremultiplied colour: out = a + below(1 - a), and each
        // colour is the weighted sum divided by out. With a = 0.5 over an opaque pixel, out is 1
        // and the colour is half of each; over a transparent pixel, out is 0.5 and the colour is
        // the layer's own.
        const float out = a + below * (1.0f - a);
        for (int c = 0; c < colours_; ++c) {
            float& d = planes_[static_cast<std::size_t>(c)][dst];
            d = (px.sample(c, src) * a + d * below * (1.0f - a)) / out;
        }
        alpha[dst] = out;
    }

    CanvasInfo info_;
    int colours_;
    std::vector<std::vector<float>> planes_;
};

void compositeChildren(const LayerNode& group, float opacity, FloatCanvas& canvas, const SourcePixels* source) {
    // The list is walked from its back, giving the bottom-to-top order blending needs.
    for (auto it = group.children.rbegin(); it != group.children.rend(); ++it) {
        const LayerNode& node = **it;
        if (!node.visible) continue;
        if (node.isGroup) {
            // A group's opacity passes down to each layer inside; its fill is not used.
            compositeChildren(node, opacity * node.opacity, canvas, source);
            continue;
        }
        // Group 0.5, layer opacity 0.8 and fill 0.5 give 0.2.
        const float alpha = opacity * node.opacity * node.fill;
        if (node.inMemory()) {
            if (!node.pixels.empty())
                canvas.blend(node.left, node.top, node.pixels, node.mask ? &*node.mask : nullptr, alpha);
        } else if (source) {
            if (auto pixels = source->layerPixels(node)) canvas.blend(*pixels, alpha);
        }
    }
}

}  // namespace

void blendOnto(Raster& canvas, ColorMode mode, const LayerNode& layer, float opacity) {
    if (!layer.visible) return;
    if (layer.isGroup) {
        for (auto it = layer.children.rbegin(); it != layer.children.rend(); ++it)
            blendOnto(canvas, mode, **it, opacity * layer.opacity);
        return;
    }
    const Raster& px = layer.pixels;
    const int colours = colourChannelCount(mode);
    // Nothing is blended unless both the layer and the canvas have a transparency plane after
    // their colours.
    if (px.empty() || px.planeCount() <= colours || canvas.planeCount() <= colours) return;
    const float scale = opacity * layer.opacity * layer.fill;
    const int x0 = std::max(0, layer.left), y0 = std::max(0, layer.top);
    const int x1 = std::min(canvas.width(), layer.left + px.width()),
              y1 = std::min(canvas.height(), layer.top + px.height());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t s = static_cast<std::size_t>(y - layer.top) * static_cast<std::size_t>(px.width()) +
                                  static_cast<std::size_t>(x - layer.left);
            const std::size_t d =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width()) + static_cast<std::size_t>(x);
            // No pixel mask is applied here; transparency comes only from the layer's own plane
            // times the opacities.
            const float a = std::clamp(px.sample(colours, s), 0.0f, 1.0f) * scale;
            if (a <= 0.0f) continue;
            const float below = canvas.sample(colours, d);
            const float out = a + below * (1.0f - a);
            for (int c = 0; c < colours; ++c)
                canvas.setSample(c, d, (px.sample(c, s) * a + canvas.sample(c, d) * below * (1.0f - a)) / out);
            canvas.setSample(colours, d, out);
        }
    }
}

Raster compositeTree(const LayerNode& group, const CanvasInfo& canvas, const SourcePixels* source, const Raster* base) {
    FloatCanvas floatCanvas(canvas);
    if (base) floatCanvas.start(*base);
    // The top level starts at full opacity, and result() turns the float planes into a Raster at
    // the canvas depth.
    compositeChildren(group, 1.0f, floatCanvas, source);
    return floatCanvas.result();
}

}  // namespace stampwell::editor
