/*
 * Connects the engine's component callbacks and the script interface to the story world held in
 * the static _instance. Awake creates that world, SwitchWorldAsync loads it, and Update waits for
 * it to report ready before OnEndStreamLoadAsset sets up the camera and runs the waiting
 * callbacks. The static _root names the active host, and callbacks handed to other systems look it
 * up when they run, so they do nothing once it is gone. Style changes pass a node check before
 * they reach the scene data, and character requests go through NpcManager, which can be null.
 * OnDestroy takes everything down in a fixed order.
 */
#include "storyworld/world/isometric_world_behavior.h"

#include <exception>
#include <string>

#include "engine/input.h"
#include "storyworld/world/npc_behaviour_hooks.h"
#include "runtime/logging/zb_debug.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "storyworld/furniture/furniture_slot_mutex.h"
#include "storyworld/furniture/gift_furniture_manager.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/scene/isometric_area_table.h"
#include "storyworld/scene/isometric_scene.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/scene/isometric_scene_table.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "storyworld/furniture_choice/three_in_one_data.h"
#include "storyworld/transitions/home_black_screen_animation.h"
#include "storyworld/transitions/transition_cutscene_hooks.h"
#include "storyworld/world/isometric_world.h"
#include "tables/fid_math.h"

namespace storyworld {

namespace {

constexpr const char* kWorldHostStage = "SStage IsometricWorldBehavior ====>>> ";
constexpr double kWorldHostNpcFade = 0.2;

// The y of the area's item is the node count, so valid indexes run from 0 to y - 1: with y = 12,
// index 11 passes and 12 does not. The area table is tested first so that Item is read only for an
// area that has one.
bool WorldHostHasNode(const IsometricWorld* world, int32_t areaId, int32_t fnIndex) {
    const IsometricSceneData* d = world ? world->Data() : nullptr;
    return d && d->AreaTable(areaId) && fnIndex >= 0 && fnIndex < d->Item(areaId).y;
}

// The node a fid names when the loaded scene has it.
bool WorldHostKnownFid(const IsometricWorld* world, int64_t fid, FidStruct& out) {
    // The format check comes before parsing. Note that out is already filled when the parsed node
    // turns out to be missing, so callers may use it only after a true result.
    if (!world || !world->Data() || !tables::fid::IsFid(fid)) return false;
    out = IsometricSceneUtility::ParseFidToStruct(fid);
    return WorldHostHasNode(world, out.AreaId, out.FNodeId);
}

}  // namespace

std::unique_ptr<IsometricWorld> IsometricWorldBehavior::_instance;

IsometricWorldBehavior::~IsometricWorldBehavior() {
    // OnDestroy clears _root, so a host that was already destroyed by the engine, or that was
    // never the active one, skips the teardown here.
    if (_root == this) OnDestroy();
}

void IsometricWorldBehavior::Awake() {
    ZBDebug::Log(std::string(kWorldHostStage) + "Awake -- 22 ");
    _instance = std::make_unique<IsometricWorld>();
    _root = this;
    IStoryWorldLua::Root = this;
    // The cut-scenes' effect registry clears itself at a director stop only while a world is up.
    TransitionCutsceneHooks::StoryWorldLoaded = [] { return IsometricWorldBehavior::Instance() != nullptr; };
    if (GiftFurnitureManager* gifts = _instance->services.gifts) gifts->Initialize(false);
}

void IsometricWorldBehavior::Start() {
    // A controller that was set from outside before Start is kept; the switcher is asked only when
    // there is none.
    if (!cameraController && switcherCamera) cameraController = switcherCamera();
}

void IsometricWorldBehavior::Update() {
    IsometricWorld* world = _instance.get();
    if (world) world->Update();
    // The host's id starts at -1 and the world's counter at 0, so the first ready world passes
    // even before the counter moves. After that the two are equal and the step stays quiet until
    // the counter changes. The world is updated first, so one that becomes ready in this frame is
    // handled in this frame.
    if (world && world->WorldReady() && _switchWorldInstanceId != IsometricWorld::SwitchWorldInstanceId) {
        // Stored before the call, so a callback that throws does not make the step run again on
        // the next frame.
        _switchWorldInstanceId = IsometricWorld::SwitchWorldInstanceId;
        OnEndStreamLoadAsset();
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::A)) SkipCurTask();
}

void IsometricWorldBehavior::LateUpdate() {
    if (_instance) _instance->LateUpdate();
}

void IsometricWorldBehavior::OnEnable() {
    IsometricWorld* w = _instance.get();
    if (w && w->Scene() && w->services.clicks && w->services.clicks->ClickWorld()) w->services.clicks->EnableClickObject();
}

