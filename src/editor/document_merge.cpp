// Merging a document's layers into one: flatten, merge visible, and the flattened picture that a
// plain image file receives when the document is saved.

#include "editor/codec_failure.h"
#include "editor/compositor.h"
#include "editor/document.h"
#include "editor/editor_error.h"
#include "editor/psd_source.h"

namespace stampwell::editor {

Raster EmbeddedDocument::compositeVisible() const {
    const CanvasInfo canvas{width_, height_, depth_, space_.mode};
    if (!mirrorsSource()) return compositeTree(*root_, canvas, nullptr);

    // The stored merged picture is exact (effects, adjustments); it can serve as the base when
    // nothing but layers added on top has changed.
    const auto& children = root_->children;
    std::size_t added = 0;
    while (added < children.size() && children[added]->inMemory()) ++added;
    bool onlyAddedOnTop = true;
    for (const auto& node : allNodes(root_)) {
        if (node->inMemory() && node->parent.lock() != root_) onlyAddedOnTop = false;
    }
    for (std::size_t i = added; i < children.size(); ++i) {
        if (children[i]->inMemory()) onlyAddedOnTop = false;
    }
    const bool mergedUsable = !source_->mergedIsPlaceholder() || root_->children.size() == added;
    if (onlyAddedOnTop && mergedUsable && canHoldLayers(space_.mode)) {
        Raster merged = readMergedPicture(*source_);
        for (std::size_t i = added; i-- > 0;) blendOnto(merged, space_.mode, *children[i]);
        return merged;
    }
    if (!canHoldLayers(space_.mode)) return readMergedPicture(*source_);
    CodecPixels pixels(*source_);
    return compositeTree(*root_, canvas, &pixels);
}

void EmbeddedDocument::replaceWithSingleLayer(const std::string& name) {
    auto layer = std::make_shared<LayerNode>();
    layer->name = name;
    try {
        layer->pixels = compositeVisible();
    } catch (const psd::Error& error) {
        throw codecFailure("Cannot merge the layers of", path_, error);
    } catch (const Failure& failure) {
        throw fileError("Cannot merge the layers of", path_, failure.description());
    }
    root_->children.clear();
    layer->parent = root_;
    root_->children.push_back(layer);
    detached_ = true;
    active_ = layer;
}

void EmbeddedDocument::flatten() {
    checkOpen();
    replaceWithSingleLayer("Background");
}

void EmbeddedDocument::mergeVisibleLayers() {
    checkOpen();
    std::string name = "Merged";
    for (const auto& node : root_->children) {
        if (node->visible) {
            name = node->name;
            break;
        }
    }
    replaceWithSingleLayer(name);
}

}  // namespace stampwell::editor
