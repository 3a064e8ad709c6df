#pragma once
// Small inspection helpers of the developer screens: hierarchy paths and the
// capture layer masks. Main thread only.

#include <memory>
#include <string>

namespace engine {
class Camera;
class Sprite;
class Transform;
}  // namespace engine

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

    // What camera draws into a width x height target, cleared to (0, 0, 0, 0)
    // first, as a sprite over a new texture (pivot at its corner). The camera
    // keeps its target, mask and active state. layerMask 0 keeps the camera's
    // mask; the two flags have no effect. Null for no camera or an empty size.
    std::shared_ptr<engine::Sprite> CaptureCameraUnSave(int width, int height, engine::Camera* camera,
                                                        bool isBgTranparent = false, bool isRGBA = false,
                                                        int layerMask = 0);
};

}  // namespace Global