void IsometricWorldBehavior::OnDisable() {
    IsometricWorld* w = _instance.get();
    if (w && w->Scene() && w->services.clicks && w->services.clicks->ClickWorld()) w->services.clicks->DisableClickObject();
}

// The order matters. _root goes first, which turns the showAllNpc callbacks given out by
// SwitchWorldAsync into no-ops. The tap helper, which was built with this host, and the loading
// callbacks go before the world does. Dispose runs while Instance() still returns the world, and
// the cut-scene skip comes last, when Instance() is already null.
void IsometricWorldBehavior::OnDestroy() {
    if (_root != this) return;
    _root = nullptr;
    // Cleared only when it is this host's camera, so one set by somebody else stays.
    if (GiftFurnitureManager::currentWorld.camera == cameraController) GiftFurnitureManager::currentWorld.camera = nullptr;
    if (IStoryWorldLua::Root == this) IStoryWorldLua::Root = nullptr;
    DisableTapInteract();
    _endStreamLoadAssetCallBack.clear();
    // A cover still waiting for its overlay would wait for ever once the scene is gone.
    HomeBlackScreenAnimation::EndPendingRequests();
    if (_instance) _instance->Dispose();
    _instance.reset();
    if (skipCutScene) skipCutScene();
}

// The host's isBranchRoom field is separate from the parameter and is not set here, although
// OnEndStreamLoadAsset goes by the field. The new world id is stored on the host before the switch
// starts, so it stays even when the switch fails.
bool IsometricWorldBehavior::SwitchWorldAsync(int32_t id, bool isBranchRoom, int32_t roomId) {
    // The last word tells whether the world is missing: "False" means that there is one.
    ZBDebug::Log(std::string(kWorldHostStage) + "SwitchWorld -- 23 id:=" + std::to_string(id) + " Enter" +
                 (_instance ? "False" : "True"));
    if (!_instance) return false;
    if (_root) _root->_worldId = id;
    try {
        const bool ok = _instance->SwitchWorldAsync(id, isBranchRoom, isBranchRoom ? roomId : 0);
        // The style choice moves the camera and brings the characters back through this host.
        // The gifts' cut-scenes move this host's camera and bring the characters back through it.
        if (ok) {
            GiftFurnitureManager::currentWorld.camera = _root ? _root->cameraController : nullptr;
            GiftFurnitureManager::currentWorld.showAllNpc = [] {
                if (_root) _root->ShowAllNPC();
            };
        }
        // Null after a failed switch, so the choice context is wired only for a world that loaded.
        if (ThreeInOneData* choice = ok ? _instance->ThreeInOne() : nullptr) {
            choice->context.camera = _root ? _root->cameraController : nullptr;
            choice->context.showAllNpc = [] {
                if (_root) _root->ShowAllNPC();
            };
        }
        return ok;
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("SwitchWorldAsync Exception=> ") + e.what() + " => \n StackTrace:  ");
        return false;
    }
}

void IsometricWorldBehavior::OnEndStreamLoadAsset() {
    if (ProcessStreamWatchManager* w = ProcessStreamWatchManager::Instance()) w->Watch(1, 1043, {});
    ZBDebug::Log(std::string(kWorldHostStage) + "OnEndStreamLoadAsset -- 23 -- 11 ");
    if (ProcessStreamWatchManager* w = ProcessStreamWatchManager::Instance()) w->Watch(1, 1008, {"[Stage][9]Load home scene"});
    if (cameraController) {
        // InitCamera comes before the motion. An exception from either is logged and goes no
        // further, so the callbacks below still run and whoever waits for the end of loading is
        // not left hanging.
        try {
            cameraController->InitCamera(_worldId, isBranchRoom);
            IsometricWorld* world = _instance.get();
            if (!isBranchRoom && world && world->Data()) cameraController->CameraMotion(world->Data()->OwnRenderGridManager());
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("Error:           ") + e.what());
        }
        // The room camera does not move.
        if (isBranchRoom) cameraController->SetEnabled(false);
    }
    // A callback may remove itself.
    const auto callbacks = _endStreamLoadAssetCallBack;
    // Runs in order of handle, which is the order of registration. Because this is a copy, a
    // callback added during the loop first runs after the next load, and one removed by an earlier
    // callback still runs this time. Entries stay registered for later loads until they are
    // removed.
    for (const auto& [handle, callback] : callbacks)
        if (callback) callback();
}

// Handles count up from 1 and are not reused after a removal, so an old handle cannot remove a
// newer callback.
int IsometricWorldBehavior::AddEndStreamLoadAssetCallBack(std::function<void()> callback) {
    const int handle = ++_nextCallBackHandle;
    _endStreamLoadAssetCallBack.emplace(handle, std::move(callback));
    return handle;
}

