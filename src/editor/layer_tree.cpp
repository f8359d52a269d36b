/*
 * Keeps the layer tree's two links in step: a parent owns each child through its children vector
 * (top first), and each child points back through a weak parent. reparent and placeAbove remove a
 * node from its old parent before inserting it, so a node never appears twice. indexInParent and
 * isWithin compare by pointer identity, and allNodes flattens the tree depth first.
 */
#include "editor/layer_tree.h"

#include <algorithm>

namespace stampwell::editor {

int indexInParent(const LayerNode& parent, const LayerNode* child) {
    for (std::size_t i = 0; i < parent.children.size(); ++i) {
        if (parent.children[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

bool isWithin(const LayerNode* node, const LayerNode* ancestor) {
    // The weak parent is locked at each step. A root or a detached node has an expired parent,
    // which ends the walk.
    for (const LayerNode* n = node; n; n = n->parent.lock().get()) {
        if (n == ancestor) return true;
    }
    return false;
}

void reparent(const LayerNodePtr& node, const LayerNodePtr& parent, std::size_t index) {
    if (auto old = node->parent.lock()) {
        auto& siblings = old->children;
        // The node is removed before the index is used, so within the same group the index counts
        // siblings without it. With children A, B, C, moving A to index 2 gives B, C, A.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    }
    // An index past the end appends at the bottom: index 9 among 3 children inserts at 3.
    index = std::min(index, parent->children.size());
    parent->children.insert(parent->children.begin() + static_cast<std::ptrdiff_t>(index), node);
    node->parent = parent;
}

void placeAbove(const LayerNodePtr& node, const LayerNodePtr& sibling) {
    auto parent = sibling->parent.lock();
    if (auto old = node->parent.lock()) {
        auto& siblings = old->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
    }
    // Looked up after the removal, so moving within the same group still lands directly above the
    // sibling. A sibling that cannot be found gives -1, which max turns into 0, the top.
    const int at = indexInParent(*parent, sibling.get());
    parent->children.insert(parent->children.begin() + std::max(at, 0), node);
    node->parent = parent;
}

std::vector<LayerNodePtr> allNodes(const LayerNodePtr& root) {
    std::vector<LayerNodePtr> out;
    for (const auto& child : root->children) {
        out.push_back(child);
        // Only groups are descended into, each one listed before its contents.
        if (child->isGroup) {
            auto inner = allNodes(child);
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

}  // namespace stampwell::editor
