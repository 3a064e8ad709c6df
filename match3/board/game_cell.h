/*
 * Keeps all state of one square in a single object that the board logic reads and changes
 * directly. Questions about contents pass through to the registry in items, which holds pieces,
 * floors and covers alike. Prohibitions are counters that block while above zero, so several
 * effects can hold the same cell at once and release it in any order. The timed forms raise a
 * counter now and leave the release to a delay in the fall-and-match state.
 */
#pragma once
// One square of the board: its item registry, position and key, links to its
// neighbours and its four border slots, and the counted prohibitions with
// which effects forbid matching, falling, hitting, plane landings and selection.

#include <cstdint>
#include <functional>
#include <vector>

#include "match3/items/items_manager.h"
#include "match3/board/hit_manager.h"
#include "match3/core/match3_exception.h"
#include "match3/core/row_col.h"

namespace Core {

// Pointers are enough here, but code that calls the typed getItemByType needs the full classes for
// its dynamic_cast.
class BorderItem;
class GameBorderCell;
class GameItem;
class Item;
class TransmitMapItem;

class GameCell {
public:
    GameCell(int32_t row, int32_t col);
    // Neighbours and the board's grids refer to a cell by address, so a copy would be a second
    // square that none of them points to.
    GameCell(const GameCell&) = delete;
    GameCell& operator=(const GameCell&) = delete;

    // Row 3, column 7 gives 3 * 10000 + 7 = 30007. Keys stay distinct while columns lie in 0 to
    // 9999.
    static constexpr int32_t GetCellKey(int32_t row, int32_t col) { return row * 10000 + col; }

    ItemsManager items;
    int32_t forbidMatch = 0;
    int32_t forbidSplitCellCount = 0;
    int32_t forbidFall = 0;
    int32_t fourFlyPossiblyHit = 0;
    int32_t forbidFourFlyHit = 0;
    int32_t forbidHit = 0;
    const float x;
    const float y;
    const int32_t key;
    // Null where the board ends. The links lead up and sideways; there is none to the row below.
    GameCell* topCell = nullptr;
    GameCell* leftCell = nullptr;
    GameCell* rightCell = nullptr;
    GameCell* leftTopCell = nullptr;
    GameCell* rightTopCell = nullptr;
    // A slot is one object seen from both sides: the bottom slot of (0,1) is the top slot of
    // (1,1).
    GameBorderCell* topBorderCell = nullptr;
    GameBorderCell* bottomBorderCell = nullptr;
    GameBorderCell* leftBorderCell = nullptr;
    GameBorderCell* rightBorderCell = nullptr;
    // Raised when removeItem records the cell in the logic's list. Clearing that list leaves the
    // flag up, so the flag alone does not prove that the cell is still listed.
    bool isGameItemDestroy = false;
    const int32_t row;
    const int32_t col;
    bool isFiveItemSelected = false;
    bool isSplitCell = false;
    int32_t bombWallMarkId = -1;
    int32_t powerLinkMarkId = -1;
    int32_t candyCaneMarkId = -1;

    RowCol getRowCol() const { return RowCol(row, col); }
    bool isHidden() const { return m_isHidden; }
    // Also when unchanged: every item is told.
    void setIsHidden(bool value);
    // Change it through setIsHidden, since a direct write leaves the items untold.
    bool m_isHidden = false;

