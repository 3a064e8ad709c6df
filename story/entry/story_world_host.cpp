/*
 * Hosts the story world without a screen: it creates the world object, a camera with its
 * controller and a click root, then hands them to StoryWorldEntry, which joins them to the rest of
 * the program. Build comes first, since Switch, LookAt, AttachCharacters and BuildSwitcher give up
 * or do nothing without the objects it creates. A world load is started by Switch, moved along by
 * Frame or Settle, and noticed through the counter that Build's callback raises. The world reaches
 * the character table through a lookup that answers for one world id at a time. Teardown detaches
 * first and destroys afterwards, because the attached parts hold pointers to one another.
 */
#include "story/entry/story_world_host.h"

#include <filesystem>
#include <functional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/file_reader.h"
#include "engine/json_read.h"
#include "engine/object_tree.h"
#include "engine/template_check.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "runtime/logging/zb_debug.h"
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
#include "storyworld/world/home_scene_kinds.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/world/virtual_world.h"

namespace story {

namespace {
// The main camera's view of a headless screen.
constexpr float kHostCameraSize = 2.0f;
constexpr int kHostCameraWidth = 300;
constexpr int kHostCameraHeight = 200;
// LookAt puts this depth into the position each time, so callers choose x and y alone.
constexpr float kHostCameraZ = -10;
constexpr const char* kHomeSceneTemplate = "HomeSceneQuor";
// A template's tree, checked; null with the reason when it is not one.
engine::GameObject* BuildTemplate(const std::filesystem::path& file, const nlohmann::json* subtree, std::string& error) {
    std::string text;
    // The comma operator fills in error and then yields nullptr, so the reason and the null result
    // leave in one statement. The other early returns follow the same pattern.
    if (!engine::FileReader::ReadAll(file.string(), text)) return error = "cannot read " + file.string(), nullptr;
    nlohmann::json tree;
    if (std::string why; !engine::ParseJson(text, tree, why))
        return error = file.string() + " is not a template (not JSON: " + why + ")", nullptr;
    // A given subtree replaces the parsed document, so only that part is checked and built. The
    // file is still read and parsed first, and an unreadable file fails either way.
    if (subtree) tree = *subtree;
    if (const std::string fault = engine::CheckTemplate(tree); !fault.empty()) return error = file.string() + ": " + fault, nullptr;
    return engine::BuildObjectTree(tree, nullptr);
}

// The first object of a template's tree that carries a component kind.
const nlohmann::json* NodeWith(const nlohmann::json& tree, const char* kind) {
    // The search goes depth first and tests an object before its children, so the outermost match
    // on a branch wins. The result points into the caller's tree and is valid only while that tree
    // lives unchanged.
    if (!tree.is_object()) return nullptr;
    const auto kinds = tree.find("components");
    if (kinds != tree.end() && kinds->is_array())
        for (const nlohmann::json& k : *kinds)
            if (k == kind) return &tree;
    const auto children = tree.find("children");
    if (children == tree.end() || !children->is_array()) return nullptr;
    for (const nlohmann::json& c : *children)
        if (const nlohmann::json* found = NodeWith(c, kind)) return found;
    return nullptr;
}

// A corner of the scene camera's bounds, when the template gives it.
void TakeCorner(const nlohmann::json* camera, const char* field, engine::Vector2& corner) {
    if (camera == nullptr) return;
    // Asking a non-object for a value would throw in nlohmann::json, so this yields a JSON null
    // instead. The chained lookups below can then pass through a missing level and end at the
    // array test.
    const auto member = [](const nlohmann::json& o, const char* key) {
        return o.is_object() ? o.value(key, nlohmann::json()) : nlohmann::json();
    };
    // With fields.BaseCameraController.leftBottom given as [-12, 4.5], the corner becomes x -12, y
    // 4.5. A missing field, or an array such as [3], leaves the corner as it was.
    const nlohmann::json v = member(member(member(*camera, "fields"), "BaseCameraController"), field);
    if (!v.is_array() || v.size() != 2) return;
    const auto x = engine::JsonNumber<float>(v[0]), y = engine::JsonNumber<float>(v[1]);
    // Both numbers must convert before either is stored, so a corner is never half updated.
    if (x && y) corner = {*x, *y};
}
}  // namespace

// The raw object pointers here are destroyed by hand in the host's destructor. The switcher is a
// component of switcherObject and goes with it, so it must not be destroyed separately.
struct StoryWorldHost::Owned {
    storyworld::HomeClickMgr clicks;
    engine::GameObject* clickRoot = nullptr;
    engine::GameObject* cameraObject = nullptr;
    std::unique_ptr<storyworld::TableBatchNpcData> npcTable;
    engine::GameObject* switcherObject = nullptr;
    storyworld::VirtualWorld* switcher = nullptr;
    // Zero means no table is on offer, whatever npcTable holds.
    int32_t npcWorld = 0;
    bool homeScene = false;
};

StoryWorldHost::StoryWorldHost() : _owned(std::make_unique<Owned>()) {}

// The previous table is disposed and replaced, so a pointer obtained earlier through the npcTable
// lookup must not be kept across this call.
bool StoryWorldHost::LoadCharacterTables(config::FlatbufferObjManager& tables, int32_t worldId) {
    Owned& o = *_owned;
    if (o.npcTable) o.npcTable->Dispose();
    // Cleared before loading and set again only on success. If the batch load fails, the new table
    // object stays in place but the lookup in Build does not hand it out.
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
    // The flag is raised once AttachHomeScene has run, so a host that was never built does not
    // detach a home scene it did not attach.
    if (_owned->homeScene) StoryWorldEntry::DetachHomeScene();
    // The switcher and the world behaviour both hold the camera controller, so their objects go
    // before the camera object, which is destroyed last.
    if (_owned->switcherObject) engine::Object::DestroyImmediate(_owned->switcherObject);
    if (_root) engine::Object::DestroyImmediate(_root);
    if (_owned->npcTable) _owned->npcTable->Dispose();
    _owned->clicks.Dispose();
    if (_owned->clickRoot) engine::Object::DestroyImmediate(_owned->clickRoot);
    if (_owned->cameraObject) engine::Object::DestroyImmediate(_owned->cameraObject);
}

void StoryWorldHost::Build(Parts parts) {
    // Without tables from the caller the shared instance is used. The pointer is kept for
    // BuildSwitcher and AttachCharacters, so tables passed in must outlive those uses.
    config::FlatbufferObjManager& tables = parts.tables ? *parts.tables : config::FlatbufferObjManager::Instance();
    _tables = &tables;
    Owned& o = *_owned;
    _root = engine::GameObject::Create("IsometricWorld");
    _behaviour = _root->AddComponent<storyworld::IsometricWorldBehavior>();
    // Instance is dereferenced at once, so the behaviour has to be added to the root before this
    // line.
    storyworld::IsometricWorld& w = *storyworld::IsometricWorldBehavior::Instance();
    // The click objects the scene places, seen through the main camera.
    o.clickRoot = engine::GameObject::Create("HomeClickWorld");
    o.clicks.SetClickWorld(o.clickRoot);
    // The callback tests this reference on each call and answers null when it no longer holds an
    // object, which a captured raw pointer could not tell.
    const engine::ObjectRef<engine::GameObject> root(_root);
    Owned* owned = _owned.get();
    StoryWorldEntry::AttachWorld(
        w, {.tables = &tables,
            .sections = parts.sections,
            .clicks = &o.clicks,
            .npcTable = [owned](int32_t id) -> storyworld::TableBatchNpcData* {
                // After LoadCharacterTables succeeds for world 7, id 7 gets the table and id 8
                // gets null. The lookup reads the current state at call time, so tables may be
                // loaded after Build.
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
    // The callback captures this host, so the host must stay at the same address while the
    // behaviour can still call it.
    _behaviour->AddEndStreamLoadAssetCallBack([this] { ++_loadingsEnded; });
}

bool StoryWorldHost::Switch(int32_t worldId) {
    return _behaviour != nullptr && storyworld::IsometricWorldBehavior::SwitchWorldAsync(worldId, false, 0);
}

storyworld::VirtualWorld* StoryWorldHost::BuildSwitcher(const std::string& folder, Lua::Env& lua, std::string& error) {
    Owned& o = *_owned;
    // A second call returns the existing switcher and ignores the folder and Lua environment
    // passed to it.
    if (o.switcher) return o.switcher;
    if (_camera == nullptr) return error = "the switcher needs the host built first", nullptr;
    storyworld::RegisterHomeSceneKinds();
    const std::filesystem::path dir(folder);
    const std::filesystem::path scene = dir / (std::string(kHomeSceneTemplate) + storyworld::VirtualWorld::TemplateExtension);
    std::string text;
    if (!engine::FileReader::ReadAll(scene.string(), text)) return error = "cannot read " + scene.string(), nullptr;
    nlohmann::json tree;
    if (std::string why; !engine::ParseJson(text, tree, why))
        return error = scene.string() + " has no world switcher (not JSON: " + why + ")", nullptr;
    // This node points into the local tree, which therefore has to stay alive until BuildTemplate
    // has copied the subtree.
    const nlohmann::json* node = NodeWith(tree, "VirtualWorld");
    if (node == nullptr) return error = scene.string() + " has no world switcher", nullptr;
    // Only the switcher of the scene: the host's camera stands for the
    // scene's, within the scene camera's bounds over all the worlds.
    engine::GameObject* go = BuildTemplate(scene, node, error);
    // BuildTemplate has already written the reason into error.
    if (go == nullptr) return nullptr;
    const nlohmann::json* camera = NodeWith(tree, "BaseCameraController");
    // The corners are written before the switcher is attached and started, so it starts with the
    // scene's bounds in place.
    TakeCorner(camera, "leftBottom", _cameraController->leftBottom);
    TakeCorner(camera, "rightTop", _cameraController->rightTop);
    o.switcherObject = go;
    o.switcher = go->GetComponent<storyworld::VirtualWorld>();
    StoryWorldEntry::AttachVirtualWorld(
        *o.switcher, {.lua = &lua,
                      .tables = _tables,
                      .camera = _camera,
                      .cameraController = _cameraController,
                      .moduleDownloaded = {},
                      .uiText = {},
                      .instantiateTemplate = [dir](const std::string& key, std::function<void(engine::GameObject*)> done) {
                          std::string why;
                          engine::GameObject* made = BuildTemplate(dir / key, nullptr, why);
                          if (made == nullptr) ZBDebug::LogError("[VW] " + why);
                          // Called on failure too, with null, so the requester gets an answer in
                          // both cases. The key is used as a file name as it stands, with no
                          // extension added.
                          done(made);
                      },
                      .unlocks = nullptr});
    // Starting comes last, after the camera, tables and template loader have been attached.
    o.switcher->StartUp();
    return o.switcher;
}

storyworld::VirtualWorld* StoryWorldHost::Switcher() const { return _owned->switcher; }

void StoryWorldHost::Frame(float seconds, const StoryFrame::ClockAdvance& advance) {
    // The world behaviour is a component of the frame: the engine updates it.
    StoryFrame::Step(seconds, advance);
}

// Stops at the first frame after which a loading has ended. If the count is already above zero, no
// frame is run and the result is true; with zero frames it merely reports the count.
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
        // The grid gets the camera and then a complete move, start and end, because setting the
        // transform directly does not go through a camera movement. Without a loaded world or
        // grid, the camera is still placed.
        grid->BindCamera(_camera);
        grid->OnMoveStart(storyworld::CameraMoveEndType::MoveCameraEnd, at);
        grid->OnMoveEnd(storyworld::CameraMoveEndType::MoveCameraEnd);
    }
}

// Returns false when there is no current controller manager or the host has not been built. The
// root is again captured as a reference that can turn null.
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
    // The instance is shared rather than owned by this host, so it is asked for only once this
    // host has its own behaviour.
    return _behaviour ? storyworld::IsometricWorldBehavior::Instance() : nullptr;
}

storyworld::HomeClickMgr& StoryWorldHost::Clicks() { return _owned->clicks; }

}  // namespace story
