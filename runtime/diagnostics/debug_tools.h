#pragma once
// Small inspection helpers of the developer screens: hierarchy paths and the
// capture layer masks. Main thread only.

#include <string>

namespace engine {
class Transform;
}

namespace Global {

class UIRebuildCheck {
public:
    // Names from the top node (or the scene root, then starting with "/") down to curNode.
    static std::string GetHierarchyPath(const engine::Transform* curNode, const engine::Transform* targetNode);
    static void GetHierarchyPathNative(const engine::Transform* curNode, const engine::Transform* topNode,
                                       std::string& out);
};

class GetScreenShotImg {
public:
    static GetScreenShotImg& Instance();
    std::string fileName = "GrapScreen";
    int pngIndex = 1;
    static int GetUILayerMask();
    static int GetUICaptureLayerMask();
};

}  // namespace Global
