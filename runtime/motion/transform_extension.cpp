#include "runtime/motion/transform_extension.h"

#include <functional>
#include <vector>

#include "engine/game_object.h"

engine::Transform* TransformExtension::getRootNode(engine::Transform* node) {
    if (!node) return nullptr;
    while (node->parent()) node = node->parent();
    return node;
}

std::string TransformExtension::getHierarchyPath(const engine::Transform* curNode, const engine::Transform* targetNode) {
    if (!curNode || !targetNode) return {};
    std::vector<const engine::Transform*> chain;
    const engine::Transform* t = targetNode;
    for (; t && t != curNode; t = t->parent()) chain.push_back(t);
    // A target outside the subtree would never meet curNode.
    if (!t) return {};
    std::string path = curNode->gameObject()->name();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += "/";
        path += (*it)->gameObject()->name();
    }
    return path;
}

engine::Transform* TransformExtension::getNodeByPath(std::string_view nodePath) {
    size_t slash = nodePath.find('/');
    std::string_view head = nodePath.substr(0, slash);
    engine::Transform* found = nullptr;
    std::function<void(engine::Transform*)> walk = [&](engine::Transform* t) {
        if (found) return;
        if (t->gameObject()->name() == head) {
            found = t;
            return;
        }
        for (engine::Transform* c : t->children()) walk(c);
    };
    for (engine::GameObject* root : engine::detail::AllRootsInSearchOrder()) {
        walk(root->transform());
        if (found) break;
    }
    if (!found || slash == std::string_view::npos) return found;
    return found->Find(nodePath.substr(slash + 1));
}
