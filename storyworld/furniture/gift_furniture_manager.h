/*
 * Answers, in memory, whether a gift or a furniture id has been acquired, and drives the show and
 * previews built on that answer. GiftFurnitureManager is the centre: it owns a
 * GiftFurnitureDataOperator, which holds the set of acquired ids on top of a shared integer store,
 * and it keeps maps that lead from gift and furniture ids to positions in its tables and state
 * vectors. Initialize supplies the tables, so it has to come before lookups that need rows. The
 * world the gifts act on is reached through one static GiftWorldContext, which is shared state
 * outside any instance.
 */
#pragma once
// Gift furniture: which gifts ("Gift/GiftFurniture.bin") the player has
// acquired, kept in one integer data file; the state of every gift furniture
// id and every upgrade group ("Gift/FurnitureUpgrade.bin") derived from them
// in memory; acquired gifts applied to the style choices of the current world.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/vector.h"
#include "runtime/core/singleton_instance_base.h"
#include "runtime/core/task.h"
#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "storyworld/furniture/furniture_slot_mutex.h"
#include "tables/gift_furniture_table_generated.h"
#include "tables/table_open.h"

namespace storage {
class IntArray2DataManager;
}
namespace storyworld {

class IWorldNpcManager;

class BaseCameraController;

struct Int2State {
    // Both parts start at -1, which is also what the Lua test reads for a furniture id that no
    // gift lists. That differs from the 0, 0 the Lua side returns when there is no manager at all.
    int32_t x = -1, y = -1;
    bool operator==(const Int2State&) const = default;
};

class GiftFurnitureDataOperator {
public:
    static constexpr const char* LocalPath = "/furniture/gift_furniture.bin";
    static constexpr int32_t TypeId = 11;

    explicit GiftFurnitureDataOperator(storage::IntArray2DataManager& data);
    virtual ~GiftFurnitureDataOperator() = default;
    // Drops only the in-memory map; after this IsAcquired answers false for every id until the map
    // is set again.
    virtual void Dispose() { _acquiredIdMap.reset(); }

    void Init(int32_t totalCount, bool needSaveData);
    bool Record(int32_t value);
    // Only the key counts, not the mapped value. An unset map reads as "not acquired" rather than
    // failing, so the answer means little before the map is filled.
    bool IsAcquired(int32_t id) const { return _acquiredIdMap && _acquiredIdMap->count(id) > 0; }
    // Empties the stored list and marks the file for saving.
    void ClearData();
    int32_t DataHandleIndex = -1;

private:
    // Held by reference, so the store has to outlive every use of this operator; the manager keeps
    // a shared_ptr to a store of this type.
    storage::IntArray2DataManager& _intArray2DataManager;
    std::optional<std::map<int32_t, int32_t>> _acquiredIdMap;
};

// The story world the gifts apply to; the world sets it at each load.
struct GiftWorldContext {
    // These pointers are borrowed and null until a world fills them in. They must be replaced or
    // cleared before the objects they point to are destroyed.
    IFurnitureWorld* world = nullptr;
    FurnitureSelectedDataManager* selection = nullptr;
    FurnitureSlotMutexExtend* slotMutex = nullptr;
    const SoloFurnitureDLCExtend* solo = nullptr;
    // The camera controller of the world's behaviour object.
    BaseCameraController* camera = nullptr;
    storyworld::IWorldNpcManager* npcs = nullptr;
    // Makes every character appear (the world's behaviour object).
    std::function<void()> showAllNpc = nullptr;
};

class GiftFurnitureTimelineController;
class GiftFurnitureDisplayAssetController;

// The running group preview's settings.
struct PreviewGroupData {
    int32_t Version = 0;
    engine::Vector2 PreviewCameraPos;
    float PreviewCameraSize = 0;
    int32_t ThreeInOneUnlockTipsId = 0;
};

// The style a slot had before a group preview, to put back.
struct FidCache {
    int32_t AreaId = 0;
    int32_t FnIndex = 0;
    // Furniture ids need 64 bits: one such as 10104100100200 is far above the 32-bit limit of
    // 2147483647. Gift ids and area ids stay 32-bit.
    int64_t Fid = 0;
};

class GiftFurnitureManager final : public Global::SingletonInstanceBase, public IGiftAcquisitions, public IFurnitureSelectionHooks {
public:
    static constexpr const char* GiftFurnitureTableName = "Gift/GiftFurniture.bin";
    static constexpr const char* GiftFurnitureUpgradeTableName = "Gift/FurnitureUpgrade.bin";

