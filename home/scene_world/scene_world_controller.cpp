/*
 * Switches the home between its main world and its room scene; a negative current room id means
 * the main world. Init prepares both scenes, records their components and switches off the one not
 * entered. SyncSwitch then pairs the leave and enter steps, which hand over the camera, sea, sound
 * and components. Switch repeats this for later moves, while SwitchAsync enters a room first and
 * leaves the main world after the wait. Both set the previous and current ids before any of these
 * steps, because the steps read them.
 */
#include "home/scene_world/scene_world_controller.h"

#include "home/edit/iso_edit_controller.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "home/edit/iso_world.h"
#include "home/scene_world/iso_camera_controller.h"
#include "home/scene_world/iso_scene_slots.h"
#include "home/scene_world/scene_room_behavior.h"
#include "home/scene_world/scene_world_behavior.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/world_data/dynamic_world_data.h"
#include "home/world_data/func_data_adapter_manager.h"
#include "home/world_data/ref_pool_manager.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/singleton.h"
#include "runtime/input/skivan.h"
#include "services/audio/audio_manager.h"

namespace home {

namespace {
// Forwards to the shared AudioManager, looked up at each call, so the object holds no state and
// one instance can serve several controllers.
class AudioManagerSceneAudio final : public ISceneAudio {
public:
    void PlayBGMusic(int32_t id) override { AudioManager::Instance().playBGMusic(id); }
    void StopBGMusic() override { AudioManager::Instance().stopBGMusic(); }
    void PlayAmbientSound(int32_t id) override { AudioManager::Instance().PlayAmbientSound(id); }
    void StopAmbientSound(int32_t id) override { AudioManager::Instance().StopAmbientSound(id); }
};

// Null while no switcher is installed, so callers have to test the result.
IIsoBaseCamera* BaseCamera() {
    IIsoWorldSwitcher* s = CurrentIsoWorldSwitcher();
    return s != nullptr ? s->BaseCamera() : nullptr;
}

// Both exits call this first, so that the glide left by a drag does not carry on into the next
// scene.
void KillDragInertia() {
    if (IIsoBaseCamera* b = BaseCamera()) b->KillDragInertiaTweener();
}

// Null when the scene has no world or its data is not a DynamicWorldData; the room hooks are then
// skipped.
FuncDataAdapterManager* Adapters(IsometricSceneBase* scene) {
    if (scene == nullptr || scene->DynamicWorld() == nullptr) return nullptr;
    auto* data = dynamic_cast<DynamicWorldData*>(scene->DynamicWorld()->WorldData());
    return data != nullptr ? data->FuncDataAdapterManager() : nullptr;
}
}  // namespace

ISceneAudio& DefaultSceneAudio() {
    static AudioManagerSceneAudio audio;
    return audio;
}

SceneWorldController::~SceneWorldController() {
    DisposeScenes();
    // Clears the manager's link only if it still points here, since another controller may have
    // set itself up in the meantime.
    if (_worldManager != nullptr && _worldManager->GetSceneWorldController() == this) _worldManager->ClearInterface();
}

void SceneWorldController::Awake() {
    _worldManager = Global::Singleton::GetInstance<SceneWorldManager>().get();
    if (_worldManager != nullptr) _worldManager->SetupInterface(this);
}

void SceneWorldController::Start() {
    // A node assigned beforehand wins over the search by name. The search may find nothing, so
    // each use tests for null.
    if (seaNode == nullptr) seaNode = engine::GameObject::Find("Sea");
}

void SceneWorldController::OnDestroy() { DisposeScenes(); }

void SceneWorldController::DisposeScenes() {
    // Both OnDestroy and the destructor come here; the flag makes the second call do nothing.
    if (_disposed) return;
    _disposed = true;
    // Goes through the references taken in Init, not the plain pointers, because the scenes may
    // have been destroyed before this controller.
    if (SceneRoomBehavior* s = _subRef.get()) s->Dispose();
    if (SceneWorldBehavior* m = _mainRef.get()) m->Dispose();
    // The pool is emptied only after both scenes have been disposed.
    IsoRefPoolManager::Pool().Clear();
}

void SceneWorldController::Update() {
    // A friend's home already has its bounds from InitCamera, and in a room the main world's
    // camera is not in charge.
    if (MainWorld == nullptr || MainWorld->FriendAccess() || _curRoomId >= 0 || _mainWorldCamController == nullptr) return;
    // The own main world has the visit-area bounds only while the player edits or selects.
    const bool editing = isEditing ? isEditing() : false;
    // Compared first, so the camera controller is told only when the state changes.
    if (_mainWorldCamController->BaseCamControllerUseNewBoundsDetection() != editing)
        _mainWorldCamController->SetBoundsDetection(editing);
}

// Takes a snapshot: components added to the object afterwards are not switched by Toggle.
// References are stored so that one destroyed later is skipped.
void SceneWorldController::Gather(IsometricSceneBase* scene, std::vector<engine::ObjectRef<engine::Component>>& out) {
    out.clear();
    if (scene == nullptr || scene->gameObject() == nullptr) return;
    for (engine::Component* c : scene->gameObject()->GetAllComponents()) out.emplace_back(c);
}

void SceneWorldController::Init(int64_t userId, int64_t friendUserId, int32_t roomId) {
    // The scene about to be entered is initialised with its zoom, the other without.
    const bool zoomMain = roomId == -1;
    _mainRef = MainWorld;
    _subRef = SubWorld;
    const std::optional<float2> begin = _worldManager != nullptr ? _worldManager->MainWorldBeginPoint : std::nullopt;
    if (MainWorld != nullptr) {
        MainWorld->Init(userId, friendUserId, zoomMain, begin);
        Gather(MainWorld, _mainWorldBehaviours);
        _mainGathered = true;
        _mainWorldCamController = MainWorld->CameraController;
    }
    if (SubWorld != nullptr) {
        SubWorld->Init(userId, friendUserId, !zoomMain, float2{0, 0});
        Gather(SubWorld, _subWorldBehaviours);
        _subGathered = true;
        _subWorldCamController = SubWorld->CameraController;
    }
    // Equal ids tell SyncSwitch that nothing is being left. Starting in room 5 runs only
    // EnterRoom(5), and starting with -1 runs only EnterMainWorld.
    _preRoomId = _curRoomId = roomId;
    if (IIsoWorldSwitcher* s = CurrentIsoWorldSwitcher()) s->NeedCheckCamera(zoomMain);
    // The object edit mode (with its terrain edit mode) lives on the controller's object.
    if (GetIsoEditController() == nullptr) gameObject()->AddComponent<IsoEditController>()->Attach(this);
    // Only the scene entered runs: the other starts switched off.
    Toggle(zoomMain ? _subWorldBehaviours : _mainWorldBehaviours, false);
    SyncSwitch();
}

IsoEditController* SceneWorldController::GetIsoEditController() const { return gameObject()->GetComponent<IsoEditController>(); }

void SceneWorldController::Switch(int32_t roomId) {
    if (roomId == _curRoomId) return;
    _preRoomId = _curRoomId;
    _curRoomId = roomId;
    if (IIsoWorldSwitcher* s = CurrentIsoWorldSwitcher()) s->NeedCheckCamera(roomId == -1);
    SyncSwitch();
}

Framework::Tasks::Task<void> SceneWorldController::SwitchAsync(int32_t roomId) {
    if (roomId == _curRoomId) co_return;
    _preRoomId = _curRoomId;
    _curRoomId = roomId;
    if (IIsoWorldSwitcher* s = CurrentIsoWorldSwitcher()) s->NeedCheckCamera(roomId == -1);
    // Returning to the main world involves no waiting, so it takes the same path as Switch.
    if (_curRoomId < 0) {
        SyncSwitch();
        co_return;
    }
    // The main camera lets go at once, although the main world's components stay on until the
    // room's entry has ended.
    if (_mainWorldCamController != nullptr) _mainWorldCamController->ApplyCamController(false);
    engine::ObjectRef<SceneWorldController> self(this);
    // Copied before the wait, because another switch may change the member meanwhile.
    const int32_t pre = _preRoomId;
    auto entry = EnterRoomAsync(roomId);
    co_await entry;
    // The controller itself may be gone after the wait, so its reference is tested before any
    // member is read.
    if (!self || (MainWorld != nullptr && !_mainRef)) co_return;
    if (pre < 0) ExitMainWorld();
}

// Going from room 3 to the main world runs ExitRoom(3), then EnterMainWorld; from the main world
// to room 5 it runs ExitMainWorld, then EnterRoom(5). From room 3 to room 5 only EnterRoom(5)
// runs, as both rooms share one scene.
void SceneWorldController::SyncSwitch() {
    if (_curRoomId < 0) {
        if (_preRoomId != _curRoomId && _preRoomId >= 0) ExitRoom(_preRoomId);
        EnterMainWorld();
    } else {
        if (_preRoomId < 0) ExitMainWorld();
        EnterRoom(_curRoomId);
    }
}

void SceneWorldController::Toggle(const std::vector<engine::ObjectRef<engine::Component>>& list, bool on) {
    for (const auto& ref : list) {
        engine::Component* c = ref.get();
        // The IsoWorld component is left as it is. The test compares the exact type, so a class
        // derived from it would be switched.
        if (c == nullptr || typeid(*c) == typeid(IsoWorld)) continue;
        c->SetEnabled(on);
    }
}

// Ids below 1 mean none. With ambient sound 7 playing, a request for 9 stops 7 and plays 9; a
// request for 0 then stops 9 and records -1.
void SceneWorldController::PlayMusic(int32_t music, int32_t ambient) {
    if (music < 1)
        Audio().StopBGMusic();
    else
        Audio().PlayBGMusic(music);
    if (ambient > 0) {
        // One current ambient sound: a different one playing is stopped first.
        if (_curAmbientSound > 0 && _curAmbientSound != ambient) Audio().StopAmbientSound(_curAmbientSound);
        _curAmbientSound = ambient;
        Audio().PlayAmbientSound(ambient);
    } else if (_curAmbientSound > 0) {
        Audio().StopAmbientSound(_curAmbientSound);
        _curAmbientSound = -1;
    }
}

// The world is told first, then the camera is set, and the components are switched on. The
// callback comes last, so its listener finds the scene already running.
void SceneWorldController::EnterMainWorld() {
    if (MainWorld == nullptr || !_mainGathered) return;
    MainWorld->OnSwitchRoomEnter(_curRoomId);
    if (_mainWorldCamController != nullptr) {
        if (seaNode != nullptr) seaNode->SetActive(true);
        _mainWorldCamController->ApplyCamController(true);
        _mainWorldCamController->SyncCameraPosition();
        _mainWorldCamController->SyncCameraMaskAndFlags(mainCameraMask, engine::CameraClearFlags::Depth, {0, 0, 0, 1});
        _mainWorldCamController->SyncCameraOrthographicSize();
    }
    Toggle(_mainWorldBehaviours, true);
    PlayMusic(MainWorld->SettingData().DefaultBackgroundMusic, MainWorld->SettingData().DefaultAmbientSound);
    if (onEnterWorld) onEnterWorld(MainWorld, true);
}

// Stops movement and resets the world before its components go off. When SwitchAsync calls this,
// the room is already active.
void SceneWorldController::ExitMainWorld() {
    if (MainWorld == nullptr || !_mainGathered) return;
    KillDragInertia();
    MainWorld->Reset();
    if (_mainWorldCamController != nullptr) _mainWorldCamController->ApplyCamController(false);
    Toggle(_mainWorldBehaviours, false);
    MainWorld->OnSwitchRoomExit();
}

void SceneWorldController::ActivateRoomCamera(bool sea) {
    if (_subWorldCamController == nullptr) return;
    if (seaNode != nullptr) seaNode->SetActive(sea);
    _subWorldCamController->ApplyCamController(true);
    _subWorldCamController->SyncCameraPosition();
    // With the sea, only depth is cleared, so what was drawn before remains behind the room;
    // without it, the background is filled with the room colour.
    _subWorldCamController->SyncCameraMaskAndFlags(
        subCameraMask, sea ? engine::CameraClearFlags::Depth : engine::CameraClearFlags::SolidColor, _roomColor);
    _subWorldCamController->SyncCameraOrthographicSize();
}

void SceneWorldController::EnterRoom(int32_t roomId) {
    if (SubWorld == nullptr || !_subGathered) return;
    SubWorld->OnSwitchRoomEnter(_curRoomId);
    // Has to come before the camera is activated, because it sets the position and zoom that the
    // sync calls then pass on.
    const RoomEnterResult r = SubWorld->EnterRoom(roomId);
    ActivateRoomCamera(r.sea);
    Toggle(_subWorldBehaviours, true);
    PlayMusic(r.music, r.ambient);
    if (onEnterWorld) onEnterWorld(SubWorld, r.edit);
    if (FuncDataAdapterManager* a = Adapters(SubWorld)) a->OnEnterRoom(roomId);
}

// Does the work of EnterRoom, but holds back the music and the adapters' room hook until the world
// is ready. If the wait ends early, neither of them runs.
Framework::Tasks::Task<void> SceneWorldController::EnterRoomAsync(int32_t roomId) {
    if (SubWorld == nullptr || !_subGathered) co_return;
    SubWorld->OnSwitchRoomEnter(_curRoomId);
    const RoomEnterResult r = SubWorld->EnterRoom(roomId);
    Toggle(_subWorldBehaviours, true);
    ActivateRoomCamera(r.sea);
    if (onEnterWorld) onEnterWorld(SubWorld, r.edit);
    // Taken before the first suspension, so that after each resume the loop can tell whether the
    // controller and the room still exist.
    engine::ObjectRef<SceneWorldController> self(this);
    engine::ObjectRef<SceneRoomBehavior> room(SubWorld);
    for (;;) {
        // Left mid-entry: nothing of the scene is touched again.
        if (!self || !room || room->DynamicWorld() == nullptr) {
            engine::LogConsole::Write(engine::LogType::Error,
                                      "SceneWorldController: room " + std::to_string(roomId) +
                                          " entry ended, the scene went while it waited for its world");
            co_return;
        }
        if (room->WorldReady()) break;
        if (room->StartFailed()) {
            engine::LogConsole::Write(engine::LogType::Error, "SceneWorldController: room " + std::to_string(roomId) +
                                                                  " entry ended, its world failed to start");
            co_return;
        }
        // Gives up control and tests again on resume. There is no time limit: a world that neither
        // becomes ready nor fails keeps the entry waiting.
        co_await Framework::Tasks::CoScheduler::YieldTask();
    }
    // Nothing suspends between the loop's last check and here, so the controller and the room are
    // still alive.
    PlayMusic(r.music, r.ambient);
    if (FuncDataAdapterManager* a = Adapters(SubWorld)) a->OnEnterRoom(roomId);
}

// Takes the id of the room being left, since the current id already names the destination. The
// adapters hear of the exit before the world does.
void SceneWorldController::ExitRoom(int32_t roomId) {
    if (SubWorld == nullptr || !_subGathered) return;
    KillDragInertia();
    SubWorld->Reset();
    if (_subWorldCamController != nullptr) _subWorldCamController->ApplyCamController(false);
    Toggle(_subWorldBehaviours, false);
    if (FuncDataAdapterManager* a = Adapters(SubWorld)) a->OnExitRoom(roomId);
    SubWorld->OnSwitchRoomExit();
    if (IIsoWorldSwitcher* s = CurrentIsoWorldSwitcher()) s->ResetRoomId();
}

IsoTerrainEditController* SceneWorldController::isoTerrainEditController() const {
    IsoEditController* edit = GetIsoEditController();
    // The result points into the edit controller and is valid only as long as that component
    // lives.
    return edit != nullptr ? &edit->TerrainEdit() : nullptr;
}

void SceneWorldController::BuildingOutLineDispose() {
    if (IsometricSceneBase* scene = CurrentScene()) scene->BuildingOutLineDispose();
}

// Follows the id, not the progress of the entry: while SwitchAsync is still waiting, this already
// answers with the room scene.
IsometricSceneBase* SceneWorldController::CurrentScene() const {
    if (_curRoomId < 0) return MainWorld;
    return SubWorld;
}

void SceneWorldController::SetCameraActive(bool active) {
    IsoCameraController* c = _curRoomId < 0 ? _mainWorldCamController : _subWorldCamController;
    if (c == nullptr || c->gameObject() == nullptr) return;
    // Switches the whole object that holds the camera, so the camera controller on the same object
    // goes with it. Without a camera there, nothing happens.
    if (auto* cam = c->gameObject()->GetComponent<engine::Camera>(); cam != nullptr) cam->gameObject()->SetActive(active);
}

// Each scene is told before its camera controller. The shared base camera then gets its bounds and
// controller back, and its running tweens are ended.
void SceneWorldController::WillBeDestroyed() {
    for (IsometricSceneBase* s : {static_cast<IsometricSceneBase*>(SubWorld), static_cast<IsometricSceneBase*>(MainWorld)}) {
        if (s == nullptr) continue;
        s->WillBeDestroyed();
        if (s->CameraController != nullptr) s->CameraController->WillBeDestroyed();
    }
    if (IIsoBaseCamera* b = BaseCamera()) {
        b->ResumeBoundsDetection();
        b->resumeCameraController();
        b->KillAllTweens();
    }
    // Touch input is global and outlasts this scene, so it is switched on again whatever state it
    // was left in.
    Core::TouchSystem::Skivan::SetEnabled(true);
}

}  // namespace home
