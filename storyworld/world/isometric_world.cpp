/*
 * Switches the game from one story world to another and keeps that world's tables, scene,
 * characters, style choices and task states together while it is shown. SwitchWorldAsync loads and
 * checks the new tables while the old world still stands, releases the old one, then BuildWorld
 * creates the new objects so that each is handed ones already made. ReleaseCurScene clears what
 * belongs to one world but keeps the navigation maps and the character manager, which Dispose
 * drops too. The task progress hooks feed the area states and the target task area, which decide
 * what a switch or a task jump shows. Frame updates stay off until a switch has fully succeeded.
 */
#include "storyworld/world/isometric_world.h"

#include <map>
#include <stdexcept>
#include <string>

#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/application.h"
#include "runtime/core/async_upload_controller.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "storyworld/furniture/furniture_slot_mutex.h"
#include "storyworld/furniture/furniture_world.h"
#include "storyworld/furniture/gift_furniture_manager.h"
#include "storyworld/furniture/solo_furniture_dlc.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "storyworld/scene/isometric_scene.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/scene/isometric_scene_table.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "storyworld/scene/custom_global_data.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/task_areas/task_fid_generator.h"
#include "storyworld/furniture_choice/three_in_one_data.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "storyworld/transitions/slice_translator.h"
#include "storyworld/transitions/transition_cutscene_hooks.h"

