#pragma once
// The story world's characters: one slot per row of the world's character
// table, loads of character assets, animation groups and hand props in
// queued batches over one asset pack each, the controllers of the loaded
// characters, their fade-in, the depth order of overlapping characters in
// view, and the group stops. Main thread only.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "storyworld/world/npc_behaviour_hooks.h"
#include "engine/renderer.h"
#include "engine/vector.h"
#include "runtime/core/task.h"
#include "story/npc/npc_controller.h"
#include "storyworld/world/i_npc_world_manager.h"
#include <tsl/ordered_map.h>

namespace AssetBundleMgr {
class AssetRequestPack;
}
namespace engine {
class BoxCollider;
class Camera;
class GameObject;
}  // namespace engine
namespace Core::Event {
class GameEvent;
}
namespace storyworld {
class AreaTaskRecordManager;
class HomeNPCCover;
class TaskTableManager;
struct TaskNpcRecord;
}

namespace story {

class NpcTimelineWorld;

enum class NpcOwnerType : int32_t { Task = 1, AI = 2, Activity = 3 };

enum class NpcCollectResult : int32_t { Success = 0, Failed = 1, Repeat = 2 };

class NpcInfo {
public:
    NpcInfo() = default;
    NpcInfo(const NpcInfo&) = delete;
    NpcInfo& operator=(const NpcInfo&) = delete;
    ~NpcInfo() { Dispose(); }

    engine::GameObject* gameObject = nullptr;
    engine::Transform* transform = nullptr;
    std::unique_ptr<story::NpcController> NpcController;
    engine::SortingGroup* sortingGroup = nullptr;
    storyworld::HomeNPCCover* coverLogic = nullptr;
    std::vector<NpcInfo*> backNpcs;
    std::vector<engine::Renderer*> renderers;
    engine::Renderer* myRenderer = nullptr;
    engine::BoxCollider* boxCollider = nullptr;
    engine::AssetRequestPtr assetRequest;
    int32_t NpcState = 0;
    int32_t NpcOwnerParam = -1;

    NpcOwnerType NpcOwner() const { return _npcOwner; }
    void NpcOwner(NpcOwnerType owner) {
        _npcOwner = owner;
        if (owner != NpcOwnerType::Activity) NpcOwnerParam = -1;
    }
    // The height of the character's balloons; 1.5 (with a warning) when it sets none.
    float BalloonPosition() const;
    void Dispose();

private:
    NpcOwnerType _npcOwner = NpcOwnerType::Task;
};

// One character to place. A request goes back to its pool reset.
struct NpcRequestInfo {
    int32_t NpcId = -1;
    int32_t GroupId = -1;
    int32_t AnimationId = -1;
    int32_t HandObjId = -1;
    std::optional<engine::Vector2> Position;
    std::optional<float> Rotate;
    std::string HandObjAnimName;
    bool IsDirty = false;
    bool IsWater = false;
    float WaterHeight = 0;
    float WaterRotAgle = 0;
    int32_t NpcState = -1;
};

using NpcPlacementHooks = storyworld::NpcPlacementHooks;

class NpcControllerManager final : public storyworld::INpcWorldManager, public storyworld::IWorldNpcManager {
public:
    using Clock = std::function<int64_t()>;  // 100 ns ticks
    using RequestList = std::vector<NpcRequestInfo>;

    // services: what each character's controller asks of the world (its
    // animation groups and name are filled from the table when left empty).
    explicit NpcControllerManager(const storyworld::NpcWorldSetup& setup, NpcWorldServices services = {});
    ~NpcControllerManager() override;
    NpcControllerManager(const NpcControllerManager&) = delete;
    NpcControllerManager& operator=(const NpcControllerManager&) = delete;

    // Installs the factory the story world creates its manager with; the
    // manager it makes is the current one (getNPC, the cut-scene world) until disposed.
    static void InstallFactory(std::function<NpcWorldServices(const storyworld::NpcWorldSetup&)> services = {});
    static NpcControllerManager* Current() { return current_; }
    // The character table of the world this manager was made for.
    storyworld::TableBatchNpcData* NpcTable() const { return _setup.npcTable; }
    // The task tables of that world, whose records place its characters when placement.records is unset.
    storyworld::TaskTableManager* TaskTable() const { return _setup.taskTable; }
    // The manager getNPC, the taps and the cut-scenes reach (the factory's does this).
    void MakeCurrent();

