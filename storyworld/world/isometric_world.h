#pragma once
// The one loaded story world: switching to a world (tables in one batch,
// state, scene), its per-frame work, the task area states behind the fid
// generator, gift furniture recovery and applying a task's recorded furniture
// changes when its cut-scene is over. Main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "storyworld/world/npc_behaviour_hooks.h"

#include "storyworld/task_areas/i_scene_table_batch_loading.h"
#include "storyworld/task_areas/task_area_data.h"
#include "storyworld/task_areas/task_area_state_set.h"
#include "storyworld/world/i_npc_world_manager.h"

namespace config {
class FlatbufferObjManager;
}
namespace engine {
class Transform;
}

namespace storyworld {

class CoverWorldHost;
class CustomGlobalData;
class IsolateFurnitureSlot;
class SoloFurnitureDLCExtend;
class ThreeInOneData;
struct Int2;
class FurnitureSelectedDataManager;
class FurnitureSlotMutexExtend;
class GiftFurnitureManager;
class HomeClickMgr;
class IGiftAcquisitions;
class IFurnitureWorld;
class IsometricScene;
class IsometricSceneData;
class IsometricSceneTable;
class NavigationMapManager;
class SectionInfoManager;
struct SceneDataWorld;
class TaskFidGenerator;
class TaskTableManager;
class ThreeInOneData;

// A chapter row as gift recovery reads it.
struct TaskChapterGifts {
    int32_t ChapterId = 0;
    std::vector<int32_t> GiftFurnitureIds;
};

// What the world reads of the task progress; the host wires it to the task manager.
struct IsometricWorldTaskProgress {
    std::function<bool()> initialized;
    std::function<int32_t()> taskWorldAreaId;
    // None: the task manager's slot.
    std::function<ITaskAreaData*()> areaData;
    std::function<std::vector<int32_t>()> completed;
    std::function<std::vector<int32_t>()> completedAndConfirm;
    std::function<bool(int32_t taskId)> isTaskCompleted;
    // The chapter module: its current world area (none: no chapters), the
    // chapters of an area in order, the completed count and collected rewards.
    std::function<std::optional<int32_t>()> chapterWorldAreaId;
    std::function<std::vector<TaskChapterGifts>(int32_t worldAreaId)> chapters;
    std::function<int32_t(int32_t worldAreaId)> completedChapterCount;
    std::function<bool(int32_t chapterId)> isChapterRewardCollected;
};

// The navigation tables a world's configuration row names (without ".bin").
struct IsometricWorldNavigation {
    std::optional<std::string> NavLinkPoint, NpcToNavType, NavTypeToRegion;
};

// What a switch asks of the systems around the world; each empty one gives the stated default.
struct IsometricWorldServices {
    config::FlatbufferObjManager* tables = nullptr;  // none: the shared instance
    std::function<bool()> worldTableInitialized;     // none: initialised
    std::function<void()> initWorldTable;
    // The world's area configuration location; none: no such world.
    std::function<std::optional<std::string>(int32_t worldId)> worldLocation;
    // The world's configuration row; none: no row.
    std::function<std::optional<IsometricWorldNavigation>(int32_t worldId)> worldRow;
    std::function<void(const BatchTableList&)> batchLoad;  // none: the holders load in place
    // Tells the world switcher which world is current; -1: none.
    std::function<void(int32_t worldId)> setCurrentWorld;
    // The world switcher's task table of the current world; none: the field as set.
    std::function<TaskTableManager*()> currentTaskTable;
    SectionInfoManager* sections = nullptr;  // required by a switch
    CoverWorldHost* covers = nullptr;
    HomeClickMgr* clicks = nullptr;
    GiftFurnitureManager* gifts = nullptr;  // none: gift steps skipped
    IGiftAcquisitions* giftAcquisitions = nullptr;  // what recovery marks acquired; none: gifts
    // The world switcher's character tables of the current world and where
    // characters are created; the placement hooks the world leaves empty are
    // filled from the world and its task progress.
    std::function<TableBatchNpcData*()> currentNpcTable;
    std::function<engine::Transform*()> npcRoot;
    NpcPlacementHooks npcPlacement;
    // The stand-in character manager, made only while no manager factory is
    // installed; none: the world has none.
    std::function<std::unique_ptr<storyworld::IWorldNpcManager>()> createNpcManager;
};

class IsometricWorld : public ITaskReloadWorldEvent, public IJumpTaskEvent {
public:
    // Loads the named tables into the table cache in one go.
    using TableBatchLoad = std::function<void(const BatchTableList&)>;