namespace storyworld {

namespace {

constexpr const char* kIsoWorldStage = "SStage IsometricWorldBehavior ====>>> ";
constexpr int32_t kIsoWorldLoadStream = 1;

// Does nothing while the watch manager has no instance, so a switch does not depend on it.
void IsoWorldMoment(int32_t moment) {
    if (ProcessStreamWatchManager* w = ProcessStreamWatchManager::Instance()) w->Watch(kIsoWorldLoadStream, moment, {});
}

void IsoWorldStage(const std::string& text) { ZBDebug::Log(kIsoWorldStage + text); }

std::string IsoWorldBool(bool b) { return b ? "True" : "False"; }

// The playing world whose cut-scene data the translator's take-overs reach.
IsometricWorld* g_isoWorldOldFurnitureOwner = nullptr;

}  // namespace

// The helpers are made once and reused across worlds, so raw pointers to them stay valid through a
// switch; only their contents change.
IsometricWorld::IsometricWorld()
    : _selection(std::make_unique<FurnitureSelectedDataManager>()),
      _slotMutex(std::make_unique<FurnitureSlotMutexExtend>()),
      _solo(std::make_unique<SoloFurnitureDLCExtend>()),
      _isolate(std::make_unique<IsolateFurnitureSlot>()),
      _threeInOne(std::make_unique<ThreeInOneData>()) {
    FurnitureSelectedDataMgr = _selection.get();
    if (engine::Application::isPlaying()) {
        // Outside play mode there is no cut-scene data, and in play mode the director may be null
        // when its hook is not installed.
        _customData = std::make_unique<CustomGlobalData>(
            TransitionCutsceneHooks::TimelineDirector ? TransitionCutsceneHooks::TimelineDirector() : nullptr);
        // A furniture the scene takes over leaves the cut-scene's old-furniture record.
        g_isoWorldOldFurnitureOwner = this;
        // The callback is static, so it finds its world through the global instead of capturing
        // this. When a second playing world is constructed it takes over the callback, and
        // destroying the first one then leaves it in place.
        SliceTranslator::OldFurnitureRemove = [](Attachment* furniture) {
            CustomGlobalData* data = g_isoWorldOldFurnitureOwner ? g_isoWorldOldFurnitureOwner->CustomData() : nullptr;
            if (data && data->OldFurnitureData()) data->OldFurnitureData()->Remove(furniture);
        };
    }
    // The world constructed last becomes current. Dispose clears the pointer only while it still
    // names this world's data.
    ThreeInOneData::Current = _threeInOne.get();
}

// The gifts' view of this world: its scene data, style choices, slot mutexes,
// solo downloads and characters as they stand now; the host adds its camera
// and the call that shows every character.
void IsometricWorld::UpdateGiftContext() {
    // The context is global and filled in place, leaving the host's own fields as they were. It
    // has to be refreshed whenever the scene data or the character manager is replaced, since it
    // holds plain pointers to both.
    GiftWorldContext& c = GiftFurnitureManager::currentWorld;
    c.world = SceneData;
    c.selection = _selection.get();
    c.slotMutex = _slotMutex.get();
    c.solo = _solo.get();
    c.npcs = _npcManager;
}

IsometricWorld::~IsometricWorld() {
    // The gifts forget a world that goes.
    if (GiftFurnitureManager::currentWorld.selection == _selection.get()) GiftFurnitureManager::currentWorld = {};
    // Dispose also runs when the host has called it before; its steps check for parts that are
    // already gone.
    Dispose();
    if (g_isoWorldOldFurnitureOwner == this) {
        g_isoWorldOldFurnitureOwner = nullptr;
        SliceTranslator::OldFurnitureRemove = nullptr;
    }
}

// Tables given by the host win over the shared instance.
config::FlatbufferObjManager& IsometricWorld::Tables() const {
    return services.tables ? *services.tables : config::FlatbufferObjManager::Instance();
}

// Despite its name it finishes the whole switch before returning. False after a failed lookup or
// table load leaves the old scene running; an exception from step 7 on leaves no world at all.
bool IsometricWorld::SwitchWorldAsync(int32_t id, bool isBranchRoom, int32_t roomId) {
    // Stored before the same-world check, so a call for the world already loaded still changes the
    // room that PlayBGM reads.
    _branchRoomInfo = {isBranchRoom, roomId};
    IsoWorldStage("SwitchWorldAsync -- 23 -- 1 id:=" + std::to_string(id) + ", worldId =" + std::to_string(WorldId));
    if (id == WorldId) return true;
    // Records how far the switch has come. The catch block reads it to choose between discarding
    // the new table alone and dropping the whole world.
    int step = 2;
    std::unique_ptr<IsometricSceneTable> table;
    try {
        IsoWorldMoment(1035);
        IsoWorldStage("加载World Table -- 23 -- 2");
        // The world table is loaded on demand, and only when the host supplies both the check and
        // the loader.
        if (services.worldTableInitialized && !services.worldTableInitialized() && services.initWorldTable)
            services.initWorldTable();
        step = 3;
        std::optional<std::string> location = services.worldLocation ? services.worldLocation(id) : std::nullopt;
        IsoWorldStage("加载World Table Finish -- 23 -- 3 worldLocation == null:" + IsoWorldBool(!location));
        if (!location) return false;
        step = 4;
        IsoWorldMoment(1036);
        IsoWorldStage("加载Area Tables -- 23 -- 4 isBranchRoom:" + IsoWorldBool(isBranchRoom));
        // The maps are created on the first switch and kept; later switches only move them to
        // another location. They must exist before the scene table, which is handed a pointer to
        // them.
        if (!_navigation) _navigation = std::make_unique<NavigationMapManager>(Tables());
        // A missing row is logged and does not stop the switch.
        if (std::optional<IsometricWorldNavigation> row = services.worldRow ? services.worldRow(id) : std::nullopt) {
            _navigation->SetLocation(row->NavLinkPoint, row->NpcToNavType, row->NavTypeToRegion, id);
        } else {
            ZBDebug::LogError("IsometricWorld - NavigationMap SetLocation failed, id: " + std::to_string(id) +
                              ", isBranchRoom: " + IsoWorldBool(isBranchRoom) + ", roomId: " + std::to_string(roomId));
        }
        step = 5;
        table = std::make_unique<IsometricSceneTable>(id, roomId, isBranchRoom, _navigation.get(), Tables(), location);
        ISceneTableBatchLoading* loaders[] = {table.get()};
        const bool ready = BatchLoadingTables(loaders, services.batchLoad);
        IsoWorldStage("加载Area Tables -- 23 -- 6 BatchLoadingTables Result:" + IsoWorldBool(ready));
        if (!ready) {
            // This table has not become _sceneTable yet, so a release would not reach it and it is
            // disposed here.
            table->Dispose();
            return false;
        }
        step = 6;
        // Announced before the character and task tables are asked for below, so those services
        // can answer for the new world. WorldId itself still holds the old id.
        if (services.setCurrentWorld) services.setCurrentWorld(id);
        IsoWorldStage("SetTaskTable -- 23 -- 7 ");
        // A branch room keeps whatever manager exists and creates none. Otherwise a manager made
        // by the factory is replaced when its tables are no longer the current ones, while one
        // from services.createNpcManager stays.
        if (!isBranchRoom) {
            // The characters' manager reads the tables of the world it stands in.
            if (_npcWorldManager && !NpcManagerHasCurrentTables()) DisposeNpcManager();
            if (!_npcManager) CreateNpcManager();
        }
        storyworld::NpcBehaviourHooks::OnSwitchWorldClearData();
        step = 7;
        IsoWorldMoment(1037);
        IsoWorldStage("清理旧世界 -- 23 -- 8 ");
        // The point of no return: loading and checking come first because the old scene cannot be
        // brought back after this.
        ReleaseCurScene();
        step = 8;
        BuildWorld(id, std::move(table), step);
        return true;
    } catch (const std::exception& e) {
        // At step 6 WorldId is still the old id, so that world is announced again. From step 7 on
        // the release has set it to -1, and -1 is announced.
        ZBDebug::LogError("IsometricWorld: switching to world " + std::to_string(id) + " failed at step " +
                          std::to_string(step) + ": " + e.what());
        // Past the release the old world is gone: leave none rather than half a new one.
        if (step >= 7) DropNewWorld(table);
        else if (table) table->Dispose();
        // The switcher heard of the new world at step 6: it hears what is current now.
        if (step >= 6 && services.setCurrentWorld) services.setCurrentWorld(WorldId);
        return false;
    }
}

// Expects ReleaseCurScene to have run. The step is passed by reference so that an exception thrown
// in here tells the caller's catch block where it happened.
void IsometricWorld::BuildWorld(int32_t id, std::unique_ptr<IsometricSceneTable> table, int& step) {
    // Lets the next Dispose reset an open style choice again.
    _disposed = false;
    // The target is known from the start, while WorldId stays -1 until the selection is ready.
    // Code running in between, such as the task area choice below, has to use the target.
    TargetWorldId = id;
    ++SwitchWorldInstanceId;
    IsoWorldMoment(1038);
    IsoWorldStage("创建新世界对象 -- 23 -- 9 ");
    step = 9;
    // From here the table belongs to this object and the caller's pointer is null, so a later
    // failure disposes it through ReleaseCurScene.
    _sceneTable = std::move(table);
    if (services.currentTaskTable) TaskTable = services.currentTaskTable();
    if (TaskProgressSlots::SetListeners) TaskProgressSlots::SetListeners(this, this);
    const bool taskReady = taskProgress.initialized && taskProgress.initialized();
    // Area states kept from a visit to another world (the task line's own,
    // say) name an area this world does not have: they are set anew too.
    const int32_t statesArea = AreaStateSet.TaskWorldAreaId();
    // World area ids are 10000 + world * 100 + area: 10203 is area 3 of world 2, and 10203 / 100 %
    // 100 gives back 2. States are kept only when they name the player's task area and that area
    // lies in this world.
    if (taskReady && taskProgress.taskWorldAreaId &&
        (statesArea != taskProgress.taskWorldAreaId() || statesArea / 100 % 100 != id)) {
        // The order matters: the target area is chosen first, the states are reset for it, and
        // then the finished tasks are replayed onto the fresh states.
        SceneWorldAndTaskWorldState();
        ResetAreaStateSet(TargetTaskWorldAreaId);
        ReloadTaskState();
    }
    step = 10;
    // Without a task table the generator stays null, as the release left it, and
    // SetFidGeneratorTaskAreas then does nothing.
    if (TaskTable) _fidGenerator = std::make_unique<TaskFidGenerator>(AreaStateSet, _sceneTable->Length(), *TaskTable);
    _sceneData = CreateSceneData(*_sceneTable, _fidGenerator.get(), _selection.get(), MakeSceneDataWorld());
    SceneData = _sceneData.get();
    // The release cleared the gifts' world pointer, and a manager created during this switch
    // passed on the old scene data; this puts the new one in.
    UpdateGiftContext();
    // The exception ends in SwitchWorldAsync, which drops the half-built world.
    if (!services.sections) throw std::runtime_error("no section info manager");
    _scene = CreateScene(*_sceneTable, *_sceneData, *services.sections, services.covers, services.clicks, _navigation.get());
    // The characters sort against the loaded world's covers.
    if (services.covers) CoverWorldHost::SetRoot(services.covers);
    // The outer callback is looked up when loading starts, so one assigned after the switch still
    // works and one cleared by Dispose is skipped.
    _scene->OnStartStreamLoadAsset = [this](int32_t version) {
        if (OnStartStreamLoadAsset) OnStartStreamLoadAsset(version);
    };
    _scene->OnEndStreamLoadAsset = [this](bool finish) { SceneSwitchWorldDone(finish); };
    step = 11;
    IsoWorldMoment(1039);
    IsoWorldStage("获取新世界的数据来驱动资源加载 -- 23 -- 10 ");
    step = 12;
    const bool branch = _branchRoomInfo.isBranchRoom;
    // Done before the isolated slots are set up, because they are given the same acquisitions
    // object and should find these gifts already recorded.
    if (!branch) RecoveryTaskChapterGiftFurnitures();
    step = 13;
    _selection->Init(*_sceneData, false);
    // From here calls that build area ids or download lists from WorldId answer for the new world;
    // the solo, isolated slot and gift steps follow.
    WorldId = id;
    // The slot rules ask the solo furniture (set up next) whether a choice's module is still missing.
    _slotMutex->Init(*_sceneData, *_selection, _solo.get(), Tables());
    _solo->Init(Tables());
    if (IGiftAcquisitions* gifts = services.giftAcquisitions ? services.giftAcquisitions : services.gifts)
        _isolate->Init(id, *_sceneData, *_selection, *gifts, Tables());
    // Holds plain pointers into this world, so ReleaseCurScene empties it before the scene data is
    // freed.
    _threeInOne->context = GiftWorldContext{_sceneData.get(), _selection.get(), _slotMutex.get(), _solo.get(), nullptr, _npcManager, {}};
    step = 14;
    if (!branch && services.gifts) services.gifts->EnsureAcquiredGiftFurnitureUnlock(id, _selection.get(), _sceneData.get(), true);
    step = 15;
    // The scene data was built with this generator, so the task areas go in before its first state
    // is worked out.
    SetFidGeneratorTaskAreas();
    _sceneData->InitSceneFnState();
    _scene->UseDefaultPriorityLoadingArea();
    step = 16;
    // The switch creates no characters for a branch room, so the character half of loading counts
    // as done at once.
    if (branch) _npcLoadingDone = true;
    PlayBGM();
    step = 17;
    // Raised before the event so that listeners already see the world as switched;
    // IsUnLock4GiftPreviewWorldAreaId, for one, answers false until then.
    SwitchWorldAsyncOK = true;
    Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::SwitchWorldAsyncOK, this);
    // Last, so no frame update runs before the listeners have returned.
    _enable = true;
}

