#pragma once
// What the items know of the item groups: the base every group derives from,
// the kinds, the operations of the group kinds that items call, and the
// running level's group registry. The groups themselves and their manager
// live above the board; the manager installs itself as GameLogic::itemGroups.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "match3/core/color_type.h"

#include "match3/core/data_buff_streams_manager.h"
#include "match3/core/dir_utility.h"
#include "match3/core/hit_property.h"
#include "match3/core/row_col.h"
#include "match3/level/level_data.h"

class itemData;

namespace Core {

class BookCaseItem;
class CandyCaneItem;
class CatItem;
class DogBallItem;
class DogItem;
class MagnetItem;
class CupBoardItem;
class GameItem;
class RoseConveyorItem;
class IFlyHitItem;
class Item;

enum class EItemGroup : int32_t {
    EIGConvey = 1,
    EIGReel = 2,
    EIGButtons = 3,
    EICat = 4,
    EIStreetLamp = 5,
    EIGMailer = 6,
    EIGCurtain = 7,
    EIGJam = 8,
    WaterMap = 9,
    EIGCropper = 10,
    EIStreetLampNew = 11,
    EIGCupBoard = 12,
    EIGMagnet = 13,
    EIPicnicBlanketMap = 14,
    EIGDog = 15,
    EIGIronNetworkMap = 16,
    EIGHardBlanket = 17,
    EIGPlaneFlyItemGroup = 18,
    EIGButterflyItemGroup = 19,
    EIField = 20,
    EIBookCase = 21,
    EIGFireworkRocketItemGroup = 22,
    EIIceCrusher = 23,
    EIGRoseConveyor = 24,
    EIGCandyCane = 25,
    EIColorPalette = 26,
    EIGMachineToolGroup = 27,
    EIGMatGroup = 28,
    EIGLampGroup = 29,
    EIGGlassCoverGroup = 30,
    EIGRainbowTubeGroup = 31,
    EIGPotStandGroup = 32,
    EIGPowerLinkGroup = 33,
};

// What a group's Init receives: one level record, every record of the item
// type (curtains), the cupboard records or one ice-crusher record; all empty
// for the groups made without a record.
struct ItemGroupInitData {
    const itemData* record = nullptr;
    const LevelData::ItemDataList* records = nullptr;
    const ArenaVector<LevelData::BasePathItemData>* cupBoards = nullptr;
    const LevelData::IceCrusherItemData* iceCrusher = nullptr;
    bool empty() const { return record == nullptr && records == nullptr && cupBoards == nullptr && iceCrusher == nullptr; }
};

// A set of items (or items and cells) that act together. The group manager
// owns the groups of the running level; a group refers to its items.
class ItemGroup {
public:
    virtual ~ItemGroup() = default;

    // Position of the group in the list of its kind.
    int32_t indexID = 0;
    int32_t GetIndexID() const { return indexID; }
    // The level record the group was built from, for the kinds that keep it.
    const itemData* pathData = nullptr;
    const itemData* ItemData() const { return pathData; }
    // Not filled by the manager: the kind is known from the manager's map.
    EItemGroup m_GroupEnum = static_cast<EItemGroup>(0);
    StableExeState m_StableExeState = StableExeState::ESESNull;

