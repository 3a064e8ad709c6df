#pragma once
// The items of one cell, at most one per kind, kept sorted from the top layer
// down, with the cell's one game item.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "match3/core/item_type.h"
#include "match3/board/hit_manager.h"
#include "match3/core/row_col.h"

namespace Core {

class Item;
class GameItem;

class ItemsManager {
public:
    ItemsManager(int32_t row, int32_t col) : row(row), col(col) {}

    const int32_t row;
    const int32_t col;

    void addItem(Item* item);
    void removeItem(Item* item, bool isDestructionProtection);
    static void SwapItem(ItemsManager* a, ItemsManager* b);
    void addInStackItem(Item* item);
    void removeInStackItem(Item* item);
    void onHit(int32_t hitGuid, const HitInfo* hitInfo, HitProperty hitProperty);

    Item* getTopItem() const { return itemsSortList_.empty() ? nullptr : itemsSortList_.front(); }
    Item* getTopItemHasHitData() const;
    bool isItemOnTop(const Item* item) const;
    bool isItemOnTopHasHitData(const Item* item) const;
    Item* getNextItem(ItemType itemType) const;
    Item* getNextItemHasHitData(ItemType itemType) const;
    GameItem* getGameItem() const { return selfGameItem_; }
    Item* getItem(ItemType itemType) const {
        // The map is asked for most (every cell, many times a frame): it is kept aside.
        return itemType == ItemType::NormalMap ? mapItem_ : getItemOfKind(itemType);
    }
    Item* getMapItem() const { return mapItem_; }
    bool containType(ItemType itemType) const { return getItem(itemType) != nullptr; }
    Item* getItemByFunc(const std::function<bool(Item*)>& predicate) const;

    const std::vector<Item*>& getAllItemList() const { return itemsSortList_; }
    void getAllItemList(std::vector<Item*>& outList) const;
    void getAllItemList(const std::function<void(ItemType, Item*)>& action) const;
    void getAllItemList(const std::function<bool(ItemType, Item*)>& func) const;

    bool containDontDestroyItem() const;
    bool containUnderItemSingle() const;
    std::vector<int32_t> getMapHashCodes() const;
    RowCol getRowCol() const { return RowCol(row, col); }
    void runSelectAction() {}

    void initItemsData();
    void initItemsView();
    void allItemsInitViewAfter();
    void createItemsView();

    // Whether the hit tables hold an entry for the item's kind and stage.
    static bool HasHitData(const Item* item);

private:
    void OnItemIn(Item* item);
    int32_t OnItemOut(Item* item);
    bool isAnchoredHere(const Item* item) const;
    Item* getItemOfKind(ItemType itemType) const;

    std::vector<Item*> itemsSortList_;
    std::vector<ItemType> sortTypes_;  // itemsSortList_'s kinds, index for index
    // The registry holds its items, as the board does while they are in play.
    std::vector<std::shared_ptr<Item>> owners_;
    GameItem* selfGameItem_ = nullptr;
    // The entry of the list whose kind is the map (at most one), or null.
    Item* mapItem_ = nullptr;
};

}  // namespace Core
