#pragma once

// A document's layers as a tree: each group holds its children top first, the way the Layers list
// shows them. A node is either one of the records of the file the document came from (its pixels
// stay in the file until something needs them) or a layer the editor holds in memory (pasted,
// flattened, or read from a plain image file).

#include "editor/raster.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stampwell::editor {

struct LayerMask {
    int left = 0, top = 0;
    Raster pixels;           // one 8/16/32-bit plane over the rectangle
    float outsideValue = 0;  // 0..1, what the mask is beyond its rectangle
};

struct LayerNode {
    std::string name;
    bool isGroup = false;
    bool visible = true;
    float opacity = 1.0f;  // 0..1
    float fill = 1.0f;     // 0..1
    bool normalBlending = true;

    // The record this node came from (a group's folder record), or none for an in-memory layer.
    std::optional<std::size_t> sourceRecord;
    // A file without layer records shows its merged picture as its one layer, the Background; the
    // pixels stay in the file, and a new layer saved into it goes above them.
    bool isStoredPicture = false;
    bool renamed = false;

    // In-memory pixels: colour planes of the document's mode, then transparency.
    int left = 0, top = 0;
    Raster pixels;
    std::optional<LayerMask> mask;

    std::vector<std::shared_ptr<LayerNode>> children;  // top first
    std::weak_ptr<LayerNode> parent;

    bool inMemory() const { return !sourceRecord.has_value() && !isStoredPicture; }
};

using LayerNodePtr = std::shared_ptr<LayerNode>;

// Position of `child` among its parent's children, or -1.
int indexInParent(const LayerNode& parent, const LayerNode* child);

// True when `node` is `ancestor` or lies somewhere inside it.
bool isWithin(const LayerNode* node, const LayerNode* ancestor);

// Detaches `node` from its parent and inserts it into `parent` at `index` (0 = top).
void reparent(const LayerNodePtr& node, const LayerNodePtr& parent, std::size_t index);

// Detaches `node` and inserts it just above `sibling`, in the sibling's group.
void placeAbove(const LayerNodePtr& node, const LayerNodePtr& sibling);

// Every node of the tree below `root`, each group before its children, top first.
std::vector<LayerNodePtr> allNodes(const LayerNodePtr& root);

}  // namespace stampwell::editor
