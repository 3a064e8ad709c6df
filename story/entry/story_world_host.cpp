#include "story/entry/story_world_host.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "story/entry/story_frame.h"
#include "story/entry/story_world_entry.h"
#include "story/npc/npc_controller_manager.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/task_areas/i_scene_table_batch_loading.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"
#include "storyworld/world/table_batch_npc_data.h"

namespace story {

namespace {
// The main camera's view of a headless screen.
constexpr float kHostCameraSize = 2.0f;
constexpr int kHostCameraWidth = 300;
constexpr int kHostCameraHeight = 200;
constexpr float kHostCameraZ = -10;
}  // namespace

struct StoryWorldHost::Owned {
    storyworld::HomeClickMgr clicks;
    engine::GameObject* clickRoot = nullptr;
    engine::GameObject* cameraObject = nullptr;
    std::unique_ptr<storyworld::TableBatchNpcData> npcTable;
    int32_t npcWorld = 0;
    bool homeScene = false;
};

StoryWorldHost::StoryWorldHost() : _owned(std::make_unique<Owned>()) {}

bool StoryWorldHost::LoadCharacterTables(config::FlatbufferObjManager& tables, int32_t worldId) {
    Owned& o = *_owned;
    if (o.npcTable) o.npcTable->Dispose();
    o.npcWorld = 0;
    o.npcTable = std::make_unique<storyworld::TableBatchNpcData>(tables);
    o.npcTable->SetTaskNpcWorldId(worldId, false);
    storyworld::ISceneTableBatchLoading* loaders[] = {o.npcTable.get()};
    if (!storyworld::IsometricWorld::BatchLoadingTables(loaders)) return false;
    o.npcWorld = worldId;
    return true;
}

StoryWorldHost::~StoryWorldHost() {
    // The world's neighbours let go of it before it goes.
    if (storyworld::IsometricWorld* w = World()) StoryWorldEntry::DetachWorld(*w);
    if (_owned->homeScene) StoryWorldEntry::DetachHomeScene();
    if (_root) engine::Object::DestroyImmediate(_root);
    if (_owned->npcTable) _owned->npcTable->Dispose();
    _owned->clicks.Dispose();
    if (_owned->clickRoot) engine::Object::DestroyImmediate(_owned->clickRoot);
    if (_owned->cameraObject) engine::Object::DestroyImmediate(_owned->cameraObject);
}

void StoryWorldHost::Build(Parts parts) {
    config::FlatbufferObjManager& tables = parts.tables ? *parts.tables : config::FlatbufferObjManager::Instance();
    _tables = &tables;
    Owned& o = *_owned;
    _root = engine::GameObject::Create("IsometricWorld");
    _behaviour = _root->AddComponent<storyworld::IsometricWorldBehavior>();
    storyworld::IsometricWorld& w = *storyworld::IsometricWorldBehavior::Instance();
    // The click objects the scene places, seen through the main camera.
    o.clickRoot = engine::GameObject::Create("HomeClickWorld");
    o.clicks.SetClickWorld(o.clickRoot);
    const engine::ObjectRef<engine::GameObject> root(_root);
    Owned* owned = _owned.get();
    StoryWorldEntry::AttachWorld(
        w, {.tables = &tables,
            .sections = parts.sections,
            .clicks = &o.clicks,
            .npcTable = [owned](int32_t id) -> storyworld::TableBatchNpcData* {
                return owned->npcWorld != 0 && id == owned->npcWorld ? owned->npcTable.get() : nullptr;
            },
            .npcRoot = [root]() -> engine::Transform* { return root ? root->transform() : nullptr; }});
    // The home scene's camera tables and touches are the world's.
    StoryWorldEntry::AttachHomeScene({.tables = &tables, .clicks = &o.clicks, .loadTemplate = {}});
    o.homeScene = true;
    o.cameraObject = engine::GameObject::Create("HomeCamera");
    o.cameraObject->SetTag("MainCamera");
    _camera = o.cameraObject->AddComponent<engine::Camera>();
    _camera->orthographicSize = kHostCameraSize;
    _camera->targetWidth = kHostCameraWidth;
    _camera->targetHeight = kHostCameraHeight;
    // The home camera's controller, as the game's world scene carries it: the
    // world sets it up for each world it loads (the camera map's zoom and
    // default size) and scripts move it, to a furniture among other places.
    _cameraController = o.cameraObject->AddComponent<storyworld::BaseCameraController>();
    _cameraController->homeCamera = _camera;
    _cameraController->DefaultSize = kHostCameraSize;
    _behaviour->cameraController = _cameraController;
    _behaviour->AddEndStreamLoadAssetCallBack([this] { ++_loadingsEnded; });
}

bool StoryWorldHost::Switch(int32_t worldId) {
    return _behaviour != nullptr && storyworld::IsometricWorldBehavior::SwitchWorldAsync(worldId, false, 0);
}

void StoryWorldHost::Frame(float seconds, const StoryFrame::ClockAdvance& advance) {
    // The world behaviour is a component of the frame: the engine updates it.
    StoryFrame::Step(seconds, advance);
}

bool StoryWorldHost::Settle(int frames, float seconds) {
    for (int i = 0; i < frames && _loadingsEnded == 0; ++i) Frame(seconds);
    return _loadingsEnded > 0;
}

void StoryWorldHost::LookAt(float x, float y) {
    if (_camera == nullptr) return;
    const engine::Vector3 at{x, y, kHostCameraZ};
    _camera->transform()->SetPosition(at);
    storyworld::IsometricWorld* w = World();
    storyworld::IsometricSceneData* data = w ? w->Data() : nullptr;
    if (storyworld::IsometricRenderGridManager* grid = data ? data->OwnRenderGridManager() : nullptr) {
        grid->BindCamera(_camera);
        grid->OnMoveStart(storyworld::CameraMoveEndType::MoveCameraEnd, at);
        grid->OnMoveEnd(storyworld::CameraMoveEndType::MoveCameraEnd);
    }
}

bool StoryWorldHost::AttachCharacters(int32_t worldId) {
    NpcControllerManager* manager = NpcControllerManager::Current();
    if (manager == nullptr || _root == nullptr) return false;
    const engine::ObjectRef<engine::GameObject> root(_root);
    return StoryWorldEntry::AttachCharacters(
        *manager, {.tables = _tables, .worldId = worldId, .worldRoot = [root]() -> engine::Transform* {
                       return root ? root->transform() : nullptr;
                   }});
}

storyworld::IsometricWorld* StoryWorldHost::World() const {
    return _behaviour ? storyworld::IsometricWorldBehavior::Instance() : nullptr;
}

storyworld::HomeClickMgr& StoryWorldHost::Clicks() { return _owned->clicks; }

}  // namespace story