    // Items, forwarded to the registry.
    GameItem* item() const { return items.getGameItem(); }
    // Looks at the game item alone: a square with a floor or a producer but no piece counts as
    // empty.
    bool isEmpty() const { return item() == nullptr; }
    // The grid is a full rectangle; a square belongs to the playable board by having a map item.
    bool isUsed() const { return items.getMapItem() != nullptr; }
    Item* getItemByType(ItemType itemType) const { return items.getItem(itemType); }
    // The item of the type as a given class; another class is an invalid cast.
    template <class T>
    T* getItemByType(ItemType itemType) const {
        Item* it = items.getItem(itemType);
        if (it == nullptr) return nullptr;
        T* typed = dynamic_cast<T*>(it);
        if (typed == nullptr) throw Match3Exception("InvalidCastException: item of another class");
        return typed;
    }
    bool containItemType(ItemType itemType) const { return items.containType(itemType); }
    Item* getTopItem() const { return items.getTopItem(); }
    Item* getTopItemHasHitData() const { return items.getTopItemHasHitData(); }
    bool isItemOnTop(const Item* item) const { return items.isItemOnTop(item); }
    bool isItemOnTopHasHitData(const Item* item) const { return items.isItemOnTopHasHitData(item); }
    Item* getNextItem(ItemType itemType) const { return items.getNextItem(itemType); }
    Item* getNextItemHasHitData(ItemType itemType) const { return items.getNextItemHasHitData(itemType); }
    const ItemsManager::ItemList& getAllItemList() const { return items.getAllItemList(); }
    void getAllItemList(std::vector<Item*>& outList) const { items.getAllItemList(outList); }
    void getAllItemList(const std::function<void(ItemType, Item*)>& action) const { items.getAllItemList(action); }
    // A lambda returning bool also fits the void overload, so wrap it in a std::function of the
    // wanted type to keep the call unambiguous.
    void getAllItemList(const std::function<bool(ItemType, Item*)>& func) const { items.getAllItemList(func); }
    std::vector<int32_t> mapHashCodes() const;
    bool containDontDestroyItem() const { return items.containDontDestroyItem(); }
    bool containUnderItemSingle() const { return items.containUnderItemSingle(); }
    void addItem(Item* item) { items.addItem(item); }
    void addInStackItem(Item* item) { items.addInStackItem(item); }
    // Removal with the bookkeeping of cells that lost a game item during the move.
    void removeItem(Item* item, bool isDestructionProtection);
    void removeInStackItem(Item* item) { items.removeInStackItem(item); }
    // Without the bookkeeping.
    void removeGameItem(bool isDestructionProtection);
    // On an empty cell this only registers the new piece; a piece already there ends with the
    // Destroy status.
    void replaceItem(Item* newItem);
    static void SwapItem(GameCell* cell1, GameCell* cell2);
    void initItemsData() { items.initItemsData(); }
    void initItemsView() { items.initItemsView(); }
    void allItemsInitViewAfter() { items.allItemsInitViewAfter(); }
    void createItemsView() { items.createItemsView(); }
    void runSelectAction() {}

    // Type tests.
    // Asked of every cell in the fall passes: the registry's kind bits answer
    // "holds none" without a look at its items.
    bool isUpDownProduce() const { return containItemType(ItemType::ProduceMap); }
    bool isTransmitEnter() const {
        // The mask can only rule types out, and the lookups after it confirm. Both must name the
        // same types: one left out of the mask would go unseen here.
        return items.mayContainAny(ItemKindMask::Of(ItemType::EnterPortalMap, ItemType::EnterShaftMap)) &&
               (containItemType(ItemType::EnterPortalMap) || containItemType(ItemType::EnterShaftMap));
    }
    bool isTransmitExit() const {
        return items.mayContainAny(ItemKindMask::Of(ItemType::ExitPortalMap, ItemType::ExitShaftMap)) &&
               (containItemType(ItemType::ExitPortalMap) || containItemType(ItemType::ExitShaftMap));
    }
    bool isWater() const;
    bool isReel() const { return containItemType(ItemType::ReelMap); }
    bool isCurtain() const { return containItemType(ItemType::CurtainMap); }
    bool isCloud() const { return containItemType(ItemType::CloudMap); }
    bool isIronNetwork() const { return containItemType(ItemType::IronNetwork); }
    bool isReelOrCurtain() const {
        return items.mayContainAny(ItemKindMask::Of(ItemType::ReelMap, ItemType::CurtainMap)) &&
               (isReel() || isCurtain());
    }
    bool isGlassCover() const { return containItemType(ItemType::GlassCoverMap); }
    bool isMat() const { return containItemType(ItemType::Mat); }
    bool isHardBlanket() const { return containItemType(ItemType::HardBlanket); }
    bool isRainbowTube() const { return containItemType(ItemType::RainbowTube); }
    bool isHaveForbidFallItem() const {
        return items.mayContainAny(ItemKindMask::Of(ItemType::ReelMap, ItemType::CurtainMap, ItemType::GlassCoverMap,
                                                    ItemType::Mat)) &&
               (isReel() || isCurtain() || isGlassCover() || isMat());
    }
    bool isHasCoverGameItem() const;
    bool isHasFallLogicInTop() const;
    bool isFishTank() const;
    bool IsGroundMapItemNoGrass() const {
        return items.mayContainAny(ItemKindMask::Of(ItemType::Field, ItemType::PicnicBlanket, ItemType::TileMap)) &&
               (containItemType(ItemType::Field) || containItemType(ItemType::PicnicBlanket) ||
                containItemType(ItemType::TileMap));
    }
    bool canExecStableHandle() const { return isUsed() && !isCloud(); }
    bool itemCanHit();
    bool isBlockLineEffect() const;
    TransmitMapItem* GetTransmitMapItem(bool isEnter) const;