// The hooks capture this, so the scene data must not outlive the world object; ReleaseCurScene
// frees it.
SceneDataWorld IsometricWorld::MakeSceneDataWorld() {
    SceneDataWorld w;
    w.slotMutex = _slotMutex.get();
    w.solo = _solo.get();
    w.isUnlock4Task = [this](int32_t areaId) { return IsUnlock4Task(areaId); };
    // An area whose content module is missing, or whose chosen solo furniture
    // still needs its module, shows its default furniture.
    if (std::shared_ptr<IContentModules> modules = SoloFurnitureDLCExtend::DlcManager) {
        // WorldId is still -1 when the scene data is created, so the id comes from the scene
        // table. The lambda then turns area 3 of world 2 into 10203. It also shares ownership of
        // the module manager, so this scene keeps using it even if DlcManager is replaced.
        const int32_t world = _sceneTable ? _sceneTable->WorldId() : TargetWorldId;
        w.isAreaDownloaded = [modules, world](int32_t area) { return modules->IsAreaDownloaded(10000 + world * 100 + area); };
    }
    // The map is keyed by area, so the list is ascending and names each area once; the mapped
    // values are dropped.
    w.soloAreasToDownload = [this] {
        std::map<int32_t, int32_t> areas;
        GetNeedDownloadDLCList(areas);
        std::vector<int32_t> out;
        for (const auto& entry : areas) out.push_back(entry.first);
        return out;
    };
    return w;
}

