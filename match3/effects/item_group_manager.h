#pragma once
// The item groups of the running level: built once after the board has been
// filled from the level record, kept by kind in building order, handed to the
// items and the stable-phase queue, and ended at the next level's set-up.
// One manager for the whole process (logic thread only, no locks).
//
// Group classes join through RegisterGroupClass (item_group_kinds.cpp lists
// the built-in ones); a kind without a class makes no group.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <span>
#include <vector>

#include "match3/core/insertion_ordered_map.h"
#include "match3/core/row_col.h"
#include "match3/items/item_group.h"

class LevelData;

namespace Core {

class GameItem;
class GameLogic;

// The button and power-link kinds take the merged path grid before their Init.
class IButtonsItemGroup {
public:
    virtual ~IButtonsItemGroup() = default;
    virtual void setBombWallNum(int32_t value, int32_t row, int32_t col) = 0;
};
class IPowerLinkItemGroup {
public:
    virtual ~IPowerLinkItemGroup() = default;
    virtual void setPowerLinkNum(int32_t value, int32_t row, int32_t col) = 0;
};

class ItemGroupManager : public IItemGroups {
public:
    static constexpr int32_t GridRows = 9;
    static constexpr int32_t GridCols = 12;
    using PathGrid = std::array<std::array<int32_t, GridCols>, GridRows>;
    using GroupFactory = std::function<std::unique_ptr<ItemGroup>()>;

    static ItemGroupManager& GetInstance();

    // The class made for a kind; a later registration replaces an earlier one.
    static void RegisterGroupClass(EItemGroup kind, GroupFactory factory);
    static bool HasGroupClass(EItemGroup kind);
    // The enumerator name of a kind ("EIGConvey"), for the log.
    static std::string_view KindName(EItemGroup kind);

    // Builds the level's groups from its record (the board is filled already).
    void init(GameLogic* logic);
    void init(const LevelData* record);
    // Ends every group (kinds in map order, each list in creation order) and
    // drops the map; nothing when there is none.
    void OnDestroy();

    // The groups of one item type's records: one per record, or one for all of
    // them (Globalsole); each Init'd and queued when it acts between moves.
    void AddGroup(int32_t itemType, EItemGroup groupType, bool Globalsole);
    void AddButtonGroup(int32_t itemType, EItemGroup groupType);
    void AddPowerLinkGroup(int32_t itemType, EItemGroup groupType);

    // Every cell on a path holds the union of the bits of the paths connected
    // to it through shared cells; a cell outside the 9 x 12 grid is a level
    // data error, logged and left out.
    static PathGrid mergeGroup(const std::vector<std::span<const RowCol>>& paths, bool* outOfGrid = nullptr);
    static void changePathValue(const std::vector<std::span<const RowCol>>& pathByBit, int32_t key1, int32_t key2,
                                int32_t targetValue, const std::vector<int32_t>& bits, PathGrid& grid);

    // A new group of the kind appended to its list (indexID = its position);
    // null, with the error logged, for a kind without a class.
    ItemGroup* CreateItemGroup(EItemGroup groupType);
    // A new group of the kind's class, not listed; null for a kind without one.
    std::unique_ptr<ItemGroup> GetItemGroup(EItemGroup groupType);

    ItemGroup* GetCurDicItemGroup(EItemGroup kind, int32_t index) override;
    const std::vector<ItemGroup*>* GetItemGroupByGroupType(EItemGroup kind) override;
    bool isCropperCollectItem(GameItem* item) override;
    // Whether a curtain still wants the item: the first curtain, in group and
    // curtain order, whose goal answers decides; a special piece meeting a
    // special-piece goal it is not decides too (false). Nothing in the core asks.
    bool isCurtainCollectItem(GameItem* item);
    ItemGroup* EnsureItemGroup(EItemGroup kind) override;

    // The first group of every kind, by indexID, gets OnPreSuccessStateHit.
    void OnPreSuccessOnHit();

    // Whether the groups of a level are built (between levels they are not).
    bool hasGroups() const { return m_dic.has_value(); }

private:
    ItemGroupManager() = default;
    void addPathMergeGroups(int32_t itemType, EItemGroup groupType, bool buttons);
    void initAndQueue(ItemGroup* group, const ItemGroupInitData& data);

    std::optional<InsertionOrderedMap<int32_t, std::vector<ItemGroup*>>> m_dic;
    std::vector<std::unique_ptr<ItemGroup>> owned_;
    std::vector<ItemGroup*> _itemGroups;
    const LevelData* record_ = nullptr;
};

// The built-in group classes (item_group_kinds.cpp); run once by GetInstance.
void RegisterItemGroupKinds();

}  // namespace Core