// Goes by the world's own branch room flag, not the host's field. The character operations below
// do nothing when this is null.
storyworld::IWorldNpcManager* IsometricWorldBehavior::NpcManager() const {
    IsometricWorld* w = _instance.get();
    return w && !w->IsBranchRoom() ? w->NpcControllerManager() : nullptr;
}

void IsometricWorldBehavior::HideAllNPC() {
    if (storyworld::IWorldNpcManager* m = NpcManager()) m->DisappearAllNpc(kWorldHostNpcFade);
}

void IsometricWorldBehavior::ShowAllNPC() {
    if (storyworld::IWorldNpcManager* m = NpcManager()) m->AppearAllNpc(kWorldHostNpcFade);
}

void IsometricWorldBehavior::HideAllNPCFast() {
    if (storyworld::IWorldNpcManager* m = NpcManager()) m->HideAllNpcFast();
}

void IsometricWorldBehavior::ShowAllNPCFast() {
    if (storyworld::IWorldNpcManager* m = NpcManager()) m->ShowAllNpcFast();
}

void IsometricWorldBehavior::ShowAllNPCButHide(const std::vector<int32_t>& npcIds) {
    // The set drops duplicate ids.
    ShowAllNPCButHide(std::set<int32_t>(npcIds.begin(), npcIds.end()));
}

void IsometricWorldBehavior::ShowAllNPCButHide(const std::set<int32_t>& npcIds) {
    if (storyworld::IWorldNpcManager* m = NpcManager()) m->ShowAllNPCButHide(npcIds, kWorldHostNpcFade);
}

std::vector<bool> IsometricWorldBehavior::GetCurrentNpcState() const {
    storyworld::IWorldNpcManager* m = NpcManager();
    return m ? m->GetCurrentNpcState() : std::vector<bool>{};
}

void IsometricWorldBehavior::SetBackNpcState(const std::vector<bool>& earlier) {
    if (storyworld::IWorldNpcManager* m = NpcManager()) m->SetBackNpcState(earlier);
}

std::optional<HomeCameraControllerData> IsometricWorldBehavior::GetCameraData() {
    const BaseCameraController* c = _root ? _root->cameraController : nullptr;
    if (!c) return std::nullopt;
    return c->getCameraData();
}

engine::Camera* IsometricWorldBehavior::GetHomeCamera() {
    const BaseCameraController* c = _root ? _root->cameraController : nullptr;
    return c ? c->HomeCamera() : nullptr;
}

std::optional<FidStruct> IsometricWorldBehavior::GetFidStruct4Preview(int64_t fid) const {
    if (!_instance || !_instance->Scene()) return std::nullopt;
    // Dropping the nine lowest digits and keeping the next two gives the area: 103005000201
    // becomes 103, then area 3.
    const IsometricAreaTable* area = GetSceneAreaTable(static_cast<int32_t>(fid / 1000000000LL % 100));
    return area ? area->GetFidInfo(fid) : std::nullopt;
}

const IsometricAreaTable* IsometricWorldBehavior::GetSceneAreaTable(int32_t areaId) const {
    return _instance && _instance->SceneTable() ? _instance->SceneTable()->Item(areaId) : nullptr;
}

// True means that the camera system's own root was found. On false the controller is the host's,
// which may still be usable, so test the pointer and not just the result.
bool IsometricWorldBehavior::GetBaseCameraController(BaseCameraController*& controller) {
    controller = BaseCameraController::Root();
    if (controller) return true;
    controller = _root ? _root->cameraController : nullptr;
    return false;
}

// The result is dropped; a script follows the progress through IsLoading.
void IsometricWorldBehavior::SwitchWorld(int32_t worldId) {
    _worldId = worldId;
    SwitchWorldAsync(worldId, false, 0);
}

void IsometricWorldBehavior::PlayBGM() {
    if (_instance) _instance->PlayBGM();
}

bool IsometricWorldBehavior::IsLoading() const {
    const IsometricWorld* w = _instance.get();
    // Counts as loading while the scene still loads or while the scene data has changes waiting to
    // be worked in. Without a world it is false.
    return w && ((w->Scene() && w->Scene()->IsLoading()) || (w->Data() && w->Data()->NeedUpdate()));
}

void IsometricWorldBehavior::SkipCurTask() {
    if (skipCutScene) skipCutScene();
}

bool IsometricWorldBehavior::CheckNode(const char* operation, int32_t areaId, int32_t fnIndex) const {
    if (WorldHostHasNode(_instance.get(), areaId, fnIndex)) return true;
    ZBDebug::LogError(std::string("IsometricWorldBehavior.") + operation + ": no node " + std::to_string(fnIndex) +
                      " in area " + std::to_string(areaId) + " of the loaded world");
    return false;
}