// Takes the full id. A missing content module is enough for a yes; otherwise the solo list
// decides, and as that is keyed by the short area number, 10203 is looked up as 3. Without a
// module manager only the solo list counts.
bool IsometricWorld::AreaNeedsWait(int32_t worldAreaId) const {
    const std::shared_ptr<IContentModules> modules = SoloFurnitureDLCExtend::DlcManager;
    if (modules && !modules->IsAreaDownloaded(worldAreaId)) return true;
    std::map<int32_t, int32_t> areas;
    return GetNeedDownloadDLCList(areas) && areas.count(worldAreaId % 100) > 0;
}

// Covers both halves of a failed switch: a table not yet handed over is disposed here, and one
// already moved into _sceneTable goes with the release.
void IsometricWorld::DropNewWorld(std::unique_ptr<IsometricSceneTable>& table) {
    if (table) table->Dispose();
    table.reset();
    ReleaseCurScene();
}

// Also runs when nothing is loaded, so each part is checked first. Users of the scene data are
// cleared before it, and every object is disposed before the first one is freed, so none meets a
// dangling neighbour.
void IsometricWorld::ReleaseCurScene() {
    SceneVersion = 0;
    _npcLoadingDone = _sceneLoadingDone = SwitchWorldAsyncOK = _enable = false;
    Global::AsyncUploadController::SwitchMode(Global::AsyncUploadMode::Low);
    // Task changes stop reaching this object until BuildWorld registers it again.
    if (TaskProgressSlots::SetListeners) TaskProgressSlots::SetListeners(nullptr, nullptr);
    if (_selection) _selection->Clear();
    if (_slotMutex) _slotMutex->Clear();
    if (_solo) _solo->Clear();
    if (_threeInOne) _threeInOne->context = {};
    if (_sceneData) _sceneData->Dispose();
    if (_sceneTable) _sceneTable->Dispose();
    if (_scene) _scene->Dispose();
    // The covers read the scene table, which goes now.
    if (services.covers) {
        if (services.covers->coverManager) services.covers->coverManager->Dispose();
        if (CoverWorldHost::Root() == services.covers) CoverWorldHost::SetRoot(nullptr);
    }
    // The raw pointers handed out go before the objects they point to.
    SceneData = nullptr;
    if (GiftFurnitureManager::currentWorld.selection == _selection.get()) GiftFurnitureManager::currentWorld.world = nullptr;
    // Freed in reverse order of creation: the scene was built on the data and the table, the data
    // on the generator and the table.
    _scene.reset();
    _sceneData.reset();
    _fidGenerator.reset();
    _sceneTable.reset();
    // With -1 here the same-world check does not match, so the world just released can be loaded
    // again.
    WorldId = TargetWorldId = -1;
}

// Fills one of two owners: _npcWorldManager from the installed factory, or _npcStandIn from the
// host's service. _npcManager is a plain pointer into whichever was made, and stays null when
// neither gives one.
void IsometricWorld::CreateNpcManager() {
    if (NpcWorldManagerFactory::Installed()) {
        NpcWorldSetup setup;
        setup.npcTable = services.currentNpcTable ? services.currentNpcTable() : nullptr;
        setup.taskTable = services.currentTaskTable ? services.currentTaskTable() : TaskTable;
        setup.root = services.npcRoot;
        setup.isBranchRoom = _branchRoomInfo.isBranchRoom;
        setup.placement = services.npcPlacement;
        // Remembered so that NpcManagerHasCurrentTables can tell at the next switch whether this
        // manager may stay.
        _npcManagerNpcTable = setup.npcTable;
        _npcManagerTaskTable = setup.taskTable;
        NpcPlacementHooks& p = setup.placement;
        // Host hooks win; only empty ones get a default. The defaults read this world when called,
        // which matters because the manager is made while WorldId still names the old world, and
        // WorldId is -1 for part of the build.
        if (!p.worldId) p.worldId = [this] { return WorldId >= 0 ? WorldId : TargetWorldId; };
        if (!p.isTaskCompleted) p.isTaskCompleted = [this](int32_t taskId) {
            return taskProgress.isTaskCompleted && taskProgress.isTaskCompleted(taskId);
        };
        if (!p.taskWorldAreaId) p.taskWorldAreaId = [this] {
            return taskProgress.taskWorldAreaId ? taskProgress.taskWorldAreaId() : 0;
        };
        if (!p.targetTaskWorldAreaId) p.targetTaskWorldAreaId = [this] { return TargetTaskWorldAreaId; };
        if (!p.areaNeedsWait) p.areaNeedsWait = [this](int32_t worldAreaId) { return AreaNeedsWait(worldAreaId); };
        setup.tables = &Tables();
        // The maps of the world loaded at the time of the walk.
        setup.findPath = [this](engine::Vector2 from, engine::Vector2 to, int32_t npcId) { return FindPath(from, to, npcId); };
        _npcWorldManager = NpcWorldManagerFactory::CreateManager(setup);
        // The factory's object must also implement the interface for the world's steps. If it does
        // not, it still gets its frame updates, but the calls made through _npcManager are
        // skipped.
        _npcManager = dynamic_cast<storyworld::IWorldNpcManager*>(_npcWorldManager.get());
        if (_npcWorldManager && !_npcManager)
            ZBDebug::LogError("IsometricWorld: the character manager does not take the world's steps");
        UpdateGiftContext();
        return;
    }
    if (services.createNpcManager) {
        _npcStandIn = services.createNpcManager();
        _npcManager = _npcStandIn.get();
    }
    UpdateGiftContext();
}

