#pragma once
// A quad at the far end of the main camera's view, sized to the bounds of
// the renderers beside it, that the model's material uses to clear or mask
// what lies behind it; and the rebinding of a skinned mesh's bones by path.

#include <memory>
#include <string>
#include <vector>

#include "engine/renderer.h"
#include "engine/vector.h"

namespace Core {

class ClearDepthByBounds : public engine::Component {
public:
    // The quad's renderer: the mesh renderer on the component's object, also
    // before the component has started (a model is set up in the frame it is made).
    engine::Renderer* MyRender() const;

    engine::MeshRenderer* myRender = nullptr;
    std::shared_ptr<engine::Mesh> mesh;
    engine::Bounds bounds;
    std::vector<engine::Renderer*> renderers;
    engine::Vector3 v3FrontTopLeft{}, v3FrontTopRight{}, v3FrontBottomLeft{}, v3FrontBottomRight{}, v3Center{}, v3Extents{};
    engine::Transform* mainCameraTran = nullptr;
    float farClipPlane = 0;
    std::vector<engine::Vector3> vertices = std::vector<engine::Vector3>(4);

protected:
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
};

class GetSkinMeshBones : public engine::Component {
public:
    void getSkinMeshBones();
    void bindSkinMeshBones();
    // The bone's names up to (not including) the component's parent, joined by "/"; empty when it is not below it.
    std::string PathOf(const engine::Transform* bone) const;

    std::string myName;
    engine::Vector3 localPosition{}, localEulerAngles{}, localScale{1, 1, 1};
    engine::Transform* rootBone = nullptr;
    std::vector<engine::Transform*> bones;
    std::string rootBoneReltiveParentPath;
    std::vector<std::string> bonesReltiveParentPath;
};

}  // namespace Core
