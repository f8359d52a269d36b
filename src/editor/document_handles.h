#pragma once

// The small objects a document hands out: a layer handle, the top-level layer list and the
// selection. Each refers to its document weakly, so a handle kept after the document is closed
// fails on use instead of dangling.

#include "editor/document.h"

namespace stampwell::editor {

class EmbeddedLayer : public platform::EditorLayer {
public:
    EmbeddedLayer(std::weak_ptr<EmbeddedDocument> document, std::weak_ptr<LayerNode> node)
        : document_(std::move(document)), node_(std::move(node)) {}

    std::string name() const override;
    void setName(const std::string& name) override;
    void move(const platform::EditorLayer& relativeTo, platform::LayerPlacement placement) override;

    // The document and node, or a failure when either is gone.
    std::shared_ptr<EmbeddedDocument> document() const;
    LayerNodePtr node() const;

private:
    std::weak_ptr<EmbeddedDocument> document_;
    std::weak_ptr<LayerNode> node_;
};

}  // namespace stampwell::editor