// Gives no path before the first switch has made the maps and after Dispose has dropped them.
NavPath IsometricWorld::FindPath(engine::Vector2 from, engine::Vector2 to, int32_t npcId) const {
    if (!_navigation) return std::nullopt;
    return _navigation->FindPath(from, to, npcId);
}

// Compares addresses, not contents, so a table reloaded in place counts as the same. The lookups
// must match those in CreateNpcManager, or each switch would rebuild the manager.
bool IsometricWorld::NpcManagerHasCurrentTables() const {
    TableBatchNpcData* npcs = services.currentNpcTable ? services.currentNpcTable() : nullptr;
    TaskTableManager* tasks = services.currentTaskTable ? services.currentTaskTable() : TaskTable;
    return npcs == _npcManagerNpcTable && tasks == _npcManagerTaskTable;
}

// Only the owner's object is disposed, and once: _npcManager may be the same object seen through
// its other interface. It and the gifts' copy are nulled before the owners free it.
void IsometricWorld::DisposeNpcManager() {
    if (_npcWorldManager) _npcWorldManager->Dispose();
    else if (_npcManager) _npcManager->Dispose();
    _npcManager = nullptr;
    if (GiftFurnitureManager::currentWorld.selection == _selection.get()) GiftFurnitureManager::currentWorld.npcs = nullptr;
    _npcWorldManager.reset();
    _npcStandIn.reset();
    _npcManagerNpcTable = nullptr;
    _npcManagerTaskTable = nullptr;
}

// Can run again, as the destructor calls it too. The _disposed flag keeps a repeated call from
// resetting a style choice that another world has opened since.
void IsometricWorld::Dispose() {
    _enable = false;
    OnStartStreamLoadAsset = nullptr;
    // The characters go first, because their hooks and path search reach back into this world.
    DisposeNpcManager();
    ReleaseCurScene();
    // Dropped after the scene, which was handed a pointer to these maps.
    if (_navigation) _navigation->Dispose();
    _navigation.reset();
    AreaStateSet.Reset();
    if (_threeInOne) _threeInOne->Dispose();
    if (ThreeInOneData::Current == _threeInOne.get()) ThreeInOneData::Current = nullptr;
    if (_customData) _customData->Dispose();
    if (_selection) _selection->Dispose();
    if (_slotMutex) _slotMutex->Dispose();
    if (_solo) _solo->Dispose();
    if (_isolate) _isolate->Dispose();
    // A style choice left open would point into the gone world.
    if (!_disposed && Global::Singleton::IsCreateInstance<ThreeInOneManager>()) ThreeInOneManager::Instance().Reset();
    _disposed = true;
}

// Without scene data the answer is false and the output is left untouched; the overload below
// behaves the same way.
bool IsometricWorld::GetNeedDownloadDLCList(std::map<int32_t, int32_t>& needDownloadSoloAreas) const {
    return _sceneData && _solo->GetNeedDownloadDLCList(WorldId, *_selection, *_sceneData, needDownloadSoloAreas);
}

bool IsometricWorld::GetNeedDownloadDLCList(std::vector<Int2>* outputDLCs) const {
    return _sceneData && _solo->GetNeedDownloadDLCList(WorldId, *_selection, *_sceneData, outputDLCs);
}

std::optional<std::string> IsometricWorld::Item(int32_t worldId) const {
    return services.worldLocation ? services.worldLocation(worldId) : std::nullopt;
}

// Makes characters available without a world switch. The character table is loaded first because
// the manager sizes its slots by the table's rows.
void IsometricWorld::InitEditorData() {
    if (TableBatchNpcData* npcs = services.currentNpcTable ? services.currentNpcTable() : nullptr) {
        ISceneTableBatchLoading* loaders[] = {npcs};
        BatchLoadingTables(loaders, services.batchLoad);
    }
    if (!_npcManager) CreateNpcManager();
}

std::unique_ptr<IsometricScene> IsometricWorld::CreateScene(IsometricSceneTable& table, IsometricSceneData& data,
                                                            SectionInfoManager& sections, CoverWorldHost* coverMgr,
                                                            HomeClickMgr* clickMgr, NavigationMapManager* navMapManager) {
    auto scene = std::make_unique<IsometricScene>(table, data, sections, data.OwnRenderGridManager());
    // The scene's init binds the cover manager to the scene table, so the
    // covers know each area's records before the first node is reported.
    if (coverMgr != nullptr && coverMgr->coverManager != nullptr) {
        // Disposed before the new binding, so nothing from the previous scene table carries over.
        coverMgr->coverManager->Dispose();
        coverMgr->coverManager->Init(&table);
    }
    scene->SetWorldManagers(coverMgr, clickMgr, navMapManager);
    return scene;
}