    IsometricWorld();
    ~IsometricWorld() override;
    IsometricWorld(const IsometricWorld&) = delete;
    IsometricWorld& operator=(const IsometricWorld&) = delete;

    // Prepare each loader in turn, collect every name into one list, load
    // them, let each loader read its tables back; true when every loader is ready.
    static bool BatchLoadingTables(std::span<ISceneTableBatchLoading* const> batchLoadings, const TableBatchLoad& load = {});

    // True when the world is loaded and set up. False without a location
    // (nothing released) or a table batch that is not ready (the old world
    // stays); a step that throws is logged with the step and the world, what
    // the switch built is disposed and no world is left loaded.
    bool SwitchWorldAsync(int32_t id, bool isBranchRoom, int32_t roomId);
    void ReleaseCurScene();
    virtual void Dispose();
    void Update();
    void LateUpdate();
    void PlayBGM();
    void SwitchWorldNPC(int32_t worldId);
    bool IsNpcLoadingDone() const { return _npcLoadingDone; }
    void NpcSwitchWorldDone() { _npcLoadingDone = true; }
    void SceneSwitchWorldDone(bool finish) { _sceneLoadingDone = finish; }
    bool WorldReady() const { return _sceneLoadingDone; }
    bool Enabled() const { return _enable; }
    void RecoveryTaskChapterGiftFurnitures();
    void EnsureAcquiredGiftFurnitureUnlock();
    bool IsUnlock4Task(int32_t targetAreaId) const;
    int32_t CalNativeSize() const;

    // The areas (and packages) whose chosen solo furniture is still to be
    // downloaded; false without a loaded world.
    bool GetNeedDownloadDLCList(std::map<int32_t, int32_t>& needDownloadSoloAreas) const;
    bool GetNeedDownloadDLCList(std::vector<Int2>* outputDLCs) const;
    // Whether the characters of a task area (10000 + world * 100 + area) wait
    // for content: its module is missing, or its chosen solo furniture's is.
    bool AreaNeedsWait(int32_t worldAreaId) const;
    // The world's area configuration location; none: no such world.
    std::optional<std::string> Item(int32_t worldId) const;
    // Loads the current world's character tables and makes the character manager when missing.
    void InitEditorData();

    static std::unique_ptr<IsometricScene> CreateScene(IsometricSceneTable& table, IsometricSceneData& data,
                                                       SectionInfoManager& sections, CoverWorldHost* coverMgr,
                                                       HomeClickMgr* clickMgr, NavigationMapManager* navMapManager);
    static std::unique_ptr<IsometricSceneData> CreateSceneData(IsometricSceneTable& table, TaskFidGenerator* fidGenerator,
                                                               FurnitureSelectedDataManager* fsdMgr,
                                                               SceneDataWorld world);

    // Queues the task's recorded furniture changes; a change whose fid belongs
    // to another area is logged and skipped.
    void SetupWorld4Task(int32_t taskId);

    void SceneWorldAndTaskWorldState();
    void ResetAreaStateSet(int32_t taskWorldAreaId);
    void ReloadTaskState();
    void OnTaskReloadFinish(bool success, int32_t taskWorldAreaId) override;
    // The task-state part of a jump: new states and, unless one-click, no stored choices.
    void OnJumpTask(int32_t taskId, bool isOneClickBuild) override;
    bool IsUnLock4GiftPreviewWorldAreaId(int32_t targetWorldAreaId) const;
    bool IsUnLock4GiftPreview(int32_t targetAreaId) const {
        return IsUnLock4GiftPreviewWorldAreaId(10000 + WorldId * 100 + targetAreaId);
    }