    bool isDisposed = false;

    void Dispose() override;
    void Update() override;
    void LateUpdate() override;

    NpcInfo* GetNpcInfo(int32_t npcId) const;
    bool ExistNpc(int32_t npcId) const { return _npcId2InfoMap.count(npcId) != 0; }
    const std::vector<std::unique_ptr<NpcInfo>>& GetAllNpc() const { return _npcSlots; }
    tsl::ordered_map<int32_t, NpcInfo*> GetAtHomeNpc() const;
    int32_t SlotCount() const { return static_cast<int32_t>(_npcSlots.size()); }

    // The world's character table is known (the cut-scenes collect nothing without one).
    bool HasNpcTable() const { return _setup.npcTable != nullptr; }
    // What each character's controller asks of the world, as the manager filled it.
    const NpcWorldServices& Services() const { return _services; }
    // Makes the controller of each character the manager creates; a plain one when unset.
    std::function<std::unique_ptr<NpcController>(const NpcWorldServices&)> makeController;
    // A character's animation groups; null when it has none.
    storyworld::NpcAnimGroup* NpcAnimationTable(int32_t npcId) const {
        return _services.animGroupOf ? _services.animGroupOf(npcId) : nullptr;
    }

    NpcCollectResult CollectRequestNpcLocation(int32_t npcId, std::vector<std::string>& names);
    NpcCollectResult CollectRequestNpcAnimGroupLocation(int32_t npcId, int32_t groupId, std::vector<std::string>& names);
    NpcCollectResult CollectRequestNpcAnimationLocation(int32_t npcId, int32_t animationId, std::vector<std::string>& names);
    NpcCollectResult CollectRequestNpcHandObjLocation(int32_t npcId, int32_t handObjId, std::vector<std::string>& names);
    void ClearRequestLoadNpcId() { _requestLoadNpcId.clear(); }

    // Takes a character object made elsewhere into the character's slot; false when the slot is taken or unknown.
    bool AdoptNpc(int32_t npcId, engine::GameObject* go, float x, float y, float rotation);
    bool SetupNpcCache(int32_t npcId, AssetBundleMgr::AssetRequestPack* pack, float x, float y, float rotation);
    bool SetupNpcAnimGroupCache(int32_t npcId, int32_t groupId, AssetBundleMgr::AssetRequestPack* pack);
    Framework::Tasks::Task<bool> SetupNpcAsync(int32_t npcId, float x, float y, float rotation);
    Framework::Tasks::Task<bool> SetupNpcAnimGroupAsync(int32_t npcId, int32_t groupId);

    void AddNpc(int32_t npcId, float x, float y, int32_t state, std::function<void()> complete);
    void EnsureNpcAsync(int32_t npcId, int32_t state, std::function<void()> complete);
    // Queues a batch; batches run one at a time from Update.
    void QueueRequests(RequestList list, std::function<void()> complete);
    Framework::Tasks::Task<void> RequestAddNpcAsync(RequestList list, std::function<void()> complete);
    bool BatchInFlight() const { return _requestSuccessStates.has_value(); }
    size_t QueuedBatches() const { return _npcCreateQueue.size(); }

    void ReleaseAllNpcUnusedAnimClip();
    void ClearNpcHand();
    void ResetAllNpcState();
    void RemoveAllNpc();

    // Depth order of overlapping characters in view, at most every 0.1 s.
    void sortNPCAndNPC();
    // Heights this close count as one row, ordered by x.
    static constexpr float kRowTolerance = 0.0001f;
    // -1 when a comes first, 1 when b does.
    static int PosInverseComparer(const NpcInfo* a, const NpcInfo* b);
    static int PosInverseComparer(const engine::Vector3& a, const engine::Vector3& b);
    static engine::Bounds GetBounds(engine::Transform* transform, engine::BoxCollider* box,
                                    const std::vector<engine::Renderer*>& renderers, engine::Renderer* excluded);
    engine::Camera* cCamera();
    bool IsInCameraViewRange(float x, float y, float z, float radius, float height);
    float cameraHeight = 0;
    float cameraWidth = 0;