std::unique_ptr<IsometricSceneData> IsometricWorld::CreateSceneData(IsometricSceneTable& table, TaskFidGenerator* fidGenerator,
                                                                    FurnitureSelectedDataManager* fsdMgr, SceneDataWorld world) {
    return std::make_unique<IsometricSceneData>(table, fidGenerator, fsdMgr, std::move(world));
}

// The scene data moves first and the scene after it, so the scene works from this frame's data.
// One character manager is updated, the factory's if there is one.
void IsometricWorld::Update() {
    if (!_enable) return;
    if (_sceneData) _sceneData->Update();
    if (_scene) _scene->Update();
    if (_npcWorldManager) _npcWorldManager->Update();
    else if (_npcManager) _npcManager->Update();
}

void IsometricWorld::LateUpdate() {
    if (_enable && _npcWorldManager) _npcWorldManager->LateUpdate();
}

void IsometricWorld::PlayBGM() {
    if (_sceneTable) _sceneTable->PlayBGM(_branchRoomInfo.isBranchRoom, _branchRoomInfo.roomId);
}

// The completion callback comes from the manager, so nothing is reported when there is none.
void IsometricWorld::SwitchWorldNPC(int32_t worldId) {
    if (_npcManager) _npcManager->SwitchWorld(worldId, [this] { NpcSwitchWorldDone(); });
}

// Records as acquired the gifts that task progress has already earned. It runs at every non-branch
// build and every task jump, so the same gift is reported repeatedly. With the current area at
// position 2, areas 0 and 1 give all their gifts, while area 2 gives only those of completed
// chapters whose reward was collected.
void IsometricWorld::RecoveryTaskChapterGiftFurnitures() {
    IGiftAcquisitions* gifts = services.giftAcquisitions;
    if (!gifts) gifts = services.gifts;
    if (!gifts || !taskProgress.chapterWorldAreaId || !taskProgress.chapters) return;
    const std::optional<int32_t> current = taskProgress.chapterWorldAreaId();
    const TaskAreaAdjacency* order = TaskTable ? TaskTable->AreaAdjacency() : nullptr;
    if (!current || !order) return;
    const int32_t position = order->GetSortIndex(*current);
    // An area outside the task order has no earlier areas to count, so nothing is recorded.
    if (position < 0) return;
    std::string text = " Gift Furniture Acquired：\n";
    auto acquire = [&](int32_t area, const TaskChapterGifts& chapter) {
        for (int32_t gift : chapter.GiftFurnitureIds) {
            gifts->Acquired(gift);
            text += "Area=" + std::to_string(area) + ",GiftId =" + std::to_string(gift) + " \n";
        }
    };
    for (int32_t s = 0; s < position; ++s) {
        const int32_t area = order->GetTaskAreaId(s);
        for (const TaskChapterGifts& c : taskProgress.chapters(area)) acquire(area, c);
    }
    const int32_t done = taskProgress.completedChapterCount ? taskProgress.completedChapterCount(*current) : 0;
    if (done != 0) {
        const std::vector<TaskChapterGifts> chapters = taskProgress.chapters(*current);
        // Stops at the completed count or at the end of the list: with five chapters, a count of 2
        // checks the first two and a count of 7 checks all five.
        for (int32_t i = 0; i < static_cast<int32_t>(chapters.size()) && i != done; ++i)
            if (taskProgress.isChapterRewardCollected && taskProgress.isChapterRewardCollected(chapters[i].ChapterId))
                acquire(*current, chapters[i]);
    }
    ZBDebug::Log(text);
}

void IsometricWorld::EnsureAcquiredGiftFurnitureUnlock() {
    if (services.gifts && _sceneData) services.gifts->EnsureAcquiredGiftFurnitureUnlock(WorldId, _selection.get(), _sceneData.get(), false);
}

// Takes the short area number and builds the full id from the loaded world. An area is open if its
// navigation exists by default, if it is the target task area, or if it comes before that area in
// the task order.
bool IsometricWorld::IsUnlock4Task(int32_t targetAreaId) const {
    const int32_t t = 10000 + WorldId * 100 + targetAreaId;
    if (_navigation) {
        auto it = _navigation->AreaNavIsDefaultExist.find(t);
        if (it != _navigation->AreaNavIsDefaultExist.end() && it->second) return true;
    }
    if (t == TargetTaskWorldAreaId) return true;
    // A target area without chapters opens every area.
    if (taskProgress.chapters && taskProgress.chapters(TargetTaskWorldAreaId).empty()) return true;
    const TaskAreaAdjacency* order = TaskTable ? TaskTable->AreaAdjacency() : nullptr;
    const int32_t position = order ? order->GetSortIndex(TargetTaskWorldAreaId) : -1;
    // Without an order the position is -1, so the loop does not run and the null pointer is not
    // used.
    for (int32_t s = position; s >= 0; --s)
        if (order->GetTaskAreaId(s) == t) return true;
    return false;
}