    // Prohibitions: plain signed counters; every add is paired with one release.
    void forbidMatchAdd() { ++forbidMatch; }
    // There is no floor at zero: a release without an add gives -1, and the next add only returns
    // to 0, which does not block.
    void forbidMatchSub() { --forbidMatch; }
    // Unlike the match and hit counters, this one reports a board change each time it moves, even
    // from 1 to 2.
    void forbidFallAdd() {
        ++forbidFall;
        ItemsManager::NoteBoardChange();
    }
    void forbidFallSub() {
        --forbidFall;
        ItemsManager::NoteBoardChange();
    }
    // The two halves can be released apart: after forbidAdd and forbidMatchSub the cell may match
    // but still not fall.
    void forbidAdd() {
        ++forbidMatch;
        ++forbidFall;
        ItemsManager::NoteBoardChange();
    }
    void forbidSub() {
        --forbidMatch;
        --forbidFall;
        ItemsManager::NoteBoardChange();
    }
    // Stops hits on the cell's items; hits on its borders through onHitBorderItem still land.
    void forbidHitAdd() { ++forbidHit; }
    void forbidHitSub() { --forbidHit; }
    void forbidFourFlyHitAdd() { ++forbidFourFlyHit; }
    void forbidFourFlyHitSub() { --forbidFourFlyHit; }
    // Holds nest: after two calls, isSplitCell stays set until the second enableSplitCell.
    void forbidSplitCell();
    void enableSplitCell();
    void FourFlyPossiblyHitAdd() { ++fourFlyPossiblyHit; }
    void FourFlyPossiblyHitSub() { --fourFlyPossiblyHit; }
    int32_t FourFlyPossiblyHit() const { return fourFlyPossiblyHit; }
    bool isForbidMatch() const { return forbidMatch > 0; }
    bool isForbidFall() const { return forbidFall > 0; }
    bool isForbidFourFlyHit() const { return forbidFourFlyHit > 0; }

    // Timed prohibitions: raised now, released by a delay of the fall-and-match state.
    void temporaryForbidMatch(float forbidTime);
    // Seconds are rounded to whole milliseconds: 0.0005 gives 0 and needs no logic step, 0.0015
    // gives 2 and lasts until the next one. In the swap state the release waits.
    void temporaryForbidFall(float forbidTime);
    void temporaryForbidFourFlyHit(float forbidTime);
    void temporaryForbidSplitCell(float forbidTime);
    // Counted in frames, not seconds: 3 holds until the fourth logic step.
    void temporaryForbidHit(int32_t forbidFrame);
    void temporaryForbid(float forbidTime);

    // Hits.
    void onHit(int32_t guid, const HitInfo* hitInfo, HitProperty hitProperty);
    // The item leaves its slot before its destroy logic runs, so observers find the slot empty.
    // Under a curtain, top and bottom hits from this cell do nothing, yet the cell above can hit
    // the shared slot.
    void onHitBorderItem(int32_t guid, const HitInfo* hitInfo, HitProperty hitProperty, int32_t dir);
    // dir may combine AroundDir bits. The first filled slot in the order Top, Right, Left, Bottom
    // wins, so Right and Bottom together return the right one.
    BorderItem* GetBorderItemByDir(int32_t dir) const;

private:
    GameBorderCell* borderSlot(int32_t side) const;
    
};

}  // namespace Core