    // Group operations; each tells the behaviour logic whether it may drive the characters.
    void DisappearAllNpc(double fade) override;
    void AppearAllNpc(double fade) override;
    void EnableNpcAppear(bool enable) { _enableAppear = enable; }
    // Render layers only; the characters keep acting.
    void ChangeAllNpc(int layer);
    void HideAllNpcFast() override;
    void ShowAllNpcFast() override;
    void ShowAllNPCButHide(const std::set<int32_t>& ids, double fade) override;
    // Tap-turn and tap-walk of the current manager's characters.
    static void ActiveNpcClick();
    static void UnactiveNpcClick();
    static void OnClickNpc(Core::Event::GameEvent& e);
    static void OnClickNpcMove(Core::Event::GameEvent& e);
    static int32_t CurClickNpcId() { return _curClickNpcId; }
    void StopAllNpc() override;
    void StopAllNpcs(const std::vector<int32_t>& ids) override;
    // Ids outside 1 to the slot count are skipped.
    void StopNpcImm(const std::vector<int32_t>& ids);

    // Task placement.
    NpcPlacementHooks placement;
    static constexpr int32_t kFirstTaskOfWorld1 = 10101001;
    static constexpr int32_t kFirstTaskOfWorld3 = 10301001;
    static constexpr int32_t FirstTaskOf(int32_t worldId) { return worldId * 100000 + 10001001; }
    // Where a character of a skipped cut-scene's record starts when it is not loaded,
    // and the protagonist of a task without a place for it.
    static constexpr engine::Vector2 kSkippedStartPos{-18.05f, -11.39f};
    void SetupNpc4Task(int32_t taskId, bool skipped, std::function<void()> complete, bool preTimeline = false);
    // The world's form of the call.
    void SetupNpc4Task(int32_t taskId, bool skip, bool preCutScene, std::function<void()> done) override {
        SetupNpc4Task(taskId, skip, std::move(done), preCutScene);
    }
    void SetupNpc4TaskInternal(std::pair<int32_t, int32_t> range, int32_t taskId, bool skipped, std::function<void()> complete);
    void CalTask(int32_t worldId);
    void SwitchWorld(int32_t worldId, std::function<void()> complete) override;
    engine::Vector3 GetWorldMerinNpcPos(int32_t worldId, int32_t taskId) override;
    // GetWorldMerinNpcPos for the task archive's last completed task (the cached task when none).
    engine::Vector3 GetCurrentTaskPos(int32_t worldId) override;
    int32_t CacheTaskId() const { return _cacheTaskId; }
    void AddCacheTimelineNpcPosition(int32_t npcId, float x, float y) { cacheTimelineNpcPosition.emplace(npcId, engine::Vector2{x, y}); }
    void AddCacheTimelineNpcRotation(int32_t npcId, float r) { cacheTimelineNpcRotation.emplace(npcId, r); }
    bool TryGetCacheTimelineNpcPosition(int32_t npcId, engine::Vector2& out);
    bool TryGetCacheTimelineNpcRotation(int32_t npcId, float& out);
    void ClearCacheTimelineNpcPosition() {
        cacheTimelineNpcPosition.clear();
        cacheTimelineNpcRotation.clear();
    }
    void ForceNpcStay(int32_t npcId, bool stay);
    bool IsNpcForceStay(int32_t npcId) const { return _forceStayMap.count(npcId) != 0; }
    void ForceNpcEnd() { _forceStayMap.clear(); }
    // Only a task's character goes without force.
    void RemoveNpc(int32_t npcId, bool force);
    std::vector<NpcInfo*> GetCurrentNpcSlots() const;
    void SetBackNpcSlots(const std::vector<NpcInfo*>& earlier);
    std::vector<bool> GetCurrentNpcState() const override;
    void SetBackNpcState(const std::vector<bool>& earlier) override;

    float MerinPosX() const { return _merinPos.x; }
    float MerinPosY() const { return _merinPos.y; }
    tsl::ordered_map<int32_t, engine::Vector2> cacheTimelineNpcPosition;
    tsl::ordered_map<int32_t, float> cacheTimelineNpcRotation;

    // Called with each controller made or dropped (the cut-scene world follows them).
    std::function<void(story::NpcController*, bool added)> onNpcChanged;
    // The clock restarts the sort's interval.
    void SetClock(Clock clock) {
        _clock = std::move(clock);
        _lastTick = Now();
    }