    static inline int32_t SwitchWorldInstanceId = 0;
    int32_t SceneVersion = 0;
    int32_t WorldId = -1;
    int32_t TargetWorldId = -1;
    int32_t TargetTaskWorldAreaId = -1;
    bool SwitchWorldAsyncOK = false;
    TaskAreaStateSet AreaStateSet;
    IsometricWorldTaskProgress taskProgress;
    // The loaded world's parts (none while no world is loaded).
    TaskTableManager* TaskTable = nullptr;
    IFurnitureWorld* SceneData = nullptr;
    FurnitureSelectedDataManager* FurnitureSelectedDataMgr = nullptr;
    IsometricWorldServices services;
    std::function<void(int32_t)> OnStartStreamLoadAsset;

    IsometricSceneTable* SceneTable() const { return _sceneTable.get(); }
    IsometricSceneData* Data() const { return _sceneData.get(); }
    IsometricScene* Scene() const { return _scene.get(); }
    NavigationMapManager* NavigationManager() const { return _navigation.get(); }
    // A walk over the maps of the world loaded now (none without maps or a
    // way): what the world's characters walk by.
    std::optional<std::vector<engine::Vector2>> FindPath(engine::Vector2 from, engine::Vector2 to, int32_t npcId) const;
    storyworld::IWorldNpcManager* NpcControllerManager() const { return _npcManager; }
    FurnitureSlotMutexExtend* FurnitureSlotMutexExtendMgr() const { return _slotMutex.get(); }
    SoloFurnitureDLCExtend* SoloFurnitureDLCExtendMgr() const { return _solo.get(); }
    IsolateFurnitureSlot* IsolateFurnitureSlotMgr() const { return _isolate.get(); }
    ThreeInOneData* ThreeInOne() const { return _threeInOne.get(); }
    // None in the editor's edit mode.
    CustomGlobalData* CustomData() const { return _customData.get(); }
    bool IsBranchRoom() const { return _branchRoomInfo.isBranchRoom; }
    int32_t RoomId() const { return _branchRoomInfo.roomId; }

private:
    ITaskAreaData* AreaData() const;
    config::FlatbufferObjManager& Tables() const;
    // Steps 8 to 17 of a switch, past the release of the old world.
    void BuildWorld(int32_t id, std::unique_ptr<IsometricSceneTable> table, int& step);
    SceneDataWorld MakeSceneDataWorld();
    void UpdateGiftContext();
    // Drops what a switch built that did not finish.
    void DropNewWorld(std::unique_ptr<IsometricSceneTable>& table);
    // Before each furniture state pass: the generator's finished-area rule
    // compares the task line's current area with the area this world shows.
    void SetFidGeneratorTaskAreas();
    void CreateNpcManager();
    void DisposeNpcManager();
    bool NpcManagerHasCurrentTables() const;

    struct BranchRoomInfo {
        bool isBranchRoom = false;
        int32_t roomId = 0;
    } _branchRoomInfo;
    bool _npcLoadingDone = false, _sceneLoadingDone = false, _enable = false;
    bool _disposed = false;
    std::unique_ptr<NavigationMapManager> _navigation;
    std::unique_ptr<FurnitureSelectedDataManager> _selection;
    std::unique_ptr<FurnitureSlotMutexExtend> _slotMutex;
    std::unique_ptr<SoloFurnitureDLCExtend> _solo;
    std::unique_ptr<IsolateFurnitureSlot> _isolate;
    std::unique_ptr<ThreeInOneData> _threeInOne;
    std::unique_ptr<CustomGlobalData> _customData;
    // The factory's manager, or the stand-in; _npcManager points at the one made.
    std::unique_ptr<INpcWorldManager> _npcWorldManager;
    std::unique_ptr<storyworld::IWorldNpcManager> _npcStandIn;
    storyworld::IWorldNpcManager* _npcManager = nullptr;
    // The character and task tables the characters' manager was made with:
    // a switch to a world with other tables makes a new manager.
    TableBatchNpcData* _npcManagerNpcTable = nullptr;
    TaskTableManager* _npcManagerTaskTable = nullptr;
    std::unique_ptr<IsometricSceneTable> _sceneTable;
    std::unique_ptr<TaskFidGenerator> _fidGenerator;
    std::unique_ptr<IsometricSceneData> _sceneData;
    std::unique_ptr<IsometricScene> _scene;
};

}  // namespace storyworld
