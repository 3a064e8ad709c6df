/*
 * Brings up a home scene in stages and drives it each frame. Init loads the world's setting file,
 * starts the dynamic world, binds the camera controller and then builds the drawing parts, each
 * stage using what the one before produced. Update advances the world, while LateUpdate finishes
 * the frame and passes the resulting view position to the world operator. Most entry points check
 * for a dynamic world first, so they do nothing before Init or after Dispose. Dispose takes the
 * scene apart and also runs from the destructor.
 */
#include "home/scene_world/isometric_scene_base.h"

#include "content/loading/bundle_asset_loader.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "home/edit/iso_world.h"
#include "home/format/world_setting_file.h"
#include "home/render/mesh_modifier.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/iso_camera_controller.h"
#include "home/scene_world/new_home_system_data_manager.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/tables/home_asset_bytes.h"
#include "home/world_data/dynamic_world_data.h"

namespace home {

namespace {
void LogError(const std::string& text) { engine::LogConsole::Write(engine::LogType::Error, text); }

// The edit-mode asset stays loaded for the life of the program.
engine::AssetRequestPtr& EditModeAsset() {
    static engine::AssetRequestPtr request;
    return request;
}
}  // namespace

IsometricSceneBase::IsometricSceneBase() = default;
IsometricSceneBase::~IsometricSceneBase() { Dispose(); }

// The record is cleared first, so after a failure the caller holds defaults and no stale values.
// Missing bytes return false without a message here; a file that cannot be parsed is logged with
// its path and the reader's error.
bool IsometricSceneBase::LoadWorldSettingData(const std::string& path, WorldSettingData& record) {
    record = WorldSettingData{};
    std::optional<std::vector<uint8_t>> bytes = LoadHomeAssetBytes(path);
    if (!bytes) return false;
    std::string error;
    std::optional<WorldSettingData> read = WorldSettingFile::Read(*bytes, &error);
    if (!read) {
        LogError(path + ": " + error);
        return false;
    }
    record = *read;
    return true;
}

// The file name is the world id after the path prefix, so id 12 gives "12.bytes". Both members are
// set only after a successful load.
bool IsometricSceneBase::InitWorldSetting() {
    WorldSettingData record;
    if (!LoadWorldSettingData(WorldSettingPath + std::to_string(worldId) + ".bytes", record)) return false;
    _worldSettingData = record;
    _worldSetting = std::make_unique<WorldSetting>();
    _worldSetting->Init(record);
    return true;
}

// A failing stage returns at once and leaves _step on that stage, so _step tells how far start-up
// came; Done is reached only when all of them pass. The dynamic world object exists even when the
// setting file is missing, but its own Init has not run then.
void IsometricSceneBase::Init(int64_t userId, int64_t friendUserId, bool needSetZoom, std::optional<float2> beginPoint) {
    _userId = userId;
    _friendUserId = friendUserId;
    _isoWorld = gameObject() != nullptr ? gameObject()->GetComponent<IsoWorld>() : nullptr;
    // An assigned dataManager takes precedence over the shared instance.
    _dynamicSceneWorld = std::make_unique<DynamicSceneWorld>(
        dataManager != nullptr ? dataManager : &NewHomeSystemDataManager::Instance());
    // Passes on a controller that was set before this world existed, when
    // SetupTerrainEditController could only store it.
    _dynamicSceneWorld->SetupTerrainEditController(_terrainEditController);
    _step = InitStep::WorldSetting;
    if (!InitWorldSetting()) {
        LogError("IsometricSceneBase world " + std::to_string(worldId) + ": no world setting file, the world is not shown");
        return;
    }
    _step = InitStep::World;
    float2 begin;
    if (!InitWorld(beginPoint, begin)) return;
    // Kept only once the world has accepted the point; after a failure the previous _beginPoint
    // stands.
    _beginPoint = begin;
    _step = InitStep::Camera;
    if (!InitCamera(needSetZoom)) return;
    _step = InitStep::SubSystem;
    InitSubSystem();
    _step = InitStep::Done;
}

// The starting point is resolved before the world starts because the world's Init needs it. It is
// written to outPoint even if that Init then fails.
bool IsometricSceneBase::InitWorld(std::optional<float2> beginPoint, float2& outPoint) {
    outPoint = GetBeginPoint(beginPoint);
    // Goes with LateUpdate, which calls ManualLateUpdate on the same object.
    if (_isoWorld != nullptr) _isoWorld->ManualUpdate = true;
    return _dynamicSceneWorld->Init(worldId, _userId, _friendUserId, _worldSettingData, _isoWorld, camera(), outPoint);
}

// Without needSetZoom the shared camera keeps its current size and limits, but the scene is bound
// either way. A missing controller stops start-up at the Camera stage.
bool IsometricSceneBase::InitCamera(bool needSetZoom) {
    if (CameraController == nullptr) return false;
    if (needSetZoom) {
        CameraController->DefaultOrthographicSize(_worldSettingData.defaultZoom);
        const float4 z = _worldSettingData.minmaxZoom;
        // The four components are, in order, minimum, maximum, flexible minimum and flexible
        // maximum zoom.
        CameraController->SetZoom(z.x, z.y, z.z, z.w);
    }
    CameraController->SetSceneWorldBehavior(this);
    // CameraController is a raw pointer, so this token is what lets Dispose tell whether the
    // controller still exists.
    _cameraLife = CameraController->lifetime();
    return true;
}

// The mesh has to exist before the draw parts, which take it as an argument, and the draw parts
// before the renderer is given their foundation drawer.
void IsometricSceneBase::InitSubSystem() {
    _meshModifier = std::make_unique<MeshModifier>();
    engine::AssetRequestPtr& asset = EditModeAsset();
    // The request is shared by all scenes and is kept even if it did not succeed. A later scene
    // then neither loads again nor repeats the warning; only a null request is tried anew.
    if (!asset) {
        asset = AssetBundleMgr::BundleAssetLoader::LoadAssetSync(FoundationRendererPath, "",
                                                                 [](engine::Object*, const engine::AssetRequestPtr&) {});
        if (!asset || !asset->succeeded())
            engine::LogConsole::Write(engine::LogType::Warning,
                                      std::string(FoundationRendererPath) + " did not load: no edit-mode drawing");
    }
    // One plate mesh per scene: the foundation plates and the edit pad's tiles
    // are both built from it.
    if (!_foundationMesh) _foundationMesh = MeshModifier::CreateRectMesh();
    // The foundation drawer and the outline, made once per scene.
    if (!_drawParts) _drawParts = MakeSceneDrawParts(asset, _foundationMesh);
    // The renderer receives a bare pointer to the mesh modifier, which this scene goes on owning.
    if (_drawParts && _dynamicSceneWorld && _dynamicSceneWorld->Renderer() != nullptr)
        _dynamicSceneWorld->Renderer()->InitMeshRenderer(_meshModifier.get(), _drawParts->FoundationDrawer());
}

// This is the switcher's home camera, not one owned by the scene, and it is null while no switcher
// is current.
engine::Camera* IsometricSceneBase::camera() const {
    IIsoWorldSwitcher* s = CurrentIsoWorldSwitcher();
    return s != nullptr ? s->HomeCamera() : nullptr;
}

SceneWorldOperator* IsometricSceneBase::DynamicWorldOperator() const {
    return _dynamicSceneWorld ? _dynamicSceneWorld->Operator() : nullptr;
}

// False also while there is no world or no data yet, so it means a known failure and not merely
// "not ready".
bool IsometricSceneBase::StartFailed() const {
    if (!_dynamicSceneWorld) return false;
    const WorldData* data = _dynamicSceneWorld->WorldData();
    return data != nullptr && data->InitFailed();
}

// Needs the operator, the renderer and the camera controller together, and skips the frame if one
// is absent.
void IsometricSceneBase::UpdateViewPosition() {
    if (!_dynamicSceneWorld || _dynamicSceneWorld->Operator() == nullptr || _dynamicSceneWorld->Renderer() == nullptr ||
        CameraController == nullptr)
        return;
    _dynamicSceneWorld->Operator()->SetViewPosition(_dynamicSceneWorld->Renderer()->GetLogicGridCameraPosition(),
                                                    CameraController->OrthographicSize());
}

void IsometricSceneBase::OnSwitchRoomEnter(int32_t roomId) {
    if (_dynamicSceneWorld) _dynamicSceneWorld->OnSwitchRoomEnter(roomId);
}

void IsometricSceneBase::OnSwitchRoomExit() {
    if (_dynamicSceneWorld) _dynamicSceneWorld->OnSwitchRoomExit();
}

void IsometricSceneBase::Reset() {
    if (_dynamicSceneWorld) _dynamicSceneWorld->Reset();
}

void IsometricSceneBase::Update() {
    if (!_dynamicSceneWorld) return;
    _dynamicSceneWorld->Update();
    // Checked after the world's update, so a failure arising in it is reported in the same frame.
    // The flag keeps the error from repeating every frame.
    if (!_startFailureLogged && StartFailed()) {
        _startFailureLogged = true;
        LogError("IsometricSceneBase world " + std::to_string(worldId) +
                 ": start-up failed at WorldData.Init; the world never becomes ready");
    }
}

// Works before or after Init: the pointer is stored for a world still to come and passed on at
// once to an existing one.
void IsometricSceneBase::SetupTerrainEditController(IsoTerrainEditController* controller) {
    _terrainEditController = controller;
    if (_dynamicSceneWorld) _dynamicSceneWorld->SetupTerrainEditController(controller);
}

// The view position goes last, so it is read from the renderer after both worlds have finished
// their late work for the frame.
void IsometricSceneBase::LateUpdate() {
    if (_isoWorld != nullptr) _isoWorld->ManualLateUpdate();
    if (_dynamicSceneWorld) _dynamicSceneWorld->LateUpdate();
    UpdateViewPosition();
}

// The camera object switched off here is the shared home camera, so hiding one scene affects
// whatever else draws through it until ShowWorld turns it on again.
void IsometricSceneBase::HideWorld() {
    SetEnabled(false);
    if (engine::Camera* c = camera(); c != nullptr && c->gameObject() != nullptr) c->gameObject()->SetActive(false);
    if (CameraController != nullptr && CameraController->gameObject() != nullptr)
        CameraController->gameObject()->SetActive(false);
}

void IsometricSceneBase::ShowWorld() {
    SetEnabled(true);
    if (engine::Camera* c = camera(); c != nullptr && c->gameObject() != nullptr) c->gameObject()->SetActive(true);
    if (CameraController != nullptr && CameraController->gameObject() != nullptr)
        CameraController->gameObject()->SetActive(true);
}

// May run more than once, since the destructor calls it again: the pointers are null by then and
// each step is skipped. The dynamic world is disposed while the mesh modifier its renderer was
// given is still alive.
void IsometricSceneBase::Dispose() {
    if (_dynamicSceneWorld) _dynamicSceneWorld->Dispose();
    _meshModifier.reset();
    _worldSetting.reset();
    _dynamicSceneWorld.reset();
    // Removes the observer that would otherwise call back into this scene. The lifetime check
    // comes first because the controller may have been destroyed before the scene.
    if (CameraController != nullptr && !_cameraLife.expired()) CameraController->UnregisterEvent();
    CameraController = nullptr;
    _cameraLife.reset();
}

}  // namespace home