    // Does nothing, so fetching the singleton gives a manager without tables; the caller has to
    // follow up with Initialize.
    void Init() override {}
    void OnDestroy() override;
    bool IsInitialized() const override { return _isInitialized; }

    // The table manager defaults to the shared instance, and tests pass their own to supply small
    // tables.
    void Initialize(bool needSaveData, config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance());
    bool Acquired(int32_t giftId) override;
    bool IsAcquired(int32_t giftId) override;
    void ForceSelectFs4Gift(int32_t giftId) override;
    void EnsureAcquiredGiftFurnitureUnlock(int32_t worldId, FurnitureSelectedDataManager* selection, const IFurnitureWorld* sceneTable,
                                           bool logErr = false);
    static void RefreshSelected4FurnitureUpgrade(const FurnitureUpgradeState& state);

    // The result can go straight into GetGiftFurnitureTableData even for an unknown gift: the Lua
    // test does so for gift 99 and ends with an empty list.
    int32_t GetGetGiftFurnitureIndex(int32_t giftFurnitureId) const;
    // Returns a view into the table's buffer, not a copy, so the pointer is good only while that
    // table stays loaded. Callers have to allow for null.
    const Gift::GiftFurniture* GetGiftFurnitureTableData(int32_t giftFurnitureIndex) const;
    // Its parameter is a gift id, while GetGiftFurnitureTableData takes a row position. Both are
    // int32_t, so the compiler will not catch one passed for the other.
    static const Gift::GiftFurniture* GetGiftFurnitureTableDataByIndex(int32_t giftId);
    int32_t GetGiftFurnitureTableDataLength() const;
    Int2State GetGiftFurnitureState(int64_t fid) const;
    int32_t GetFurnitureUpgradeGroupIndex(int64_t fid) const;
    std::optional<FurnitureUpgradeState> GetFurnitureUpgradeStateByIndex(int32_t index) const;
    std::optional<FurnitureUpgradeState> GetFurnitureUpgradeState(int64_t fid) override;
    const std::vector<FurnitureUpgradeState>& GetFurnitureUpgradeStates() const;
    bool IsCanPreview(int32_t giftId) const;
    bool IsPreviewFurnitureTogether(int32_t giftId) const;
    void ForceUnlockFn4Gift(int32_t giftId, bool isMutexSlot);
    static void ForceUnlockFn(int64_t fid, bool isMutexSlot);
    static void ChangeFurnitureState(int64_t fid);
    std::vector<int32_t> GetNonTaskFurnitureList() const;

    // The receive show and the previews.
    Framework::Tasks::Task<bool> ReceiveShow(int32_t giftId, std::function<void()> onFinish);
    bool Preview(int32_t giftId, int32_t previewType);
    void PreviewOneFurnitureInGift(int32_t furnitureGiftId, int64_t fid, engine::Vector2 previewCameraPos, float previewCameraSize,
                                   int32_t previewType, std::function<void()> onFinish, int32_t curSelectIndex, bool open4ReceiveShow);
    void PreviewFurnitureGroupInGift(const Gift::GiftFurniture* row, engine::Vector2 previewCameraPos, float previewCameraSize,
                                     std::function<void()> onFinish);
    void RecoverPreview();
    Framework::Tasks::Task<bool> PlayGiftTimeline(std::optional<std::string> giftBuildTimeLineMsg, std::function<void()> onFinish);
    GiftFurnitureTimelineController& TimelineController();
    // May be null, unlike TimelineController, which returns a reference; check before use.
    GiftFurnitureDisplayAssetController* DisplayAssetController() { return _displayAssetController.get(); }

