#pragma once
// Feeds a character's shadow shader the positions of its feet and of a point
// below its root bone, uploading only what moved noticeably, so that the
// shadow follows the animation. The positions go through one property block
// onto the renderer of the shadow object.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/component.h"
#include "engine/vector.h"

namespace engine {
class MaterialPropertyBlock;
class Renderer;
class Transform;
}  // namespace engine

namespace storyworld {

class NpcSAOShadow : public engine::Component {
public:
    static constexpr int AttributeCount = 3;
    static int FootLNodeId();
    static int FootRNodeId();
    static int RootNodeId();

    float IgnoreError = 1e-4f;
    engine::Transform* FootLNode = nullptr;
    engine::Transform* FootRNode = nullptr;
    engine::Transform* RootNode = nullptr;
    float MinLength = 0;
    engine::Transform* Debug = nullptr;

    // The block the markers were last written to; null before the first upload.
    const engine::MaterialPropertyBlock* Block() const { return block_.get(); }
    // The renderer the block goes onto: the one on this object unless set.
    void SetShadowRenderer(engine::Renderer* renderer) { renderer_ = renderer; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Check(int i, engine::Vector3 p);
    bool Upload(int i);

    std::array<engine::Vector3, AttributeCount> _nodeCachePoses{};
    std::array<bool, AttributeCount> _cacheState{true, true, true};
    std::array<int, AttributeCount> _targetNodeIds{};
    engine::Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::MaterialPropertyBlock> block_;
    engine::Transform* _selfTrf = nullptr;
};

// The shadow as a kind with the bones and settings a character template sets.
void RegisterNpcSAOShadowKind();

}  // namespace storyworld
