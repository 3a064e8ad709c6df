/*
 * Builds, steps and tears down the parts of one loaded world. Init creates the data first, because
 * the proxy and the renderer are both given it, and each frame step runs the data before the
 * renderer. Dispose ends the parts but keeps the objects, which the next Init replaces.
 * DynamicSceneWorld uses the two virtual hooks to supply its own data type and to make the
 * renderer dynamic.
 */
#include "home/scene_world/scene_world.h"

#include "engine/component.h"
#include "home/edit/iso_terrain_edit_controller.h"
#include "home/edit/iso_world.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/terrain/terrain_forbidden_zone_link_manager.h"
#include "home/world_data/dynamic_world_data.h"
#include "runtime/core/singleton.h"

namespace home {

SceneWorld::SceneWorld() = default;

SceneWorld::~SceneWorld() { Dispose(); }

std::unique_ptr<WorldData> SceneWorld::CreateWorldData() { return std::make_unique<home::WorldData>(); }

bool SceneWorld::Init(int32_t worldId, int64_t userId, int64_t friendUserId, const WorldSettingData& setting,
                      IsoWorld* isoWorld, engine::Camera* camera, std::optional<float2> beginPoint) {
    if (_valid) Dispose();
    // A world started again drops its earlier parts, the readers first.
    _worldRenderer.reset();
    _terrainDataProxy.reset();
    _worldOperator.reset();
    _worldData.reset();
    _isoWorld = isoWorld;
    _isoWorldTransform = isoWorld != nullptr ? isoWorld->transform() : nullptr;
    _worldData = CreateWorldData();
    _worldOperator = std::make_unique<SceneWorldOperator>();
    _worldData->Init(worldId, userId, friendUserId, setting, beginPoint);
    // Passes on a manager that was set before Init. Starting a valid world again goes through
    // Dispose, which forgets the manager, so it then has to be set anew.
    if (_linkManager != nullptr) _worldData->SetForbiddenZoneLinkManager(_linkManager);
    // The placed objects' foundations follow the home's restriction rows.
    if (Global::Singleton::IsCreateInstance<SceneWorldManager>())
        _worldData->SetBuildRestrictionAttributesManager(
            Global::Singleton::GetInstance<SceneWorldManager>()->GetFmBuildRestrictionAttributesManager());
    _worldOperator->Init(this);
    _terrainDataProxy = std::make_unique<TerrainRuntimeDataProxy>(*_worldData);
    _worldRenderer = std::make_unique<WorldRenderer>();
    _worldRenderer->Init(_worldData.get(), isoWorld, camera, _isoWorldTransform);
    InitInternal();
    // Raised last, so the frame steps do nothing until every part exists.
    _valid = true;
    return true;
}

void SceneWorld::Update() {
    if (!_valid) return;
    _worldData->Update();
    _worldRenderer->Update();
    // Comes after the renderer's step, so readiness reached in this frame is seen in this frame.
    CheckWorldStartReady();
}

void SceneWorld::LateUpdate() {
    if (!_valid) return;
    _worldData->LateUpdate();
    _worldRenderer->LateUpdate();
    if (_terrainEditController) _terrainEditController->Update();
}

void SceneWorld::CheckWorldStartReady() {
    if (!_ready && _worldRenderer) _ready = _worldRenderer->StartUpState() == StartUpState::InsObjectReady;
}

void SceneWorld::Reset() {
    _placementGrid.Clear();
    if (_worldOperator) _worldOperator->Reset();
}

void SceneWorld::OnSwitchRoomEnter(int32_t roomId) {
    if (_worldData) _worldData->OnSwitchRoomEnter(roomId);
}

void SceneWorld::OnSwitchRoomExit() {
    if (_worldData) _worldData->OnSwitchRoomExit();
}

void SceneWorld::SetupTerrainForbiddenZoneLinkManager(TerrainForbiddenZoneLinkManager* manager) {
    // Kept as well as passed on, so that data created by a later Init can receive it.
    _linkManager = manager;
    if (_worldData) _worldData->SetForbiddenZoneLinkManager(manager);
}

void SceneWorld::Dispose() {
    _placementGrid.Clear();
    // The destructors call Dispose again on the same parts, so each part's own Dispose has to bear
    // being repeated.
    if (_worldData) _worldData->Dispose();
    if (_worldOperator) _worldOperator->Dispose();
    if (_worldRenderer) _worldRenderer->Dispose();
    _linkManager = nullptr;
    _valid = false;
    _ready = false;
}

std::unique_ptr<WorldData> DynamicSceneWorld::CreateWorldData() { return std::make_unique<DynamicWorldData>(_dataManager); }

void DynamicSceneWorld::InitInternal() {
    if (Renderer() != nullptr) Renderer()->Dynamic(true);
}

}  // namespace home