// Includes the task table, character table and covers, which come from outside this object; absent
// parts add nothing.
int32_t IsometricWorld::CalNativeSize() const {
    int32_t size = 0;
    if (_sceneTable) size += _sceneTable->CalNativeSize();
    if (_sceneData) size += _sceneData->CalNativeSize();
    if (TaskTable) size += TaskTable->CalNativeSize();
    if (_navigation) size += _navigation->CalNativeSize();
    if (TableBatchNpcData* npcs = services.currentNpcTable ? services.currentNpcTable() : nullptr) size += npcs->CalNativeSize();
    if (services.covers != nullptr && services.covers->coverManager != nullptr) size += services.covers->coverManager->CalNativeSize();
    return size;
}

// Gathers the files of several loaders into one load. Each loader is prepared and waited for
// before any paths are collected, and all paths are collected before the single load. When no
// paths are listed, both the load and the processing are skipped.
bool IsometricWorld::BatchLoadingTables(std::span<ISceneTableBatchLoading* const> batchLoadings, const TableBatchLoad& load) {
    for (ISceneTableBatchLoading* b : batchLoadings)
        if (b) b->PrepareTable().get();
    BatchTableList list;
    list.reserve(30);
    ZBDebug::Log("SStage IsometricWorldBehavior ====>>> BatchLoadingTables -- 23 -- 5 batchLoadings Count:" +
                 std::to_string(batchLoadings.size()));
    for (ISceneTableBatchLoading* b : batchLoadings)
        if (b) b->CollectTablePaths(list);
    if (!list.empty()) {
        if (load) load(list);
        for (ISceneTableBatchLoading* b : batchLoadings)
            if (b) b->ProcessTable(list);
    }
    // A null loader is skipped in the passes above but makes the result false here; an empty span
    // gives true.
    bool ready = true;
    // Every loader is asked, so each drops its temporary data.
    for (ISceneTableBatchLoading* b : batchLoadings) ready = (b && b->TableReadyAndClearTmp()) && ready;
    return ready;
}

// Puts the recorded furniture values of one task into the loaded scene, with the player's style
// choices in place of the recorded styles. All lookups come before the first change, so an unknown
// task alters nothing.
void IsometricWorld::SetupWorld4Task(int32_t taskId) {
    if (!TaskTable || !SceneData) return;
    const AreaTaskRecordManager* records = TaskTable->TaskRecordManager();
    const TaskIdMappingTable* mapping = TaskTable->IdMappingTable();
    int32_t recordIndex = -1;
    std::span<const TaskFnRecord> list;
    if (!records || !mapping || !records->TryGetRecordIndex(taskId, recordIndex) || !records->TryGetRecord(recordIndex, list)) return;
    const int32_t sceneWorldAreaId = mapping->GetSceneWorldAreaId(taskId);
    if (sceneWorldAreaId < 0) return;
    const int32_t area = sceneWorldAreaId / 100 % 100;
    FurnitureSelectedDataOperator* chooser = FurnitureSelectedDataMgr ? FurnitureSelectedDataMgr->GetOperator(area) : nullptr;
    const IsometricAreaTable* areaTable = SceneData->AreaTable(area);
    int32_t controlX = 0, controlY = 0;
    for (const TaskFnRecord& r : list) {
        int64_t value = r.Value;
        // Only a style record with a value asks for the player's choice, and a choice below 1
        // means the recorded value stays.
        if (chooser && value != 0 && r.FnType == static_cast<int32_t>(FnPropertyType::Style)) {
            const int64_t chosen = chooser->GetSelected(r.FnIndex, controlX, controlY, areaTable);
            if (chosen >= 1) value = chosen;
        }
        if (value != 0) {
            // The area sits above the lowest nine digits: 10203000000001 / 1000000000 is 10203,
            // and % 100 gives 3. Values below MinFid count as area 0. A mismatch is only logged;
            // the change is still applied to the task's area.
            const int32_t valueArea = value < IsometricSceneUtility::MinFid ? 0 : static_cast<int32_t>(value / 1000000000LL % 100);
            if (valueArea != area) {
                ZBDebug::LogError("SetupWorld4Task Error=> Task Area:" + std::to_string(area) + " And Change Area:" +
                                  std::to_string(valueArea) + " are not equal!!!!! FId:" + std::to_string(value) +
                                  " in Task:" + std::to_string(taskId));
            }
        }
        SceneData->ChangeFnProperty(FnPatch{area, r.FnIndex, static_cast<FnPropertyType>(r.FnType), value, 0}, true, false);
    }
}

// A hook set on taskProgress decides alone: if it returns null, the shared slot is not asked.
ITaskAreaData* IsometricWorld::AreaData() const {
    if (taskProgress.areaData) return taskProgress.areaData();
    return TaskProgressSlots::AreaDataSet ? TaskProgressSlots::AreaDataSet() : nullptr;
}

// Picks the task area whose progress the shown world should display.
void IsometricWorld::SceneWorldAndTaskWorldState() {
    if (!taskProgress.taskWorldAreaId) return;
    const int32_t a = taskProgress.taskWorldAreaId();
    const int32_t taskWorld = a / 100 % 100;
    const TaskAreaAdjacency* order = TaskTable ? TaskTable->AreaAdjacency() : nullptr;
    // With world 1 as the target and task area 10203, world 2 is ahead, so world 1 is shown at the
    // end of its order. For an order of length 4 that is index 2.
    if (TargetWorldId < taskWorld && order) {
        // An earlier world than the task line's: the last area of its order (the array ends with a 0).
        TargetTaskWorldAreaId = order->GetTaskAreaId(order->Length() - 2);
    } else {
        TargetTaskWorldAreaId = a;
    }
}