    static constexpr int64_t kSortIntervalTicks = 1000000;
    static constexpr float kViewRadius = 0.25f;
    static constexpr float kViewHeight = 1.48f;
    static constexpr double kFadeInSeconds = 0.5;
    static constexpr float kDefaultBalloonHeight = 1.5f;

private:
    struct ViewTest;
    ViewTest PrepareViewTest();
    struct CreateEvent {
        RequestList list;
        std::function<void()> complete;
    };
    using Flags = std::array<bool, 4>;

    // The slot of a character of the table, or -1 (logged) for an id the table does not hold.
    int32_t SlotOf(int32_t npcId, const char* where) const;
    bool SetupNpcCacheImpl(int32_t npcId, AssetBundleMgr::AssetRequestPack* pack, float x, float y, float rotation);
    void AddCreatedNpc(int32_t npcId, int32_t slot, engine::GameObject* go, engine::AssetRequestPtr request, float x, float y,
                       float rotation);
    void SetupNpcAnimGroupCacheImpl(int32_t slot, int32_t groupId, AssetBundleMgr::AssetRequestPack* pack);
    void SetupNpcAnimCacheImpl(int32_t slot, int32_t animationId, AssetBundleMgr::AssetRequestPack* pack);
    void ApplyRequest(const NpcRequestInfo& request, const Flags& flags, AssetBundleMgr::AssetRequestPack* pack);
    void CheckCreate();
    void CheckAlphaShow();
    void StopNpcImmOne(NpcInfo* info);
    void RemoveNotInTask(int32_t state, int32_t slot, bool skipped);
    bool AreaReady(int32_t taskId, std::pair<int32_t, int32_t> range, int32_t firstTask, bool log);
    const storyworld::TaskNpcRecord* NpcRecordsOf(int32_t worldId, int32_t taskId, size_t& count) const;
    void DropSlot(int32_t slot);
    void DropNpc(int32_t npcId);
    int64_t Now() const;

    storyworld::NpcWorldSetup _setup;
    NpcWorldServices _services;
    std::vector<std::unique_ptr<NpcInfo>> _npcSlots;
    std::vector<NpcInfo*> _npcSortList;
    std::deque<NpcInfo*> _alphaShowNpcList;
    std::unordered_map<int32_t, int32_t> _npcId2InfoMap;
    std::set<int32_t> _requestLoadNpcId;
    std::optional<std::vector<Flags>> _requestSuccessStates;
    std::deque<CreateEvent> _npcCreateQueue;
    bool _enableAppear = true;
    int64_t _lastTick = 0;
    engine::Camera* _camera = nullptr;
    engine::Vector2 _merinPos{};
    int32_t _cacheTaskId = -1;
    std::pair<int32_t, int32_t> _cacheNpcIndexRange{-1, -1};
    tsl::ordered_map<int32_t, int32_t> _forceStayMap;
    Clock _clock;
    // Character and animation group pairs whose group was put into a load list.
    std::set<std::pair<int32_t, int32_t>> _requestedGroups;
    std::vector<Framework::Tasks::Task<void>> _batches;
    struct SortKey {
        NpcInfo* info = nullptr;
        uint32_t slot = 0;
        engine::Vector3 pos{};
    };
    std::vector<SortKey> _sortKeys;
    void StableSortKeys();
    // The sort's boxes kept axis by axis (min x, max x, min y, max y, min z,
    // max z), with kSortLanes boxes of padding that overlap nothing, so a
    // front box is tested against the boxes behind it kSortLanes at a time.
    static constexpr size_t kSortLanes = 4;
    std::vector<float> _sortBoxAxes[6];
    // The stable sort's merge room, kept so that a sort allocates nothing.
    std::vector<SortKey> _sortScratch;
    // The last sort's order, as each slot's rank in it and the slots by rank:
    // where the next sort starts.
    std::vector<int32_t> _sortRankOfSlot;
    std::vector<uint32_t> _sortLastSlots;
    size_t _sortLastCount = 0;
    std::vector<int> _sortLayerValues;
    // Per place in the sort, the least min y of the boxes from there on.
    std::vector<float> _sortMinYFrom;
    std::vector<int32_t> _pendingRemove;
    std::shared_ptr<NpcTimelineWorld> _timelineWorld;
    // Expires with the manager: a pack that completes later touches nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    static inline NpcControllerManager* current_ = nullptr;
    static inline int32_t _curClickNpcId = -1;
    static inline uint32_t _onOnMoveHandle = 0;
};

}  // namespace story
