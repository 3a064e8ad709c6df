#pragma once
// What the items know of the item groups: the base every group derives from,
// the kinds, the operations of the group kinds that items call, and the
// running level's group registry. The groups themselves and their manager
// live above the board; the manager installs itself as GameLogic::itemGroups.

#include <cstdint>
#include <vector>

#include "match3/core/data_buff_streams_manager.h"
#include "match3/core/row_col.h"
#include "match3/level/level_data.h"

class itemData;

namespace Core {

class CandyCaneItem;
class GameItem;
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

// A set of items (or items and cells) that act together.
class ItemGroup {
public:
    virtual ~ItemGroup() = default;

    // Position of the group in the list of its kind.
    int32_t indexID = 0;
    // The level record the group was built from, for the kinds that keep it.
    const itemData* pathData = nullptr;
    StableExeState m_StableExeState = StableExeState::ESESNull;

    virtual void AddItemToGroup(Item*) {}
    virtual StableExeState CurExecuteState() { return m_StableExeState; }
    // An item tells its group of a change; itemState is ESESNull or ESESExeEnd.
    virtual void ItemNoticeGroup(Item*, StableExeState) {}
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
    // Between moves the waves come back; the water cells counted.
    virtual void refreshAllWaterWave() {}
    virtual int32_t GetWaterNum() { return 0; }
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
    virtual const std::vector<RowCol>* GetPathData() const = 0;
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

}  // namespace Core