int64_t IsometricWorldBehavior::GetCurFnPropertyForPreview(int32_t areaId, int32_t fnIndex) const {
    if (!CheckNode("GetCurFnPropertyForPreview", areaId, fnIndex)) return -1;
    return _instance->Data()->GetFnProperty(areaId, fnIndex, FnPropertyType::Style);
}

// The fid only picks the area and node; the answer is the style the node has now, which can differ
// from the fid passed in. -1 means that no node was found.
int64_t IsometricWorldBehavior::GetCurrentFidByFid(int64_t fid) const {
    FidStruct s;
    if (!WorldHostKnownFid(_instance.get(), fid, s)) {
        ZBDebug::LogWarning("--------------------此fid的格式不正确，请检查！！：" + std::to_string(fid));
        return -1;
    }
    return _instance->Data()->GetFnProperty(s.AreaId, s.FNodeId, FnPropertyType::Style);
}

// The fid picks the node and value is the style to store there, so the two can differ:
// ChangeFurnitureState passes the fid twice, while DeleteFurnitureState passes 0 to empty the
// node.
void IsometricWorldBehavior::QueueStyle(const char* operation, int64_t fid, int64_t value, bool isPreview) const {
    FidStruct s;
    if (!WorldHostKnownFid(_instance.get(), fid, s)) {
        ZBDebug::LogError(std::string("IsometricWorldBehavior.") + operation + ": fid " + std::to_string(fid) +
                          " names no node of the loaded world");
        return;
    }
    _instance->Data()->ChangeFnProperty(FnStatePatch{s.AreaId, s.FNodeId, FnPropertyType::Style, value, 0}, true, isPreview);
}

void IsometricWorldBehavior::ChangeFurnitureState(int64_t fid) { QueueStyle("ChangeFurnitureState", fid, fid, false); }

void IsometricWorldBehavior::DeleteFurnitureState(int64_t fid) { QueueStyle("DeleteFurnitureState", fid, 0, false); }

// The node is given directly here and the fid is stored as its style without being parsed, so the
// caller must pass a fid that belongs to this node.
void IsometricWorldBehavior::ChangePreviewFurnitureProperty(int32_t areaId, int32_t fnIndex, int64_t fid, bool isPreview) {
    if (!CheckNode("ChangePreviewFurnitureProperty", areaId, fnIndex)) return;
    _instance->Data()->ChangeFnProperty(FnStatePatch{areaId, fnIndex, FnPropertyType::Style, fid, 0}, true, isPreview);
}

void IsometricWorldBehavior::ApplyFid(int64_t fid) {
    // The last five digits hold the style: a fid ending in 00100 gives 100 and is ignored, one
    // ending in 00201 gives 201 and is applied.
    const int64_t style = fid % 100000;
    // Style 1 is the node's default, never a choice.
    if (style >= 100 && style <= 199) return;
    if (_instance && _instance->FurnitureSelectedDataMgr) _instance->FurnitureSelectedDataMgr->Apply(fid);
}

bool IsometricWorldBehavior::CheckIsMutexFur(int64_t fid) const {
    return _instance && _instance->FurnitureSlotMutexExtendMgr()->CheckIsMutexFur(fid);
}

std::vector<int64_t> IsometricWorldBehavior::GetMutexKeyArrayByFid(int64_t fid) const {
    return _instance ? _instance->FurnitureSlotMutexExtendMgr()->GetMutexKeyArrayByFid(fid) : std::vector<int64_t>{};
}

void IsometricWorldBehavior::SavePreSelectResultForPreview(int64_t fid) {
    if (_instance) _instance->FurnitureSlotMutexExtendMgr()->SavePreSelectResult(fid);
}

bool IsometricWorldBehavior::IsUnLock4Preview(int32_t areaId) const { return _instance && _instance->IsUnLock4GiftPreview(areaId); }

void IsometricWorldBehavior::MoveToPreviewPos(int32_t rewardFurnitureId, std::function<void()> finished) {
    BaseCameraController* camera = _root ? _root->cameraController : nullptr;
    if (camera) camera->MoveToPreviewPos(rewardFurnitureId, std::move(finished));
    else if (finished) finished();
}

void IsometricWorldBehavior::EnableTapInteract() {
    // Destroys the old helper before the new one is built; the assignment alone would have both
    // alive for a moment.
    _LongTapFurnitureHelper.reset();
    _LongTapFurnitureHelper = std::make_unique<LongTapFurnitureHelper>(*this);
}

void IsometricWorldBehavior::DisableTapInteract() { _LongTapFurnitureHelper.reset(); }

// -1 is also the world's own starting value, so no world and no target look the same to the
// caller.
int32_t IsometricWorldBehavior::TargetTaskWorldAreaId() const { return _instance ? _instance->TargetTaskWorldAreaId : -1; }

}  // namespace storyworld