void IsometricWorld::SetFidGeneratorTaskAreas() {
    if (!_fidGenerator) return;
    _fidGenerator->TargetTaskWorldAreaId = TargetTaskWorldAreaId;
    // -1 tells the generator that the player's task area is unknown.
    _fidGenerator->PlayerTaskAreaId = taskProgress.taskWorldAreaId ? taskProgress.taskWorldAreaId() : -1;
}

// Everything needed is checked before the reset, so a missing table, head task or data source
// leaves the previous states standing.
void IsometricWorld::ResetAreaStateSet(int32_t taskWorldAreaId) {
    if (!TaskTable || !TaskTable->Initialized() || !TaskTable->AreaAdjacency()) return;
    const int32_t head = TaskTable->AreaAdjacency()->GetTaskHeadId(taskWorldAreaId);
    ITaskAreaData* data = AreaData();
    if (head <= 0 || !data) return;
    AreaStateSet.Reset();
    AreaStateSet.Initialize(taskWorldAreaId, *data, head);
}

// Completed tasks get state 1 and confirmed ones state 2. The confirmed pass comes second, so a
// task in both lists is last set to 2. Expects states freshly reset for the right area.
void IsometricWorld::ReloadTaskState() {
    if (taskProgress.completed)
        for (int32_t t : taskProgress.completed()) AreaStateSet.SetTaskNodeState(t, 1);
    if (taskProgress.completedAndConfirm)
        for (int32_t t : taskProgress.completedAndConfirm()) AreaStateSet.SetTaskNodeState(t, 2);
}

// The reported area is ignored and the current one is read from taskProgress. A failed reload
// keeps the old states.
void IsometricWorld::OnTaskReloadFinish(bool success, int32_t taskWorldAreaId) {
    (void)taskWorldAreaId;
    if (!success) return;
    SceneWorldAndTaskWorldState();
    ResetAreaStateSet(TargetTaskWorldAreaId);
    ReloadTaskState();
}

// Rebuilds the shown state after a jump in the task line: task states, choices and gifts come
// first, then the areas are recomputed from them, and the characters are placed last.
void IsometricWorld::OnJumpTask(int32_t taskId, bool isOneClickBuild) {
    ResetAreaStateSet(taskProgress.taskWorldAreaId ? taskProgress.taskWorldAreaId() : -1);
    ReloadTaskState();
    // A one-click build keeps the styles the player has chosen.
    if (!isOneClickBuild && FurnitureSelectedDataMgr) FurnitureSelectedDataMgr->ResetAllData();
    std::vector<int32_t> areas;
    // Lists the areas from last to first by their short numbers, so 10203 becomes 3.
    if (const TaskAreaAdjacency* order = TaskTable ? TaskTable->AreaAdjacency() : nullptr)
        for (int32_t s = order->Length() - 1; s >= 0; --s) areas.push_back(order->GetTaskAreaId(s) % 100);
    // The reset has to precede the recovery below, which adds back the gifts that the new progress
    // has earned.
    if (services.gifts) services.gifts->ResetAllData(false);
    RecoveryTaskChapterGiftFurnitures();
    storyworld::NpcBehaviourHooks::OnTaskBegin(0);
    // The generator needs the areas of the new task before the reload below works out the
    // furniture.
    SetFidGeneratorTaskAreas();
    if (_sceneData) _sceneData->ReloadAreasFnState(areas);
    if (_npcManager) _npcManager->SetupNpc4Task(taskId, false, false, [] { storyworld::NpcBehaviourHooks::OnTaskOver(0, false); });
}

// Takes the full world area id, unlike IsUnlock4Task. Nothing is open until the head task of the
// player's area is completed; after that this area and those before it in the order are. With the
// player's area at position 2, positions 0 to 2 pass and 3 does not.
bool IsometricWorld::IsUnLock4GiftPreviewWorldAreaId(int32_t targetWorldAreaId) const {
    if (!SwitchWorldAsyncOK || !taskProgress.taskWorldAreaId) return false;
    const int32_t taskArea = taskProgress.taskWorldAreaId();
    const TaskAreaAdjacency* order = TaskTable ? TaskTable->AreaAdjacency() : nullptr;
    const int32_t head = order ? order->GetTaskHeadId(taskArea) : -1;
    const bool headDone = taskProgress.isTaskCompleted && head > 0 && taskProgress.isTaskCompleted(head);
    ZBDebug::Log("PreviewOfTaskRewardsController: targetWorldAreaId: " + std::to_string(targetWorldAreaId) +
                 " ,, taskWorldAreaId: " + std::to_string(taskArea) + " ,, headId: " + std::to_string(head) +
                 " ,, isLock: " + (headDone ? "True" : "False") + " ");
    const int32_t sortIndex = order ? order->GetSortIndex(taskArea) : -1;
    // A completed head means its id was above 0, which needs an order, so the pointer used in the
    // loop is not null.
    if (headDone) {
        if (targetWorldAreaId == taskArea) return true;
        for (int32_t s = sortIndex; s >= 0; --s)
            if (order->GetTaskAreaId(s) == targetWorldAreaId) return true;
    }
    ZBDebug::Log("PreviewOfTaskRewardsController: sortIndex: " + std::to_string(sortIndex) +
                 " slice: " + std::to_string(order ? order->Count() : 0));
    return false;
}

}  // namespace storyworld
