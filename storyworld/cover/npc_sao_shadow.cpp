/*
 * Keeps up to three marker positions, two feet and a point derived from the root, in one property
 * block. In each LateUpdate a marker goes through Check, which decides whether it moved enough,
 * and then Upload, which writes it if so. One flag per slot carries that decision, so Check has to
 * come first. The renderer gets the block once at the end, and only when something was written.
 */
#include "storyworld/cover/npc_sao_shadow.h"

#include <algorithm>
#include <cmath>

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/transform.h"

namespace storyworld {

int NpcSAOShadow::FootLNodeId() {
    static const int id = engine::Shader::PropertyToID("_FootLNode");
    return id;
}
int NpcSAOShadow::FootRNodeId() {
    static const int id = engine::Shader::PropertyToID("_FootRNode");
    return id;
}
int NpcSAOShadow::RootNodeId() {
    static const int id = engine::Shader::PropertyToID("_RootNode");
    return id;
}

void NpcSAOShadow::Awake() {
    _selfTrf = transform();
    // True means waiting to be uploaded, so a marker's first position goes out however close it
    // lies to the zeroed cache.
    _cacheState = {true, true, true};
    _targetNodeIds = {FootLNodeId(), FootRNodeId(), RootNodeId()};
    if (renderer_ == nullptr) renderer_ = GetComponent<engine::Renderer>();
}

void NpcSAOShadow::Check(int i, engine::Vector3 p) {
    if (_cacheState[i]) {
        _nodeCachePoses[i] = p;
        return;
    }
    const engine::Vector3 s = _nodeCachePoses[i];
    const float dx = p.x - s.x, dy = p.y - s.y, dz = p.z - s.z;
    // IgnoreError is compared with the squared distance: 1e-4 holds back moves under 0.01 units.
    // The cache keeps the last accepted position, not last frame's, so slow drift adds up until it
    // crosses the limit.
    if (dx * dx + dy * dy + dz * dz < IgnoreError) return;
    _nodeCachePoses[i] = p;
    _cacheState[i] = true;
}

bool NpcSAOShadow::Upload(int i) {
    if (!_cacheState[i]) return false;
    _cacheState[i] = false;
    if (!block_) block_ = std::make_unique<engine::MaterialPropertyBlock>();
    const engine::Vector3 s = _nodeCachePoses[i];
    block_->SetVector(engine::Shader::IdToName(_targetNodeIds[i]), engine::Vector4(s.x, s.y, s.z, 0));
    return true;
}

void NpcSAOShadow::LateUpdate() {
    bool uploaded = false;
    if (FootLNode != nullptr) {
        Check(0, FootLNode->position());
        uploaded |= Upload(0);
    }
    if (FootRNode != nullptr) {
        Check(1, FootRNode->position());
        uploaded |= Upload(1);
    }
    if (RootNode != nullptr) {
        const engine::Vector3 local = _selfTrf->InverseTransformPoint(RootNode->position());
        // The local z is the root's height, at least MinLength, negated: with MinLength 0.5, a
        // local y of 1.5 gives -1.5 and 0.2 gives -0.5.
        const engine::Vector3 marker =
            _selfTrf->TransformPoint(engine::Vector3(local.x, local.y, -std::max(MinLength, std::fabs(local.y))));
        if (Debug != nullptr) Debug->SetPosition(marker);
        Check(2, marker);
        uploaded |= Upload(2);
    }
    if (uploaded && renderer_ != nullptr && block_) renderer_->SetPropertyBlock(*block_);
}

void RegisterNpcSAOShadowKind() {
    using engine::ComponentFields;
    engine::ComponentRegistry::Register<NpcSAOShadow>("NpcSAOShadow");
    ComponentFields::Add("NpcSAOShadow", "IgnoreError", &NpcSAOShadow::IgnoreError);
    ComponentFields::Add("NpcSAOShadow", "FootLNode", &NpcSAOShadow::FootLNode);
    ComponentFields::Add("NpcSAOShadow", "FootRNode", &NpcSAOShadow::FootRNode);
    ComponentFields::Add("NpcSAOShadow", "RootNode", &NpcSAOShadow::RootNode);
    ComponentFields::Add("NpcSAOShadow", "MinLength", &NpcSAOShadow::MinLength);
    ComponentFields::Add("NpcSAOShadow", "Debug", &NpcSAOShadow::Debug);
}

}  // namespace storyworld
