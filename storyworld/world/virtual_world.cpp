/*
 * Keeps several worlds laid out around one camera and decides, from the point the camera looks
 * through, which of them is loaded. Each fixed step tests that point against the worlds' load
 * polygons; entering another world's polygon starts a switch, which passes the download and
 * new-home checks, hands loading to Lua and shifts coordinates so the new world takes the old
 * one's place. The polygon test is closed while a switch runs and reopens on the SwitchWorldEnd
 * event or a refusal. HUD, clouds, tips and click objects follow the same state. StartUp must run
 * first, and testing also waits for the InitWorldOffset event.
 */
#include "storyworld/world/virtual_world.h"

#include "storyworld/world/navigation_arrow.h"

#include "engine/instantiate.h"
#include "storyworld/camera/home_touch.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"
#include "storyworld/world/npc_behaviour_hooks.h"

#include <algorithm>

#include "content/loading/bundle_asset_loader.h"
#include "content/modules/ab_dlc_manager.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "home/click/polygon_collision_toolkit.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/scene_world/scene_world_manager.h"
#include "runtime/core/event_manager.h"
#include "services/analytics/data_collect_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"
#include "services/lua/binding/lua_call.h"
#include "services/lua/binding/lua_env.h"
#include "tables/function_unlock.h"

namespace storyworld {

using Core::Event::EventManager;
using Core::Event::GameEventDef;
using engine::Vector2;
using engine::Vector3;

namespace {
// The new home's manager only when it exists: switching never makes one.
home::SceneWorldManager* HomeManager() {
    if (!Global::Singleton::IsCreateInstance<home::SceneWorldManager>()) return nullptr;
    return Global::Singleton::GetInstance<home::SceneWorldManager>().get();
}

// Null when there is no home manager, otherwise whatever the manager holds, so callers test the
// result before use.
home::SceneWorldController* HomeController() {
    home::SceneWorldManager* m = HomeManager();
    return m != nullptr ? m->GetSceneWorldController() : nullptr;
}

void ClearHomeInterface() {
    if (home::SceneWorldManager* m = HomeManager()) m->ClearInterface();
}

// An outline with no points holds nothing.
bool Holds(const home::PolygonClickData& data, float minX, Vector2 point) {
    return !data.points.empty() && home::PolygonCollisionToolkit::Point_In_Polygon_2D(point, {0, 0}, minX, false, data);
}

// A function-local static is built on first use, so Root() does not depend on the initialisation
// order of other globals. StartUp fills it and OnDestroy empties it.
engine::ObjectRef<VirtualWorld>& RootRef() {
    static engine::ObjectRef<VirtualWorld> root;
    return root;
}

// Adapts the Lua table to IVirtualWorld, so that SwitchWorldByLua can enter the new home through a
// plain interface.
class LuaVirtualWorldObject final : public IVirtualWorld {
public:
    explicit LuaVirtualWorldObject(Lua::LuaTable t) : table_(std::move(t)) {}
    void EnterIsometricScene(int64_t friendUserId, int64_t roomId, std::function<void()> callback) override {
        // A standard exception from the Lua call is logged and ends here. Let through, it would
        // leave TrySwitch before the worlds are shifted and the new one is made current.
        try {
            table_.CallMethod("EnterIsometricScene", friendUserId, roomId, std::move(callback));
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("[VW] EnterIsometricScene failed: ") + e.what());
        }
    }

private:
    Lua::LuaTable table_;
};
}  // namespace

