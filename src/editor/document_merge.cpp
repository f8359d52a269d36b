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
    if (!mergedUsable) tellWhatCompositingLeavesOut();
    CodecPixels pixels(*source_);
    return compositeTree(*root_, canvas, &pixels);
}

// A document saved without its merged picture shows, in the editor that made it, more than its
// layers' stored pixels: say what this picture lacks, so nobody mistakes it for the real one.
void EmbeddedDocument::tellWhatCompositingLeavesOut() const {
    const std::vector<std::string> omitted = compositingOmissions(*root_, *source_);
    platform::EditorNotices* notices = app().notices;
    if (omitted.empty() || !notices) return;
    std::string list;
    for (std::size_t i = 0; i < omitted.size(); ++i)
        list += (i == 0 ? "" : i + 1 == omitted.size() ? " and " : ", ") + omitted[i];
    notices->notice("'" + path_ +
                    "' was saved without its merged picture, so it is composited from its layers without its " + list +
                    ": it may look different from what the editor that made it shows");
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
