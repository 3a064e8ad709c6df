#include "runtime/diagnostics/debug_tools.h"

#include "engine/layer_mask.h"
#include "engine/game_object.h"
#include "engine/transform.h"

namespace Global {

std::string UIRebuildCheck::GetHierarchyPath(const engine::Transform* curNode, const engine::Transform* targetNode) {
    std::string out;
    GetHierarchyPathNative(curNode, targetNode, out);
    return out;
}

void UIRebuildCheck::GetHierarchyPathNative(const engine::Transform* curNode, const engine::Transform* topNode,
                                            std::string& out) {
    if (curNode == nullptr) return;
    if (curNode != topNode) {
        GetHierarchyPathNative(curNode->parent(), topNode, out);
        out += "/";
    }
    out += curNode->gameObject()->name();
}

GetScreenShotImg& GetScreenShotImg::Instance() {
    static GetScreenShotImg g;
    return g;
}

int GetScreenShotImg::GetUILayerMask() { return engine::LayerMask::GetMask({"UI"}); }

int GetScreenShotImg::GetUICaptureLayerMask() {
    return engine::LayerMask::GetMask({"UI", "Game", "GameBack", "GameFront", "GameBoard"});
}

}  // namespace Global
