#pragma once
// Hierarchy paths of scene nodes.

#include <string>
#include <string_view>

#include "engine/transform.h"

class TransformExtension {
public:
    // The topmost ancestor (the node itself without a parent).
    static engine::Transform* getRootNode(engine::Transform* node);
    // Names from curNode down to targetNode joined by "/", curNode's first.
    // targetNode must be curNode or below it; otherwise empty text.
    static std::string getHierarchyPath(const engine::Transform* curNode, const engine::Transform* targetNode);
    // The first node (inactive ones too) named like the part before the
    // first "/", then its descendant at the rest of the path; null when
    // nothing matches.
    static engine::Transform* getNodeByPath(std::string_view nodePath);
};
