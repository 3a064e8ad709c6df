/*
 * Draws the lock or confirm bubble over a building on the main world. The mesh and two materials
 * are first resolved from their names by LoadContentAssets, SetData supplies the building and its
 * state, and UpdateRenderer then reaches DrawBubble, which turns the building's grid box into a
 * drawing position. When an asset, the building or the world is not there, nothing is drawn.
 */
#include "home/features/func_build_unlock_renderer.h"

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/transform.h"
#include "home/edit/iso_world.h"
#include "home/features/home_feature_host.h"
#include "home/features/subsystem_utils.h"
#include "home/render/instance_object.h"
#include "home/scene_world/scene_world.h"
#include "home/world_data/world_data.h"
#include "home/world_data/world_setting.h"

namespace home {

// Fills only the slots that are still null and have a name, so an asset set directly is kept and a
// repeated call does not read it again.
void FuncBuildUnlockRenderer::LoadContentAssets(HomeContentReader& reader) {
    if (_meshTemplate == nullptr && !_meshTemplateName.empty()) _meshTemplate = reader.Mesh(_meshTemplateName);
    if (_lockMat == nullptr && !_lockMatName.empty()) _lockMat = reader.Material(_lockMatName);
    if (_unlockConfirmMat == nullptr && !_unlockConfirmMatName.empty())
        _unlockConfirmMat = reader.Material(_unlockConfirmMatName);
}

void FuncBuildUnlockRenderer::DrawBubble() {
    // All three assets are needed even though a state uses a single material.
    if (_meshTemplate == nullptr || _lockMat == nullptr || _unlockConfirmMat == nullptr) return;
    if (_instanceObject == nullptr || !_instanceObject->IsDisplay() || _instanceObject->Foundation()) return;
    // Unlocking and Unlock pick no material, so they draw no bubble.
    const engine::Material* mat = _state == FuncBuildState::Lock            ? _lockMat.get()
                                  : _state == FuncBuildState::UnlockConfirm ? _unlockConfirmMat.get()
                                                                            : nullptr;
    if (mat == nullptr) return;
    home::SceneWorld* world = IHomeFeatureHost::Current().MainWorld();
    if (world == nullptr || world->WorldData() == nullptr || world->GetIsoWorld() == nullptr) return;
    const ObjectData& d = _instanceObject->Data().data;
    // The centre with the sums in integers, as the box's cells are.
    float2 centre{static_cast<float>((d.aabb.x + d.aabb.z)) * 0.5f, static_cast<float>((d.aabb.y + d.aabb.w)) * 0.5f};
    if (SubsystemUtils::GetConfigObjectIdByObjectId(d.objectId) == SubsystemUtils::PortConfigObjectId)
        centre = {centre.x + SubsystemUtils::PortAABBUnlockIconOffset.x, centre.y + SubsystemUtils::PortAABBUnlockIconOffset.y};
    const float2 w = world->WorldData()->Setting().LogicGridToWorldPos(centre);
    const engine::Vector2 iso = world->GetIsoWorld()->IsoToScreen({w.x, w.y, 0});
    // The bubble takes the building's depth, or 0 while the building has no instance.
    engine::GameObject* building = _instanceObject->Instance();
    const float z = building != nullptr ? building->transform()->position().z : 0;
    const int layer = world->IsoWorldTransform() != nullptr ? world->IsoWorldTransform()->gameObject()->layer() : 0;
    engine::Graphics::DrawMesh(_meshTemplate.get(), {iso.x, iso.y, z}, engine::Quaternion::identity(), mat, layer);
}

}  // namespace home