    virtual void Init(const ItemGroupInitData& data) { (void)data; }
    virtual void initPathItems(std::span<const RowCol> cells) { (void)cells; }
    // The kind itself calls this once it has finished.
    virtual void OnDead() {}
    virtual void OnPreSuccessStateHit() {}
    virtual void AddItemToGroup(Item*) {}
    virtual StableExeState CurExecuteState() { return m_StableExeState; }
    // An item tells its group of a change; itemState is ESESNull or ESESExeEnd.
    virtual void ItemNoticeGroup(Item*, StableExeState) {}
    // End of the level (at the next level's set-up).
    virtual void OnDestroy() {}
    virtual bool CanToolTrigger() { return true; }
    virtual bool IsCompleteAndWaitDead() { return false; }
    bool ExecuteEnd() const { return m_StableExeState == StableExeState::ESESExeEnd; }
};

// The flyer groups (butterflies, firework rockets): aim, fly and land a flyer.
class IFlyItemGroup : public ItemGroup {
public:
    virtual void AddFlyItem(IFlyHitItem* flyer) = 0;
};

class IWaterItemGroup : public ItemGroup {
public:
    virtual void HideOneWaterWave(int32_t row, int32_t col) = 0;
    // A water that became wet joins the wet and the no-wave lists, then every
    // wet water refreshes and hits its lilies.
    virtual void AddItemToViewGroup(Item*) {}
    virtual void AddItemToNoWaveViewGroup(Item*) {}
    virtual void refreshAllWaterItems() {}
    // Between moves the waves come back; the water cells counted.
    virtual void refreshAllWaterWave() {}
    virtual int32_t GetWaterNum() const { return 0; }
};

class IJamItemGroup : public ItemGroup {
public:
    virtual void refreshAroundItems(int32_t row, int32_t col) = 0;
};

class ILampItemGroup : public ItemGroup {
public:
    // The lamp group of a cell and its record; null when the cell has none.
    virtual const LevelData::LampItemData* getLampGroupData(RowCol position, int32_t& groupIndex) = 0;
    // One more lamp of the cell's group is lit; all lit takes the group off the board.
    virtual void checkShouldDestroyWholeGroup(RowCol position) = 0;
};

class IPotStandItemGroup : public ItemGroup {
public:
    virtual const std::vector<RowCol>& path() const = 0;
    // Every stand filled takes the group off the board.
    virtual void CheckShouldDestroyWholeGroup() = 0;
};

// A candy cane: its parts in path order, the live ones and those that can no longer be hit.
class ICandyCaneItemGroup : public ItemGroup {
public:
    virtual bool canHitItem(CandyCaneItem* part) = 0;
    // The parts of the live list from the one at the position to the end become unhittable.
    virtual void addCantHitItem(RowCol position) = 0;
    // The part after this one in the live list goes a fuse step later.
    virtual void noticeGroupExplode(CandyCaneItem* part) = 0;
    virtual void removeItem(CandyCaneItem* part) = 0;
    virtual const std::vector<CandyCaneItem*>& liveList() const = 0;
    virtual const ArenaVector<RowCol>* GetPathData() const = 0;
};

// A cropper group as the group manager asks it: whether one of its croppers
// still collects pieces of the colour.
class ICropperItemGroup : public ItemGroup {
public:
    virtual bool isCollectingColor(ColorType color) = 0;
};

// A book case: its parts in path order and the parts still at level 1 or more.
class IBookCaseItemGroup : public ItemGroup {
public:
    // Drops the part from the live list when its level is 0.
    virtual void onBookCaseHit(BookCaseItem* part) = 0;
    virtual const std::vector<BookCaseItem*>& fullList() const = 0;
    virtual const std::vector<BookCaseItem*>& liveList() const = 0;
};

// Every cupboard of the level, by its 1-based number.
class ICupBoardItemGroup : public ItemGroup {
public:
    // Drops the part from the alive list of its cupboard.
    virtual void OnCupBoardItemHit(int32_t groupIndex, CupBoardItem* part) = 0;
    // Every part of the cupboard, or null when there is no such cupboard.
    virtual const std::vector<CupBoardItem*>* getGroupItems(int32_t groupIndex) const = 0;
    // The parts of the cupboard not yet spent, or null.
    virtual const std::vector<CupBoardItem*>* getAliveItems(int32_t groupIndex) const = 0;
};

// A rose conveyor: its parts, the live ones, and the rose back and quad items under them.
class IRoseConveyorItemGroup : public ItemGroup {
public:
    virtual void RemoveDestroyedConveyorItem(RoseConveyorItem* part) = 0;
    virtual const std::vector<RoseConveyorItem*>& fullList() const = 0;
    virtual const std::vector<RoseConveyorItem*>& liveList() const = 0;
    virtual const std::vector<Item*>& roseBackItems() const = 0;
    virtual const std::vector<Item*>& roseQuadItems() const = 0;
    // An OnShake pulse on every part and rose back item.
    virtual void onRoseConveyorHit() = 0;
};

// A cat walking its line toward its ball, one cell per counted hit.
class ICatItemGroup : public ItemGroup {
public:
    // One more hit waiting; the cat's level is refreshed and the line ahead shown growing.
    virtual void OnHit(HitProperty hitProperty) = 0;
    // Path length - current path index - 1 + the hits counted since the cat last walked.
    virtual int32_t GetRemainCanHitCount() const = 0;
    virtual CatItem* cat() const = 0;
    virtual const std::vector<RowCol>& GetPath() const = 0;
};

// A dog walking its line toward its ball, one cell per collected treat.
class IDogItemGroup : public ItemGroup {
public:
    virtual Dir GetDogDir() const = 0;
    virtual Dir GetDogEndDir() const = 0;
    virtual bool CanHit() const = 0;
    virtual void AddHit() = 0;
    virtual bool isEnd() const = 0;
    virtual DogItem* dog() const = 0;
    virtual DogBallItem* ball() const = 0;
    // The dog line cells still ahead of the dog.
    virtual const std::vector<RowCol>& remainingLine() const = 0;
};

// Two magnets pulling toward each other along their line.
class IMagnetGroup : public ItemGroup {
public:
    // The side gains one pull step (the whole line for a cat's hit); both levels are refreshed.
    virtual void onHit(bool isLeft, HitProperty hitProperty) = 0;
    // The whole path, magnets' cells included.
    virtual const std::vector<RowCol>& GetPath() const = 0;
};

// A reel's path, head first, released from its far end as the reel is hit.
class IReelItemGroup : public ItemGroup {
public:
    virtual const std::vector<RowCol>& GetPaths() const = 0;
    // Frees the path from its end down to index level; the freed cells, last path cell first.
    virtual std::vector<RowCol> releasePath(Item* reel, int32_t level) = 0;
};

// The running level's groups, as the items ask for them.
class IItemGroups {
public:
    virtual ~IItemGroups() = default;
    // The index-th group of the kind, or null.
    virtual ItemGroup* GetCurDicItemGroup(EItemGroup kind, int32_t index) = 0;
    // Every group of the kind, or null when the level has none.
    virtual const std::vector<ItemGroup*>* GetItemGroupByGroupType(EItemGroup kind) = 0;
    // A plain piece that will fly to a cropper of its colour still collecting.
    virtual bool isCropperCollectItem(GameItem* item) = 0;
    // The kind's first group, made, initialised and queued when the level has
    // none yet (the jam and picnic blanket groups made during play).
    virtual ItemGroup* EnsureItemGroup(EItemGroup kind) = 0;
};

class GameCell;

// The plane group's 3 x 3 aiming, as the furnace's rockets use it.
class IPlaneFlyItemGroup : public ItemGroup {
public:
    // Brings the cell scores up to date.
    virtual void TickIncomes() = 0;
    // The centre of the best-scoring 3 x 3 area that is not one of forbid; null when there is none.
    virtual GameCell* AimCouple3x3(const IFlyHitItem* flyer, int64_t& income, const std::vector<RowCol>* forbid) = 0;
    // Marks (or unmarks) the 3 x 3 around the flyer's target as about to be hit; cells keeps the marked ones.
    virtual void PossiblyHitChange3x3(IFlyHitItem* flyer, std::vector<GameCell*>* cells, bool isAdd) = 0;
    // Strikes the 3 x 3 around the flyer's target under one hit guid, unmarking it first.
    virtual void StrikeArea3x3(IFlyHitItem* flyer, std::vector<GameCell*>* cells) = 0;
    // Forgets the multi-cell items counted by this launch.
    virtual void ClearLaunchCounts() = 0;
};

}  // namespace Core
