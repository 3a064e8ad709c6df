/*
 * Keeps the items of one board cell in order of kind number and carries hits, stack nesting and
 * swaps through that order. Entries come in through OnItemIn and go out through OnItemOut, which
 * keep the sorted list, its kinds, the bit mask, the map pointer and the owning references in
 * step. The public add and remove calls check first, then use these two, then update the cell's
 * game item or the stack link where needed. SwapItem is a remove and an add in each cell. The init
 * calls, createItemsView and the getAllItemList callbacks walk a copy of the list.
 */
#include "match3/items/items_manager.h"

#include <algorithm>
#include <array>
#include <string>

#include "match3/items/game_item.h"
#include "match3/core/match3_exception.h"
#include "match3/board/view_bridge.h"
#include "match3/bridge/match3_log_bridge.h"

namespace Core {
namespace {
std::string AddedTwice(ItemType t) {
    return "ItemManager 新增item错误， item已存在!， itemType：" + std::to_string(ToInt(t));
}
// Logged rather than thrown: a removal that finds no match leaves the cell as it was and returns.
std::string RemoveMissing(ItemType t) {
    return "ItemManager 移除item失败， item不存在!， itemType：" + std::to_string(ToInt(t));
}

// A copy of the item list to walk while the calls change the list; a cell
// holds a few items, so the copy stays on the stack.
class ItemListCopy {
public:
    // Up to 8 items go into the array; a ninth sends the whole list to the vector. begin() repeats
    // the same size test, so the two must stay alike.
    explicit ItemListCopy(const ItemsManager::ItemList& list) : size_(list.size()) {
        if (size_ <= inline_.size())
            std::copy(list.begin(), list.end(), inline_.begin());
        else
            heap_.assign(list.begin(), list.end());
    }
    Item* const* begin() const { return size_ <= inline_.size() ? inline_.data() : heap_.data(); }
    Item* const* end() const { return begin() + size_; }

private:
    // Left unfilled past size_, which is why end() counts from size_ and not from the array's
    // length.
    std::array<Item*, 8> inline_;
    std::vector<Item*> heap_;
    std::size_t size_;
};
}  // namespace

// The stage is part of the key, so the answer for one item can change as its stage does.
bool ItemsManager::HasHitData(const Item* item) {
    return item != nullptr && HitManager::getItemHitData(item->itemType, item->itemStage()) != nullptr;
}

// An item can be listed in a cell other than the one its row and col name; the init and view walks
// skip it there.
bool ItemsManager::isAnchoredHere(const Item* item) const { return item->row() == row && item->col() == col; }

std::size_t ItemsManager::indexOfKind(ItemType itemType) const {
    // The kinds sit beside the list, so a lookup reads no item.
    for (std::size_t i = 0; i < sortTypes_.size(); ++i)
        if (sortTypes_[i].type == itemType) return i;
    return sortTypes_.size();
}

Item* ItemsManager::getItemOfKind(ItemType itemType) const {
    const std::size_t i = indexOfKind(itemType);
    // A kind that is not held gives an index equal to the size, which becomes null here.
    return i < itemsSortList_.size() ? itemsSortList_[i] : nullptr;
}

void ItemsManager::OnItemIn(Item* item) { OnItemIn(item, ItemKindMask::Bit(item->itemType)); }

void ItemsManager::OnItemIn(Item* item, uint32_t bit) {
    NoteBoardChange();
    // Starts at the size, so an item with the lowest number goes to the end. Adding 10003 to
    // 70004, 40007, 3 stops at the 3 and gives index 2.
    std::size_t index = itemsSortList_.size();
    for (std::size_t i = 0; i < itemsSortList_.size(); ++i)
        if (ToInt(itemsSortList_[i]->itemType) < ToInt(item->itemType)) {
            index = i;
            break;
        }
    // Shifted in a register rather than by the library's move: the list is a few
    // entries long and a call costs more than the loop.
    Item* carry = item;
    // Each swap puts down the carried item and picks up the one in its place; the last one picked
    // up is appended. At the end of the list no swap runs and the new item itself is appended.
    for (std::size_t i = index; i < itemsSortList_.size(); ++i) std::swap(carry, itemsSortList_[i]);
    itemsSortList_.push_back(carry);
    // Must use the same index as the list, because indexOfKind's result is applied straight to
    // itemsSortList_.
    sortTypes_.insert(index, SortedKind{item->itemType, bit});
    kinds_.addBit(bit);
    if (item->itemType == ItemType::NormalMap) mapItem_ = item;  // a map sorts last
    // Owners are in no sorted order, so they are found by pointer and never by a list index.
    owners_.push_back(item->self());
    if (index == 0) ViewBridge::SetViewAniEnable(item->GetHashCode(), true);
}

// Returns how many entries above the removed one had hit data; removeItem takes zero to mean that
// nothing hittable covered it. The count is made before the list shifts, while the index still
// fits.
int32_t ItemsManager::OnItemOut(std::size_t index, Item* item, std::shared_ptr<Item>& owner) {
    NoteBoardChange();
    int32_t above = 0;
    for (std::size_t i = 0; i < index; ++i)
        if (itemsSortList_[i]->itemHitData() != nullptr) ++above;
    Item* it = itemsSortList_[index];
    // Carries the entry to the back and keeps the others in order: A, B, C, D with index 1 becomes
    // A, C, D, B, and B is popped.
    for (std::size_t k = index; k + 1 < itemsSortList_.size(); ++k) std::swap(itemsSortList_[k], itemsSortList_[k + 1]);
    itemsSortList_.pop_back();
    sortTypes_.erase(index);
    // Rebuilt, not cleared: another kind may share the bit.
    kinds_.clear();
    for (const SortedKind& k : sortTypes_) kinds_.addBit(k.bit);
    if (it == mapItem_) {
        mapItem_ = nullptr;
        for (std::size_t k = sortTypes_.size(); k-- > 0;)
            if (sortTypes_[k].type == ItemType::NormalMap) {
                mapItem_ = itemsSortList_[k];
                break;
            }
    }
    // From the back: the game item, the one moved most, came in last.
    for (std::size_t k = owners_.size(); k-- > 0;)
        if (owners_[k].get() == it) {
            // Handed to the caller, so the item outlives its entry for as long as the caller keeps
            // the reference.
            owner = std::move(owners_[k]);
            if (k + 1 != owners_.size()) owners_[k] = std::move(owners_.back());
            owners_.pop_back();
            break;
        }
    Item* top = getTopItem();
    if (top != nullptr) {
        const GameItem* g = item->asGameItem();
        // The pointer test first: it spares the virtual call for a piece without a sub item.
        bool subBecomesTop = g != nullptr && top == g->subItem() && g->hasChildItem();
        // A sub item uncovered by its own stack's removal is passed over, since removeItem takes
        // it out next.
        if (!subBecomesTop) ViewBridge::SetViewAniEnable(top->GetHashCode(), true);
    }
    return above;
}

// Both refusals throw before anything changes. An item that is not a game item is only listed; a
// game item also becomes selfGameItem_.
void ItemsManager::addItem(Item* item) {
    if (item == nullptr) return;
    GameItem* g = item->asGameItem();
    // Only a plain game item needs the place free: a stack item may arrive over another game item
    // and takes it as its sub item.
    if (g != nullptr && !g->isStackItem() && selfGameItem_ != nullptr)
        throw Match3Exception("ItemManager 新增item错误， gameItem已存在!， itemType：" +
                              std::to_string(ToInt(selfGameItem_->itemType)) + "  row:" + std::to_string(row) +
                              "  col:" + std::to_string(col));
    // The kind's bit is worked out once for the test and the entry.
    const uint32_t bit = ItemKindMask::Bit(item->itemType);
    if (holdsKind(item->itemType, bit)) throw Match3Exception(AddedTwice(item->itemType));
    OnItemIn(item, bit);
    if (g == nullptr) return;
    if (!g->isStackItem()) {
        selfGameItem_ = g;
        return;
    }
    GameItem* previous = selfGameItem_;
    selfGameItem_ = g;
    if (previous != nullptr) {
        // The previous item keeps its own entry in the list, so only the link is set.
        static_cast<StackItem*>(g)->setSubItem(previous);
        return;
    }
    GameItem* cur = g;
    // A stack that arrives already filled brings sub items this cell does not list yet. A stack
    // holding a stack holding a piece ends as three entries, with selfGameItem_ on the outermost.
    while (cur != nullptr && cur->hasChildItem()) {
        GameItem* sub = cur->subItem();
        OnItemIn(sub);
        cur = sub->isStackItem() ? sub : nullptr;
    }
}

void ItemsManager::removeItem(Item* item, bool isDestructionProtection) {
    if (item == nullptr) return;
    // A cell holds one item of a kind: the kind's entry is the one to take out.
    const std::size_t index = indexOfKind(item->itemType);
    // The kind alone is not enough: without the hash test a different item of the same kind would
    // be taken out.
    if (index == itemsSortList_.size() || itemsSortList_[index]->GetHashCode() != item->GetHashCode()) {
        Match3LogBridge::LogError(RemoveMissing(item->itemType));
        return;
    }
    // The registry's own reference keeps the item alive to the end.
    std::shared_ptr<Item> keep;
    const int32_t above = OnItemOut(index, item, keep);
    // With something hittable still above, the items below stay covered and are not told anything.
    if (above == 0) {
        Item* newTop = getTopItemHasHitData();
        if (newTop != nullptr) {
            if (isDestructionProtection) {
                const ItemHitData* d = item->itemHitData();
                newTop->execDestructionProtection(d != nullptr ? d->destructionProtection : 0);
            }
            newTop->BeOnTop();
        }
    }
    GameItem* g = item->asGameItem();
    // Sub items have entries of their own, so they leave by the same path, nested stacks included.
    // The link from stack to sub item is not cleared here; addItem follows it when the stack
    // enters another cell.
    if (g != nullptr && g->isStackItem() && g->hasChildItem()) removeItem(g->subItem(), true);
    // During the inner call selfGameItem_ is still the outer stack, so it is cleared once, here.
    if (g != nullptr && selfGameItem_ == g) selfGameItem_ = nullptr;
}

void ItemsManager::SwapItem(ItemsManager* a, ItemsManager* b) {
    if (a == nullptr || b == nullptr) throw Match3Exception("ItemManager SwapItem错误");
    // Between leaving one cell and entering the other an item has no registry reference; these
    // hold it meanwhile.
    std::shared_ptr<GameItem> keepA, keepB;
    GameItem* ia = a->selfGameItem_;
    GameItem* ib = b->selfGameItem_;
    if (ia != nullptr) keepA = std::static_pointer_cast<GameItem>(ia->self());
    if (ib != nullptr) keepB = std::static_pointer_cast<GameItem>(ib->self());
    if (ia != nullptr) {
        ia->setRowCol(b->row, b->col);
        ia->SetCurItemStatus(GameItemStatus::HalfStable);
    }
    if (ib != nullptr) {
        ib->setRowCol(a->row, a->col);
        ib->SetCurItemStatus(GameItemStatus::HalfStable);
    }
    // Each cell is emptied before it is filled, or addItem would throw or nest one item in the
    // other. Both calls ignore null, so a swap with a cell that has no game item simply moves the
    // other one.
    a->removeItem(ia, true);
    a->addItem(ib);
    b->removeItem(ib, true);
    b->addItem(ia);
}

// Needs an empty stack as the cell's game item. The stack stays selfGameItem_; the new item gets
// an entry and the link.
void ItemsManager::addInStackItem(Item* item) {
    GameItem* stack = selfGameItem_;
    if (stack == nullptr || !stack->isStackItem() || stack->hasChildItem())
        throw Match3Exception("ItemManager 新增StackItem item错误， gameItem已存在!， itemType：" +
                              std::to_string(stack != nullptr ? ToInt(stack->itemType) : -1) +
                              "  row:" + std::to_string(row) + "  col:" + std::to_string(col));
    if (containType(item->itemType)) throw Match3Exception(AddedTwice(item->itemType));
    OnItemIn(item);
    static_cast<StackItem*>(stack)->setSubItem(item->asGameItem());
}

// A null item takes the list's size as its index and so ends in the log branch. Unlike removeItem,
// this does not call BeOnTop on any item.
void ItemsManager::removeInStackItem(Item* item) {
    const std::size_t index = item == nullptr ? itemsSortList_.size() : indexOfKind(item->itemType);
    Item* registered = index < itemsSortList_.size() ? itemsSortList_[index] : nullptr;
    GameItem* stack = selfGameItem_;
    if (registered == nullptr || registered != item || stack == nullptr || !stack->isStackItem() ||
        stack->subItem() == nullptr || stack->subItem()->GetHashCode() != item->GetHashCode()) {
        Match3LogBridge::LogError(RemoveMissing(item != nullptr ? item->itemType : ItemType::None));
        return;
    }
    std::shared_ptr<Item> keep;
    OnItemOut(index, item, keep);
    stack->setSubItem_(nullptr);
}

// Hits items from the top down, each round searching the list afresh because a hit may change it.
// The bound falls every round, so no kind is hit twice and the loop ends.
void ItemsManager::onHit(int32_t hitGuid, const HitInfo* hitInfo, HitProperty hitProperty) {
    if (itemsSortList_.empty()) return;
    // One above the top kind, so that the top item itself passes the first test.
    int32_t bound = ToInt(itemsSortList_[0]->itemType) + 1;
    for (;;) {
        Item* found = nullptr;
        const ItemHitData* data = nullptr;
        for (Item* it : itemsSortList_) {
            if (ToInt(it->itemType) >= bound) continue;
            // The row found is the one the rating below is read from.
            data = HitManager::getItemHitData(it->itemType, it->itemStage());
            if (data == nullptr) {
                // An item without hit data lets the hit through to the next one down.
                bound = ToInt(it->itemType);
                continue;
            }
            found = it;
            break;
        }
        if (found == nullptr) return;
        // Read before subLevel, so the rating is that of the stage the hit met.
        const int32_t rating = data->downRating;
        bound = ToInt(found->itemType);
        HitResult result = found->subLevel(hitGuid, hitInfo, hitProperty, getRowCol(), data);
        // Its own hit reaction may have destroyed it already (a street lamp whose
        // group removes the lit lamps at once): it goes only once.
        const bool destroyedMeanwhile = found->containStatus(GameItemStatus::Destroy);
        if (result == HitResult::Destroyed && !destroyedMeanwhile) {
            found->DestroyedByHitGuid(hitGuid);
            found->RunDestroy(hitProperty, true, true);
        }
        // The hit goes on only past items rated below it: with a hit rating of 2, an item rated 1
        // lets it through and one rated 2 stops it. Without hit info it ends after one item.
        if (hitInfo == nullptr || rating >= hitInfo->downRating) return;
    }
}

Item* ItemsManager::getTopItemHasHitData() const {
    for (Item* it : itemsSortList_)
        if (HasHitData(it)) return it;
    return nullptr;
}

// A null item matches only an empty cell.
bool ItemsManager::isItemOnTop(const Item* item) const {
    const Item* top = getTopItem();
    if (top == nullptr || item == nullptr) return top == nullptr && item == nullptr;
    return top->GetHashCode() == item->GetHashCode();
}

bool ItemsManager::isItemOnTopHasHitData(const Item* item) const {
    const Item* top = getTopItemHasHitData();
    if (top == nullptr || item == nullptr) return top == nullptr && item == nullptr;
    return top->GetHashCode() == item->GetHashCode();
}

// The list runs downward, so the first smaller number is the nearest below. The kind asked about
// need not be in the cell.
Item* ItemsManager::getNextItem(ItemType itemType) const {
    for (Item* it : itemsSortList_)
        if (ToInt(it->itemType) < ToInt(itemType)) return it;
    return nullptr;
}

Item* ItemsManager::getNextItemHasHitData(ItemType itemType) const {
    for (Item* it : itemsSortList_)
        if (ToInt(it->itemType) < ToInt(itemType) && HasHitData(it)) return it;
    return nullptr;
}

// Walks the live list, so the predicate must not add or remove items here.
Item* ItemsManager::getItemByFunc(const std::function<bool(Item*)>& predicate) const {
    for (Item* it : itemsSortList_)
        if (predicate(it)) return it;
    return nullptr;
}

// Appends to what the caller's vector already holds.
void ItemsManager::getAllItemList(std::vector<Item*>& outList) const {
    outList.insert(outList.end(), itemsSortList_.begin(), itemsSortList_.end());
}

void ItemsManager::getAllItemList(const std::function<void(ItemType, Item*)>& action) const {
    // An item taken out during the walk is still visited; one added during it is not.
    const ItemListCopy copy(itemsSortList_);
    for (Item* it : copy) action(it->itemType, it);
}

void ItemsManager::getAllItemList(const std::function<bool(ItemType, Item*)>& func) const {
    const ItemListCopy copy(itemsSortList_);
    for (Item* it : copy)
        if (!func(it->itemType, it)) return;
}

bool ItemsManager::containDontDestroyItem() const {
    for (Item* it : itemsSortList_)
        if (it->IsDontDestroy()) return true;
    return false;
}

bool ItemsManager::containUnderItemSingle() const {
    for (Item* it : itemsSortList_)
        if (it->IsUnderItemSingle()) return true;
    return false;
}

std::vector<int32_t> ItemsManager::getMapHashCodes() const {
    std::vector<int32_t> out;
    // Takes every item that is not a game item, without asking isMapItem.
    for (Item* it : itemsSortList_)
        if (it->asGameItem() == nullptr) out.push_back(it->GetHashCode());
    return out;
}

void ItemsManager::initItemsData() {
    const ItemListCopy copy(itemsSortList_);
    for (Item* it : copy)
        if (isAnchoredHere(it)) it->initData();
}

void ItemsManager::initItemsView() {
    const ItemListCopy copy(itemsSortList_);
    for (Item* it : copy)
        if (isAnchoredHere(it)) it->initView();
}

void ItemsManager::allItemsInitViewAfter() {
    const ItemListCopy copy(itemsSortList_);
    for (Item* it : copy)
        if (isAnchoredHere(it)) it->allItemsInitViewAfter();
}

void ItemsManager::createItemsView() {
    const ItemListCopy copy(itemsSortList_);
    for (Item* it : copy) {
        if (!isAnchoredHere(it)) continue;
        if (it->isMapItem()) {
            if (it->itemType == ItemType::WaterMap && !it->NeedCreateItemView()) continue;
            ViewBridge::CreateItemView(it);
        } else if (it->asGameItem() != nullptr && it == selfGameItem_) {
            ViewBridge::CreateItemView(it);
        }
    }
}

}  // namespace Core