// A missing global, an invalid table and a lookup that throws all give null. Init stores that
// quietly; the error is logged only when SwitchWorldByLua needs the object.
std::shared_ptr<IVirtualWorld> LuaVirtualWorld(Lua::Env& env) {
    try {
        std::optional<Lua::LuaTable> t = env.Global().TryGet<Lua::LuaTable>(std::string("VirtualWorld"));
        if (!t || !t->IsValid()) return nullptr;
        return std::make_shared<LuaVirtualWorldObject>(*t);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// ---- configurations ----

void VirtualWorldConfig::SetVertices(const std::vector<Vector3>& vertices, const std::vector<Vector3>& uiVertices) {
    // Both outlines are replaced and z is dropped: (3, 4, 9) is kept as (3, 4). The polygon cache
    // belongs to the switcher, so the caller has to mark it dirty, as SetConfig does.
    vectors.clear();
    uiVectors.clear();
    for (const Vector3& v : vertices) vectors.push_back({v.x, v.y});
    for (const Vector3& v : uiVertices) uiVectors.push_back({v.x, v.y});
}

void VirtualWorldConfig::OffsetVertices(float dx, float dy, float /*dz*/) {
    for (Vector2& p : vectors) p = {p.x + dx, p.y + dy};
    for (Vector2& p : uiVectors) p = {p.x + dx, p.y + dy};
}

VirtualWorld* VirtualWorld::Root() { return RootRef().get(); }

// Uses the index built by InitConfigs, so it finds nothing before that has run. The pointer refers
// into _worldConfigs and must not be kept across a change to that vector's size.
const VirtualWorldConfig* VirtualWorld::Config(int32_t worldId) const {
    auto it = _worldConfigDic.find(worldId);
    return it == _worldConfigDic.end() ? nullptr : &_worldConfigs[it->second];
}

// Scans the vector rather than the index, so it can answer before InitConfigs has run. The first
// entry with the id wins, as it does in the index, and the caller receives a copy.
std::optional<std::vector<Vector2>> VirtualWorld::GetVerticesByWorldId(int32_t worldId) const {
    for (const VirtualWorldConfig& c : _worldConfigs)
        if (c.worldId == worldId) return c.vectors;
    return std::nullopt;
}

std::optional<std::vector<Vector2>> VirtualWorld::GetUiVerticesByWorldId(int32_t worldId) const {
    for (const VirtualWorldConfig& c : _worldConfigs)
        if (c.worldId == worldId) return c.uiVectors;
    return std::nullopt;
}

// Const because it only refreshes a cache. _polygons runs parallel to _worldConfigs, repeated ids
// included, and each outline's smallest x is stored beside it so the per-step tests need not
// compute it again.
void VirtualWorld::RebuildPolygons() const {
    _polygons.resize(_worldConfigs.size());
    for (size_t i = 0; i < _worldConfigs.size(); ++i) {
        Polygons& p = _polygons[i];
        p.load.points = _worldConfigs[i].vectors;
        p.ui.points = _worldConfigs[i].uiVectors;
        p.loadMinX = home::PolygonCollisionToolkit::GetMinX(p.load.points);
        p.uiMinX = home::PolygonCollisionToolkit::GetMinX(p.ui.points);
    }
    _polygonsDirty = false;
}

// The config must be an element of _worldConfigs, such as Config returns: its address is turned
// into the index of its polygons, which a copy of the entry could not supply.
bool VirtualWorld::Inside(const VirtualWorldConfig& config, bool ui) const {
    if (_polygonsDirty || _polygons.size() != _worldConfigs.size()) RebuildPolygons();
    const Polygons& p = _polygons[static_cast<size_t>(&config - _worldConfigs.data())];
    return ui ? Holds(p.ui, p.uiMinX, {_worldPoint.x, _worldPoint.y}) : Holds(p.load, p.loadMinX, {_worldPoint.x, _worldPoint.y});
}

bool VirtualWorld::IsInCurrentWorldUiShowRange() const {
    const VirtualWorldConfig* c = Config(_currentWorldId);
    return c && Inside(*c, true);
}

bool VirtualWorld::GetCurrentPointIsFishing() const {
    if (_currentWorldId != SceneWorldId || !homeCamera) return false;
    Vector3 p = homeCamera->transform()->position();
    return p.x - FishingPoint.x < 0.1f && p.y - FishingPoint.y < 0.1f;
}

// The position is written on failure too, as zero. For the scene world at (10, 20, 0), sub id 0
// gives (10, 50, 0), sub id 1 adds FishingPoint, and other sub ids give the world's own position.
// SetCameraWorld applies the same offsets.
bool VirtualWorld::GetSubWorldPos(int32_t sceneWorldId, int32_t subId, Vector3& position) const {
    position = {};
    const VirtualWorldConfig* c = Config(sceneWorldId);
    if (!c) return false;
    position = c->worldPosition;
    if (sceneWorldId == SceneWorldId && subId == 0) position.y += 30;
    if (sceneWorldId == SceneWorldId && subId == 1) position = {position.x + FishingPoint.x, position.y + FishingPoint.y, position.z};
    return true;
}

// ---- set-up ----

void VirtualWorld::InitConfigs() {
    // When the new home is not open its entry is erased before the indices below are taken, since
    // erasing afterwards would shift them. With that entry gone, SwitchWorld turns the world away
    // as not configured.
    if (!Core::PlatformTool::IsNewHomeOpened()) {
        auto it = std::find_if(_worldConfigs.begin(), _worldConfigs.end(), [](const auto& c) { return c.worldId == SceneWorldId; });
        if (it != _worldConfigs.end()) _worldConfigs.erase(it);
    }
    _worldConfigDic.clear();
    _configOrder.clear();
    _orderIndex.clear();
    _polygonsDirty = true;
    // _configOrder and _orderIndex run in step: one holds the id, the other its place in
    // _worldConfigs. Ids 1, 2, 2, 3 give the order 1, 2, 3 and the indices 0, 1, 3.
    for (size_t i = 0; i < _worldConfigs.size(); ++i) {
        int32_t id = _worldConfigs[i].worldId;
        if (!_worldConfigDic.emplace(id, i).second) {
            ZBDebug::LogError("[VW] world " + std::to_string(id) + " is configured again; the first is kept");
            continue;
        }
        _configOrder.push_back(id);
        _orderIndex.push_back(i);
    }
}

void VirtualWorld::Init() {
    // Comes first because the steps below look worlds up through the lists it builds;
    // InitTableManager walks _orderIndex and would otherwise add no tables.
    InitConfigs();
    if (_baseCameraController) _baseCameraController->CameraPos(Vector3{0, 0, -10});
    InitCameraConfig();
    InitClickWorld();
    InitTableManager();
    LoadTemplate(CloudRootName, [](VirtualWorld& self, engine::GameObject* go) { self.SetCloudRoot(go); });
    if (services.lua && !_virtualWorld) _virtualWorld = LuaVirtualWorld(*services.lua);
    // Registered once even if Init runs again. The handlers hold an object reference rather than a
    // bare this, so an event arriving after the switcher is gone does nothing.
    if (_observers.empty()) {
        engine::ObjectRef<VirtualWorld> self(this);
        _observers.push_back(EventManager::Instance()->RegisterObserver(GameEventDef::SwitchWorldEnd, [self](Core::Event::GameEvent&) {
            if (self) self->OnSwitchWorldEnd();
        }));
        _observers.push_back(EventManager::Instance()->RegisterObserver(GameEventDef::InitWorldOffset, [self](Core::Event::GameEvent&) {
            if (self) self->OnInitWorldOffset();
        }));
    }
}

void VirtualWorld::StartUp() {
    if (_inited) return;
    // Set before Init, so a nested or repeated call returns at once instead of setting everything
    // up twice.
    _inited = true;
    Init();
    // Root() names this switcher only from here on. Template callbacks that arrive during Init are
    // handed the switcher directly and do not depend on it.
    RootRef() = this;
    BaseCameraController::worldGate = this;
    home::SetCurrentIsoWorldSwitcher(this);
    _showUI = true;
    _initUI = true;
    _roomId = -1;
    // A world without an entry here needs no download, and CheckDLCDownloaded lets it pass. A
    // listed world is ready only when each of its modules is present.
    worldDLCModuleNamesDic = {{2, {"W2A0"}}, {3, {"W3A0"}}, {4, {"W4A0"}}, {100, {"IsoHomeBasePack", "FS2"}}};
}

void VirtualWorld::InitClickWorld() {
    // The root is made once and kept across switches; ReleaseClickWorld removes only the objects
    // recorded in _homeClickWorldDic.
    if (ClickWorld) return;
    _homeClickWorldDic.clear();
    engine::GameObject* root = engine::GameObject::Create("ClickWorld");
    ClickWorld = root;
    _homeTouch = root->AddComponent<HomeTouch>();
}

void VirtualWorld::InitTableManager() {
    auto manager = std::make_shared<VirtualWorldTableManager>();
    config::FlatbufferObjManager& folder = services.tables ? *services.tables : config::FlatbufferObjManager::Instance();
    // Walking _orderIndex gives a repeated world id one set of tables, taken from the entry that
    // was kept.
    for (size_t i : _orderIndex) {
        const VirtualWorldConfig& c = _worldConfigs[i];
        if (!c.hasTask) continue;
        std::unique_ptr<TaskTableManager> task;
        // Without adjacency data no task table is made; the world is still added, with a null task
        // table beside its NPC data.
        if (services.taskAreas.adjacency) task = std::make_unique<TaskTableManager>(c.worldId, 0, services.taskAreas, folder);
        auto npcs = std::make_unique<TableBatchNpcData>(folder, services.dlc);
        npcs->SetTaskNpcWorldId(c.worldId, false);
        manager->AddWorld(c.worldId, std::move(task), std::move(npcs));
    }
    // Stored before loading starts, so GetTaskTableByWorldId and GetCurrentNpcDataTable already
    // have a manager to ask while the batch is running.
    tableManager = manager;
    _tableLoading = VirtualWorldTableManager::BatchLoadingTables(manager, services.batchLoader);
}

// Loads a template by name and passes the result to the callback, which must accept null for a
// failed load. The switcher is held by reference because the load may finish after it was
// destroyed; the object is then destroyed as well, having no owner.
void VirtualWorld::LoadTemplate(const std::string& name, std::function<void(VirtualWorld&, engine::GameObject*)> arrived) {
    engine::ObjectRef<VirtualWorld> self(this);
    auto done = [self, name, arrived = std::move(arrived)](engine::GameObject* go) {
        if (self)
            arrived(*self.get(), go);
        else if (go)
            engine::Object::DestroyImmediate(go);  // the switcher went meanwhile
    };
    const std::string key = name + TemplateExtension;
    // A supplied instantiateTemplate replaces the bundle loader altogether. The callback has been
    // moved into it, so the method must return here.
    if (services.instantiateTemplate) {
        services.instantiateTemplate(key, std::move(done));
        return;
    }
    // An asset that is not a game object becomes null in the cast, and the receiver then handles
    // it like a failed load.
    AssetBundleMgr::BundleAssetLoader::LoadPrefabAsync(
        key, [done = std::move(done)](engine::Object* asset, const engine::AssetRequestPtr&) { done(dynamic_cast<engine::GameObject*>(asset)); },
        true);
}

void VirtualWorld::LoadPublicRes() {
    if (_hasLoadedPublicRes) return;
    // Raised before the request, so calls made while the load is pending do not ask for it twice.
    // It stays raised after a failure, so there is no second attempt.
    _hasLoadedPublicRes = true;
    LoadTemplate(PublicResName, [](VirtualWorld& self, engine::GameObject* go) { self.SetPublicRoot(go); });
}

TaskTableManager* VirtualWorld::GetTaskTableByWorldId(int32_t worldId) const {
    return tableManager ? tableManager->GetTaskTable(worldId) : nullptr;
}

TableBatchNpcData* VirtualWorld::GetCurrentNpcDataTable() const {
    return tableManager ? tableManager->GetNpcDataTable(_currentWorldId) : nullptr;
}

// Gives at most one live instance per template name. A second call with the same name switches the
// existing instance on again and leaves its position alone; an entry whose object has been
// destroyed is replaced by a new one.
engine::GameObject* VirtualWorld::AddHomeClickWorld(const engine::GameObject* clickTemplate) {
    engine::GameObject* root = ClickWorld.get();
    if (!root || !clickTemplate) return nullptr;
    auto it = _homeClickWorldDic.find(clickTemplate->name());
    if (it != _homeClickWorldDic.end() && it->second) {
        it->second->SetActive(true);
        return it->second.get();
    }
    engine::GameObject* made = engine::Instantiate(clickTemplate, root->transform());
    if (!made) return nullptr;
    made->SetName(clickTemplate->name());
    made->transform()->SetPosition(clickTemplate->transform()->position());
    made->SetActive(true);  // a template kept inactive still places a live instance
    _homeClickWorldDic[clickTemplate->name()] = made;
    return made;
}

void VirtualWorld::ReleaseClickWorld() {
    // The references may outlive their objects, so each is tested before use. The map is cleared
    // after the loop, as erasing during it would disturb the iteration.
    for (auto& [name, go] : _homeClickWorldDic)
        if (engine::GameObject* g = go.get()) {
            g->SetActive(false);
            engine::Object::DestroyImmediate(g);
        }
    _homeClickWorldDic.clear();
}

VirtualWorld::~VirtualWorld() {
    // Repeats what OnDestroy does, for a switcher destroyed without it. The comparison with this
    // leaves alone a newer switcher that has since registered itself.
    if (home::CurrentIsoWorldSwitcher() == this) home::SetCurrentIsoWorldSwitcher(nullptr);
    if (BaseCameraController::worldGate == this) BaseCameraController::worldGate = nullptr;
}

void VirtualWorld::OnDestroy() {
    // Observers go first, so that no event reaches the switcher while the rest is being taken
    // down.
    for (uint32_t o : _observers) EventManager::Instance()->UnRegisterObserver(o);
    _observers.clear();
    cloudSetting.Dispose();
    currentScenePrefab = nullptr;
    // The click root is a scene object of its own: it goes with the switcher.
    ReleaseClickWorld();
    if (engine::GameObject* root = ClickWorld.get()) engine::Object::DestroyImmediate(root);
    ClickWorld = nullptr;
    if (RootRef().get() == this) RootRef() = nullptr;
    if (home::CurrentIsoWorldSwitcher() == this) home::SetCurrentIsoWorldSwitcher(nullptr);
    if (BaseCameraController::worldGate == this) BaseCameraController::worldGate = nullptr;
}

void VirtualWorld::SetCloudRoot(engine::GameObject* cloudRoot) {
    if (!cloudRoot) {
        ZBDebug::LogError("[VW] \"CloudRoot\" could not be loaded; worlds switch without clouds");
        return;
    }
    cloudSetting.Init(cloudRoot);
    // The cloud root may arrive before or after the initial offset. If it is early,
    // OnInitWorldOffset places it; if it is late, it is placed here at the loaded world, whose
    // position is final by then.
    if (_initWorldOffsetFinish)
        if (const VirtualWorldConfig* c = Config(_currentWorldId)) cloudRoot->transform()->SetPosition(c->worldPosition);
}

void VirtualWorld::ReleaseScenePrefab() {
    if (engine::GameObject* go = currentScenePrefab.get()) engine::Object::DestroyImmediate(go);
    currentScenePrefab = nullptr;
}

void VirtualWorld::SetPublicRoot(engine::GameObject* publicRoot) {
    // Also raised when the root is handed in directly, which keeps LoadPublicRes from loading a
    // second one.
    _hasLoadedPublicRes = true;
    if (!publicRoot) {
        ZBDebug::LogError("[VW] \"VirtualWorldPublic\" could not be loaded");
        return;
    }
    worldPublicRoot = publicRoot;
    if (const VirtualWorldConfig* c = Config(DefaultWorldId)) {
        publicRoot->transform()->SetPosition(c->worldPosition);
        if (cloudSetting.cloudRootTrf) cloudSetting.cloudRootTrf->SetPosition(c->worldPosition);
    }
}

// Chooses clip plane, depth and mask by _currentWorldId, so during a switch it has to run after
// SetCurrentWorld.
void VirtualWorld::InitCameraConfig() {
    if (!homeCamera) return;
    bool scene = _currentWorldId == SceneWorldId;
    homeCamera->farClipPlane = static_cast<float>(scene ? sceneWorldFarClipPlane : isometricWorldFarClipPlane);
    homeCamera->depth = static_cast<float>(scene ? sceneWorldDepth : isometricWorldDepth);
    homeCamera->cullingMask = scene ? sceneWorldCameraMask : isometricWorldCameraMask;
}

// ---- commands ----

void VirtualWorld::SetConfig(int32_t worldId, Vector3 worldPosition, const std::vector<Vector3>& vertices,
                             const std::vector<Vector3>& uiVertices) {
    // Updates each entry with this id, not just the indexed one, and marks the polygons dirty so
    // that the next test uses the new outlines. An unknown id changes nothing and is logged.
    bool any = false;
    for (VirtualWorldConfig& c : _worldConfigs)
        if (c.worldId == worldId) {
            c.SetWorldPosition(worldPosition);
            c.SetVertices(vertices, uiVertices);
            _polygonsDirty = true;
            any = true;
        }
    if (!any) ZBDebug::LogError("[VW] SetConfig: world " + std::to_string(worldId) + " is not configured");
}

void VirtualWorld::SetCurrentWorld(int32_t worldId) {
    // Tested ahead of the configuration lookup, because -1 stands for no world and would otherwise
    // be rejected as unknown.
    if (worldId == -1) {
        // A story world switch that failed past its release: no world is current.
        _currentWorldId = -1;
        return;
    }
    if (!Config(worldId)) {
        ZBDebug::LogError("[VW] SetCurrentWorld: world " + std::to_string(worldId) + " is not configured");
        return;
    }
    // An unknown id has returned by now with the old world still current. Fading is reset before
    // the new world is reported ready, so the report starts from a clean cloud state.
    _currentWorldId = worldId;
    cloudSetting.ResetFadingState();
    cloudSetting.SubWorldReady(worldId, nullptr, false);
}

// Runs a chunk without letting standard exceptions out. The latest failure text is kept in
// _luaFailure, which a later successful chunk does not clear.
void VirtualWorld::DoLua(const std::string& chunk) {
    if (!services.lua) {
        ZBDebug::LogError("[VW] no Lua machine for: " + chunk);
        return;
    }
    try {
        services.lua->DoString(chunk, "VirtualWorld");
    } catch (const Lua::LuaException& e) {
        _luaFailure = e.brief();
        // The Lua host logged the error with its trace where it met it.
        if (!e.told()) ZBDebug::LogError(std::string("[VW] Lua failed: ") + e.what());
    } catch (const std::exception& e) {
        _luaFailure = e.what();
        ZBDebug::LogError(std::string("[VW] Lua failed: ") + e.what());
    }
}

// The new home is entered through the Lua object with the friend, room and callback that
// SetCameraWorld stored; other worlds are loaded by a chunk with the id written into it, so 2
// becomes "params.worldId = 2". HomeTouch is off in the new home and on elsewhere.
void VirtualWorld::SwitchWorldByLua(int32_t worldId) {
    if (worldId == SceneWorldId) {
        if (_virtualWorld)
            _virtualWorld->EnterIsometricScene(_friendUserId, _roomId, _callback);
        else
            ZBDebug::LogError("[VW] no Lua \"VirtualWorld\" object to enter the new home");
        if (HomeTouch* touch = _homeTouch.get()) touch->SetEnabled(false);
        return;
    }
    DoLua("local HomeSceneLoader = require('Home.Lua.HomeSceneLoader');local params = {};params.worldId = " + std::to_string(worldId) +
          ";local homeSceneLoader = HomeSceneLoader.new(params);homeSceneLoader:switchWorld();");
    if (HomeTouch* touch = _homeTouch.get()) touch->SetEnabled(true);
}

// Clearing _initUI makes the next HUD display run the Lua UI set-up for the new world, and
// clearing _showUI records the HUD as hidden until the polygon test shows it.
void VirtualWorld::ForceSwitchWorld(int32_t worldId) {
    _initUI = false;
    _showUI = false;
    _canSetMerinPos = true;
    SwitchWorld(worldId, true);
}

// Differs from ForceSwitchWorld only in passing false: the checks, the shift and the change of
// current world still happen, but no Lua loader is run.
void VirtualWorld::PreSwitchWorld(int32_t worldId) {
    _initUI = false;
    _showUI = false;
    _canSetMerinPos = true;
    SwitchWorld(worldId, false);
}

void VirtualWorld::ReloadHomeScene() {
    _initUI = false;
    _showUI = false;
    cloudSetting.ResetFadingState();
    // From the new home this goes to the default story world; a story world is loaded again in
    // place, without a shift.
    SwitchWorld(_currentWorldId == SceneWorldId ? DefaultWorldId : _currentWorldId, true);
}

// Moves the camera and notes the request; it does not switch by itself. A later fixed step finds
// the camera point inside a load polygon and switches with the friend, room and callback stored
// here.
void VirtualWorld::SetCameraWorld(int32_t worldId, int64_t friendUserId, bool reload, int64_t roomId, std::function<void()> callback) {
    // The fishing id is a spot within the scene world, so it borrows that world's configuration.
    const VirtualWorldConfig* c = Config(worldId == SceneWorldFishingId ? SceneWorldId : worldId);
    if (!c) {
        ZBDebug::LogError("[VW] SetCameraWorld: world " + std::to_string(worldId) + " is not configured");
        return;
    }
    _callback = std::move(callback);
    _showUI = false;
    _reload = reload;
    _friendUserId = friendUserId;
    _roomId = roomId;
    cloudSetting.ResetFadingState();
    Vector3 target = c->worldPosition;
    // With the scene world at (100, 200), the camera is sent to (100, 230).
    if (worldId == SceneWorldId) target.y += 30;
    if (worldId == SceneWorldFishingId) target = {target.x + FishingPoint.x, target.y + FishingPoint.y, target.z};
    if (worldId == curTaskWorldId) target = target + preNpcPosition;
    if (_baseCameraController) _baseCameraController->SetCameraPosition(target);
    // Marks the reload flag and friend id as good for one polygon check, after which
    // ClearJumpIfSet drops them.
    _jumpPosCheckOperation = true;
}

void VirtualWorld::SetCameraWorldToTask() {
    const VirtualWorldConfig* c = Config(curTaskWorldId);
    if (!c) {
        ZBDebug::LogError("[VW] SetCameraWorldToTask: world " + std::to_string(curTaskWorldId) + " is not configured");
        return;
    }
    if (_baseCameraController) _baseCameraController->SetCameraPosition(c->worldPosition + preNpcPosition);
}

// A toggle: _showUI says whether the HUD is shown now, and the call turns it the other way. The
// navigation arrow is the HUD's opposite, shown when the HUD is hidden.
void VirtualWorld::ShowUIByLua() {
    if (_showUI) {
        EventManager::Instance()->DispatchEvent(GameEventDef::HUDHide);
        if (auto& arrows = NavigationArrowManagerHandle::Instance().Data) arrows->ShowNavigationArrow();
    } else {
        // The Lua set-up runs at most once per switch, on the first display after _initUI was
        // cleared, and before HUDShow is sent.
        if (!_initUI) {
            DoLua("_G.VirtualWorldSceneLoader:InitUIAfterSwitchWorld()");
            _initUI = true;
        }
        EventManager::Instance()->DispatchEvent(GameEventDef::HUDShow);
        if (auto& arrows = NavigationArrowManagerHandle::Instance().Data) arrows->HideNavigationArrow();
    }
    _showUI = !_showUI;
}

void VirtualWorld::ShowHomeTipView() {
    // Called for its tips: CheckDLCDownloaded shows one when a module is missing, and its result
    // is not needed. Config cannot be null here, because _configOrder holds only indexed ids.
    for (int32_t id : _configOrder) {
        if (id == _currentWorldId) continue;
        if (Inside(*Config(id), false)) CheckDLCDownloaded(id);
    }
}

void VirtualWorld::ClearJumpIfSet() {
    // Without a pending jump nothing is cleared. The room id and callback are kept; only the
    // reload flag and friend id expire.
    if (!_jumpPosCheckOperation) return;
    _jumpPosCheckOperation = false;
    _reload = false;
    _friendUserId = 0;
}

void VirtualWorld::ResetJumpPosOperation() { ClearJumpIfSet(); }

// ---- the fixed step ----

void VirtualWorld::SetWorldPoint() {
    if (!homeCamera) return;
    // The viewport's centre lies on the camera's axis: at the near plane it
    // is the camera position moved forward by the near distance.
    const engine::Transform* t = homeCamera->transform();
    _worldPoint = t->position() + (t->rotation() * Vector3{0, 0, 1}) * homeCamera->nearClipPlane;
}

void VirtualWorld::FixedStep() {
    // With _needCheckCamera off, the last point stays in use and the worlds are still tested
    // against it.
    if (_needCheckCamera) SetWorldPoint();
    if (_initWorldOffsetFinish && _switchWorldEnd) CheckWorldPoint();
}

void VirtualWorld::CheckWorldPoint() {
    if (_switchWorldEnd) {
        if (_polygonsDirty || _polygons.size() != _worldConfigs.size()) RebuildPolygons();
        const Vector2 point{_worldPoint.x, _worldPoint.y};
        // One pass tests each load polygon once: the last world holding the
        // point is the one it is in, the first that is not the loaded one (or
        // is, for a reload) is switched to; the loaded world's polygons are
        // found on the way for the HUD test.
        constexpr size_t none = static_cast<size_t>(-1);
        size_t act = none;
        const Polygons* loaded = nullptr;
        // Suppose the order is 1, 2, 3, world 2 is loaded and the point lies in 2 and 3.
        // _perWorldId ends as 3 and act picks 3; with _reload set, act stops at 2 and the loaded
        // world is loaded again.
        for (size_t k = 0; k < _orderIndex.size(); ++k) {
            const int32_t id = _configOrder[k];
            const Polygons& p = _polygons[_orderIndex[k]];
            if (id == _currentWorldId) loaded = &p;
            if (!Holds(p.load, p.loadMinX, point)) continue;
            _perWorldId = id;
            if (act == none && (id != _currentWorldId || _reload)) act = k;
        }
        if (act != none) {
            const int32_t id = _configOrder[act];
            if (id == _currentWorldId) {
                _locationWorldId = id;
                SwitchWorld(id, true);
                // Raising _showUI makes ShowUIByLua take its hiding branch whatever the flag held;
                // the earlier value is then put back.
                bool was = _showUI;
                _showUI = true;
                ShowUIByLua();
                _showUI = was;
                ClearJumpIfSet();
                return;
            }
            // Heading for a different world than last time lifts the latch left by a refused
            // download check. For the same world it stays, so the check is not repeated on each
            // step.
            if (_locationWorldId != id) _checkDLCDownloaded = false;
            _locationWorldId = id;
            SwitchWorld(id, true);
            if (id == SceneWorldId && needDataCollect && services.unlocks && services.unlocks->CheckFunctionUnlock(tables::FunctionName::NewHome)) {
                // TrySwitch raises needDataCollect when a switch goes through; it is lowered below
                // whether or not a record was sent. A supplied sendCommonEvent takes precedence
                // over the analytics manager.
                DataCollectManager::Record fields{{"action", "open"}, {"ftue_or_not", 0}, {"open_type", "map"}};
                if (services.sendCommonEvent)
                    services.sendCommonEvent("home", fields.dump());
                else if (auto* analytics = DataCollectManager::Instance())
                    analytics->SendCommonEvent("home", fields, true);
            }
            needDataCollect = false;
            ClearJumpIfSet();
            return;
        }
        // Reached only when no switch is due. The HUD shows while the point is inside the loaded
        // world's UI outline and its clouds are ready; with no loaded world it is hidden.
        bool show = false;
        if (loaded) {
            // A world no cloud covers is ready once loaded.
            const CloudSubWorld* cloud = cloudSetting.Entry(_currentWorldId);
            show = (!cloud || cloud->readyState) && Holds(loaded->ui, loaded->uiMinX, point);
        }
        if (show != _showUI) ShowUIByLua();
        ClearJumpIfSet();
    }
    if (_isTipViewShow) CheckNewHomeTipView();
}

void VirtualWorld::CheckNewHomeTipView() {
    if (!_isTipViewShow) return;
    const VirtualWorldConfig* c = Config(tipViewWorldId);
    // The tip stays while the point is within the world it speaks of. Once outside, the latch and
    // the remembered error code are cleared too, so coming back checks again and can show the tip
    // again.
    if (c && Inside(*c, false)) return;
    currentErrCode = 0;
    _isTipViewShow = false;
    tipViewWorldId = 0;
    _checkDLCDownloaded = false;
    EventManager::Instance()->DispatchEvent(GameEventDef::HideTipText);
}

// ---- switching ----

std::optional<std::string> VirtualWorld::TrySwitch(int32_t switchWorldId, bool execSwitchWorldByLua) {
    // Returns nothing when the switch went through, a reason when it was refused, and an empty
    // string when a refusal has already been dealt with here.
    curTaskWorldId = MainTaskWorldId();
    // With a story world live, the camera's task point is where its
    // protagonist stands for the task world's last completed task.
    if (IsometricWorld* live = IsometricWorldBehavior::Instance())
        if (IWorldNpcManager* npcs = live->NpcControllerManager()) preNpcPosition = npcs->GetCurrentTaskPos(curTaskWorldId);
    // A failed download check leaves this latch up, so repeated attempts stop here until
    // CheckWorldPoint or CheckNewHomeTipView lowers it.
    if (_checkDLCDownloaded) return "Need to check if DLC has been downloaded";
    _checkDLCDownloaded = true;
    if (!CheckDLCDownloaded(switchWorldId)) return "DLC download not completed";
    if (switchWorldId == SceneWorldId) {
        if (CheckNewHomeValid()) {
            _showUI = false;
        } else {
            _canSetMerinPos = false;
            _initUI = true;
            _showUI = true;
            cloudSetting.SubWorldNotReady(SceneWorldId, "Failed to detect data from the new home system", nullptr, false);
            // No loading began, so no SwitchWorldEnd event will follow; the polygon test is
            // reopened by hand. The latch is lowered as well, so the next step can ask the new
            // home again.
            _switchWorldEnd = true;
            _checkDLCDownloaded = false;
            return std::string();  // handled: no further failure steps
        }
    }
    _checkDLCDownloaded = false;
    _initUI = false;
    // Done only after the checks have passed, so a refused switch keeps the click objects of the
    // world still on screen.
    ReleaseClickWorld();
    // The worlds move from the one loaded as the switch began: a loader that
    // has the new world's tables at hand makes it current within the call.
    const int32_t loadedBefore = _currentWorldId;
    if (execSwitchWorldByLua) SwitchWorldByLua(switchWorldId);
    if (switchWorldId != loadedBefore) {
        const VirtualWorldConfig* from = Config(loadedBefore);
        const VirtualWorldConfig* to = Config(switchWorldId);
        // With the old world at (0, 0) and the new one at (100, 0) the offset is (-100, 0): the
        // new world lands on (0, 0) and the old one on (-100, 0). The camera moves along, so its
        // place relative to the worlds is unchanged.
        if (from && to) ShiftWorlds(from->worldPosition - to->worldPosition, true);
    }
    needDataCollect = true;
    // Makes the world current for switches without Lua and repeats harmlessly what a loader may
    // have done already. It precedes InitCameraConfig, which reads the current world.
    SetCurrentWorld(switchWorldId);
    InitCameraConfig();
    return std::nullopt;
}

void VirtualWorld::SwitchWorld(int32_t switchWorldId, bool execSwitchWorldByLua) {
    if (!Config(switchWorldId)) {
        ZBDebug::LogError("[VW] SwitchWorld: world " + std::to_string(switchWorldId) + " is not configured");
        return;
    }
    // Closes the polygon test. After a successful switch only the SwitchWorldEnd event opens it;
    // the refusal paths open it themselves.
    _switchWorldEnd = false;
    std::optional<std::string> failure = TrySwitch(switchWorldId, execSwitchWorldByLua);
    if (!failure || failure->empty()) {
        // Entering a story world clears the home interface. An empty reason occurs only for the
        // scene world, so it never leads to the clearing.
        if (switchWorldId != SceneWorldId) ClearHomeInterface();
        return;
    }
    // The player stays where they were: the HUD comes back, and says so.
    _initUI = true;
    // _initUI was set just before, so the HUD returns without the Lua set-up meant for a newly
    // loaded world.
    if (!_showUI) ShowUIByLua();
    _canSetMerinPos = false;
    cloudSetting.SubWorldNotReady(switchWorldId, *failure, nullptr, false);
    _switchWorldEnd = true;
}

// Moves positions, outlines and the camera's bounds by one offset, so distances among the moved
// parts stay the same. The flag adds the camera, the shared root and the clouds.
void VirtualWorld::ShiftWorlds(Vector3 offset, bool moveCameraAndShared) {
    for (VirtualWorldConfig& c : _worldConfigs) {
        // The world with id 0 stays where it is, outline included.
        if (c.worldId == 0) continue;
        c.worldPosition = c.worldPosition + offset;
        c.OffsetVertices(offset.x, offset.y, offset.z);
    }
    // The cached polygons are copies of the outlines and would still describe the old places.
    _polygonsDirty = true;
    if (_baseCameraController) {
        _baseCameraController->leftBottom = {_baseCameraController->leftBottom.x + offset.x, _baseCameraController->leftBottom.y + offset.y};
        _baseCameraController->rightTop = {_baseCameraController->rightTop.x + offset.x, _baseCameraController->rightTop.y + offset.y};
    }
    if (!moveCameraAndShared) return;
    if (homeCamera) homeCamera->transform()->SetPosition(homeCamera->transform()->position() + offset);
    if (engine::GameObject* shared = worldPublicRoot.get()) shared->transform()->SetPosition(shared->transform()->position() + offset);
    if (cloudSetting.cloudRootTrf) cloudSetting.cloudRootTrf->SetPosition(cloudSetting.cloudRootTrf->position() + offset);
    if (_baseCameraController) _baseCameraController->ChangeDragInertiaTweener(offset);
}

void VirtualWorld::OnSwitchWorldEnd() {
    // Reopens the polygon test, and the point is read again straight away because the camera may
    // have been shifted since the last step.
    _switchWorldEnd = true;
    SetWorldPoint();
    _canSetMerinPos = false;
    // Called for its tip alone: the world is already loaded, so the result does not undo the
    // switch. Passing false means the tip is not asked to stay.
    CheckCurHomeQuorWorldValid(_currentWorldId, false);
    if (_baseCameraController) _baseCameraController->resumeCameraController();
}

void VirtualWorld::OnInitWorldOffset() {
    // The initial offset is applied once; repeated events are ignored, since a second pass would
    // request the same placement again.
    if (_initWorldOffsetFinish) return;
    _canSetMerinPos = false;
    _initWorldOffsetFinish = true;
    LoadPublicRes();
    const VirtualWorldConfig* one = Config(DefaultWorldId);
    const VirtualWorldConfig* loaded = Config(_currentWorldId);
    // Brings the loaded world to where the default world was: with the default at (0, 0) and the
    // loaded one at (50, 0), everything moves by (-50, 0). The camera and shared objects are left
    // alone.
    if (one && loaded) ShiftWorlds(one->worldPosition - loaded->worldPosition, false);
    // The pointer refers to the entry that ShiftWorlds changed in place, so this reads the
    // position after the shift.
    if (cloudSetting.cloudRootTrf && loaded) cloudSetting.cloudRootTrf->SetPosition(loaded->worldPosition);
}

// ---- gates ----

int32_t VirtualWorld::MainTaskWorldId() const { return services.currentMainTaskWorldId ? services.currentMainTaskWorldId() : kNoMainTask; }

// Without a text service the bare id is shown, so id 415 appears as "415".
std::string VirtualWorld::UIText(int32_t id, const std::vector<std::string>& args) const {
    return services.uiText ? services.uiText(id, args) : std::to_string(id);
}

void VirtualWorld::ShowTip(const std::string& text, bool keep) {
    EventManager::Instance()->DispatchEvent(GameEventDef::ShowTipText, text, std::any(), std::any(), keep);
}

bool VirtualWorld::CheckDLCDownloaded(int32_t worldId) {
    auto it = worldDLCModuleNamesDic.find(worldId);
    // A world with no listed modules passes, and so does any world when there is no service to
    // ask. This also guarantees that dlc is not null below when moduleDownloaded is absent.
    if (it == worldDLCModuleNamesDic.end() || (!services.dlc && !services.moduleDownloaded)) return true;
    for (const std::string& module : it->second) {
        if (services.moduleDownloaded ? services.moduleDownloaded(module) : services.dlc->IsDLCDownloaded(module, false)) continue;
        // The first missing module decides. If the main task has not reached this world, that tip
        // is shown in place of the download tip, so the player sees one reason at a time.
        if (!CheckCurHomeQuorWorldValid(worldId, true)) return false;
        tipViewWorldId = worldId;
        _isTipViewShow = true;
        ShowTip(UIText(415), true);
        return false;
    }
    return true;
}

// Tells whether the main task has come as far as this world, and shows a tip if not. With the task
// in world 2, worlds 1 and 2 pass and world 3 is refused; the scene world and the absence of a
// main task pass outright.
bool VirtualWorld::CheckCurHomeQuorWorldValid(int32_t worldId, bool needStay) {
    if (worldId == SceneWorldId) return true;
    curTaskWorldId = MainTaskWorldId();
    if (curTaskWorldId == kNoMainTask || curTaskWorldId >= worldId) return true;
    _isTipViewShow = true;
    tipViewWorldId = worldId;
    ShowTip(UIText(316), needStay);
    return false;
}

bool VirtualWorld::CheckNewHomeValid() {
    // Without a service the code is 0, which counts as valid.
    int32_t code = services.newHomeErrorCode ? services.newHomeErrorCode() : 0;
    if (code == 0) return true;
    tipViewWorldId = SceneWorldId;
    // This one code has a text with two arguments, the unlock level less one and a second text;
    // other codes use their text as it is.
    std::string text = code == 4765 ? UIText(code, {std::to_string((services.unlocks ? services.unlocks->GetUnlockLevel(tables::FunctionName::NewHome) : 0) - 1), UIText(4440)})
                                    : UIText(code);
    bool show = services.needShowNewHomeTip ? services.needShowNewHomeTip() : true;
    // The switch is tried again on each step while the camera stays there, so the same code is
    // shown once. CheckNewHomeTipView resets currentErrCode when the camera leaves.
    if (show && code != currentErrCode) {
        currentErrCode = code;
        _isTipViewShow = true;
        ShowTip(text, true);
    }
    return false;
}

// ---- the new home's hand-over ----

void VirtualWorld::ExitIsoWorld() {
    // Does nothing when the home was never created. The controller leaves its world with -1 before
    // it is told of its destruction, and it is disabled last, after both calls have run.
    home::SceneWorldController* c = HomeController();
    if (c == nullptr) return;
    c->Switch(-1);
    c->WillBeDestroyed();
    c->SetEnabled(false);
}

void VirtualWorld::ReloadIsoWorld() {
    // The old home is left and its interface cleared before the switch, so EnterIsometricScene
    // begins without them. The reload still passes the checks in TrySwitch and may be refused.
    if (home::SceneWorldController* c = HomeController()) c->Switch(-1);
    ClearHomeInterface();
    SwitchWorld(SceneWorldId, true);
}

}  // namespace storyworld