    // Frames the receive show waits for the view's real close after a
    // cancel before it goes on without it.
    static inline int32_t RealCloseWaitFrameLimit = 300;

    void ResetAllData(bool clearData);
    void ResetDataButArchive();
    void ClearData();
    void ClearAll();

    bool IsIdleState = true;
    // Written directly by the Lua function ThreeInOneViewRealClose, hence public.
    bool _isRealClose = false;
    // Static, so it survives the destruction of a manager: recreating the singleton does not by
    // itself reset these pointers.
    static inline GiftWorldContext currentWorld;

    GiftFurnitureManager();
    // Must be defined where both controller types are complete, because the unique_ptr members
    // here see only forward declarations and could not delete them.
    ~GiftFurnitureManager() override;

private:
    void RefreshGiftFurnitureState(const Gift::GiftFurniture& row, int32_t i, bool isAcquired, bool enablePreview);
    void OnAcquireFurnitureUpgradeStateChange(const FurnitureUpgradeState& state);
    // Every furniture id of the gift, then the current id of each upgrade group that has one.
    std::vector<int64_t> ShownFurniture(const Gift::GiftFurniture& row, bool skipListed) const;
    void OnFinishToChange(int32_t index, int32_t giftId);
    Framework::Tasks::Task<void> _WheelShowImpl(int32_t index, int32_t giftId);
    void EndWheelShow();
    bool CantPreviewThreeInOne(int64_t fid, const std::function<void()>& onFinish);
    static void ProcessPreviewFinish(const std::function<void()>& onFinish);
    void PreviewLoadFinish(int32_t version);
    void PreviewLoadFinishSub();
    void ClearPresentation();

    std::optional<std::vector<int64_t>> _wheelShowCache;
    std::function<void()> _wheelShowOnFinish;
    std::vector<std::string> _giftBuildTimeLineArray;
    // An optional vector has two empty forms, unset and set with no ids, so testing for a value
    // and testing the length are different questions.
    std::optional<std::vector<int64_t>> _previewFidCache;
    std::optional<std::vector<FidCache>> _prePreviewFidCache;
    PreviewGroupData _previewGroupData;
    std::function<void()> _previewGroupOnFinish;
    int _previewLoadListener = 0;
    IFurnitureWorld* _previewLoadWorld = nullptr;
    std::unique_ptr<GiftFurnitureTimelineController> _timelineController;
    std::unique_ptr<GiftFurnitureDisplayAssetController> _displayAssetController;
    // A weak_ptr to this token expires once the manager is gone, provided nobody keeps a strong
    // copy, which lets a late callback check before touching the manager.
    std::shared_ptr<int> _life = std::make_shared<int>(0);

    config::FlatbufferObjManager* _manager = nullptr;
    tables::KeptTable<Gift::GiftFurnitureTable> _giftFurnitureTable;
    tables::KeptTable<Gift::FurnitureUpgradeTable> _furnitureUpgradeTable;
    std::unique_ptr<GiftFurnitureDataOperator> _dataOperator;
    std::map<int32_t, int32_t> _giftFurnitureId2IndexMap;
    std::map<int32_t, int32_t> _furnitureUpgradeId2IndexMap;
    std::map<int64_t, int32_t> _furnitureId2UpgradeFurnitureGroupIndexMap;
    // The index maps refer to entries here by position, so reordering or erasing entries requires
    // rebuilding those maps.
    std::vector<FurnitureUpgradeState> _furnitureUpgradeLevelStates;
    std::map<int64_t, int32_t> _upgradeFurnitureId2LevelStateIndexMap;
    std::map<int64_t, int32_t> _furnitureId2GiftStateIndexMap;
    // Reached in two steps, from furniture id to position through _furnitureId2GiftStateIndexMap
    // and then to the state, so the map and this vector must be rebuilt together.
    std::vector<Int2State> _furnitureGiftStates;
    bool _isInitialized = false;
    std::function<void(const FurnitureUpgradeState&)> _onAcquireFurnitureUpgradeStateChange;
    std::shared_ptr<storage::IntArray2DataManager> _intArray2DataManager;
};

}  // namespace storyworld
