/*
 * Layer handles resolve their weak references on every call. document() fails once the document is
 * gone or closed, and node() fails once the layer was merged or flattened away, so name, rename
 * and move reach the document only through both checks.
 */
#include "editor/document_handles.h"

#include "editor/editor_error.h"

namespace stampwell::editor {

std::shared_ptr<EmbeddedDocument> EmbeddedLayer::document() const {
    auto document = document_.lock();
    if (!document) throw editorError("The layer's document is no longer open");
    document->checkOpen();
    return document;
}

LayerNodePtr EmbeddedLayer::node() const {
    // The document is checked first, so a handle of a closed document reports that rather than a
    // missing layer.
    document();
    auto node = node_.lock();
    if (!node) throw editorError("The layer no longer exists (it was merged or flattened)");
    return node;
}

std::string EmbeddedLayer::name() const { return node()->name; }

void EmbeddedLayer::setName(const std::string& name) { document()->renameLayer(node(), name); }

void EmbeddedLayer::move(const platform::EditorLayer& relativeTo, platform::LayerPlacement placement) {
    auto document = this->document();
    document->moveLayer(node(), document->nodeOf(relativeTo), placement);
}

}  // namespace stampwell::editor
