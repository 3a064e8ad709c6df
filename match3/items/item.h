#pragma once
// Base of every object on the board: the eight view values and their change
// notification, position and size, status flags, hit data, the one-hit-per-guid
// rule, the three timed protections and the base steps of destruction.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match3/core/item_type.h"
#include "match3/core/color_type.h"
#include "match3/core/hash_object.h"
#include "match3/board/hit_manager.h"
#include "match3/core/hit_property.h"
#include "runtime/pools/main_thread_pool.h"
#include "runtime/pools/pool.h"
#include "match3/core/row_col.h"
#include "match3/core/small_vector.h"
#include "match3/core/view_databases.h"

namespace Core {

class BaseState;
class GameAction;
class GameCell;
class GameItem;
class GameLogic;
class IStableItem;
class ItemGroup;

enum class ItemState : int32_t {
    None = 0,
    Init = 1,
    Idle = 2,
    OnHit = 3,
    OnClick = 4,
    OnSelected = 5,
    OnSwapTip = 6,
    OnRefresh = 7,
    OnDestroy = 8,
    OnFly = 9,
    OnSelectStop = 10,
    OnStable = 11,
    OnRecover = 12,
    OnReleaseInit = 13,
    OnCover = 14,
    OnGen = 15,
    OnShake = 16,
};

enum class ItemStage : int32_t { None = 0, DefaultStage = 1, TriggerStage = 2, ClosedStage = 3 };

// Movement and life flags, a bit set.
enum class GameItemStatus : int32_t {
    None = 0,
    Stable = 1,
    HalfStable = 2,
    Stable_HalfStable = 3,
    FallStart = 4,
    FallEnd = 8,
    Stable_HalfStable_FallEnd = 11,
    FallStart_FallEnd = 12,
    Destroy = 1024,
};
constexpr GameItemStatus operator|(GameItemStatus a, GameItemStatus b) {
    return static_cast<GameItemStatus>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasAnyFlag(GameItemStatus a, GameItemStatus b) {
    return (static_cast<int32_t>(a) & static_cast<int32_t>(b)) != 0;
}

enum class HitResult : int32_t { None = 0, Hited = 1, Destroyed = 2 };

enum class ProtectEnum : int32_t { None = 0, GenerateProtect = 2, DestructionProtect = 4, HitProtect = 8 };

// The eight values the view shows, in the order the view data positions use.
class ItemBaseData : public HashObject {
public:
    static constexpr int kValueCount = 8;

    void SetItemBaseDataNeedChange(bool value) { isItemBaseDataNeedChange = value; }
    bool IsItemBaseDataNeedChange() const { return isItemBaseDataNeedChange; }
    std::array<int32_t, kValueCount> BaseValues() const;

    ViewDatabases viewDatabases;

protected:
    ItemState m_itemState = ItemState::None;
    int32_t m_level = 0;
    ColorType m_color = ColorType::None;
    ItemStage m_itemStage = ItemStage::None;
    HitSource m_hitSource = HitSource::None;
    int32_t m_firstCustomData = -1;
    int32_t m_secondCustomData = -1;
    int32_t m_thirdlyCustomData = -1;
    bool isItemBaseDataNeedChange = false;
};

// The check the test tools run on every item of a level.
class IAssertItemState {
public:
    virtual ~IAssertItemState() = default;
    virtual bool AssertState(GameLogic* logic, BaseState* state, std::string& errorlog) = 0;
};

class Item : public ItemBaseData, public IReusable, public IAssertItemState {
public:
    static constexpr int32_t defaultLevel = 1;

    Item() = default;
    ~Item() override = default;
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    // Identity: the hash code is the guid, by which views and actions address the
    // item. No kind changes it, so a call through an item needs no dispatch.
    int32_t GetHashCode() const final { return guid; }
    void GenGUID();
    int32_t guid = 0;

    ItemType itemType = ItemType::None;
    int32_t width = 0;
    int32_t height = 0;
    bool isClone = false;

    // Position; setting it on a game item moves the whole chain of held items.
    int32_t row() const { return _row; }
    int32_t col() const { return _col; }
    void setRow(int32_t value);
    void setCol(int32_t value);
    // Both at once: one walk down the stack for a move to another cell.
    void setRowCol(int32_t row, int32_t col);
    RowCol getRowCol() const { return RowCol(_row, _col); }

    // View values; the setters notify only on a real change.
    int32_t level() const { return m_level; }
    void setLevel(int32_t value);
    ItemStage itemStage() const { return m_itemStage; }
    void setItemStage(ItemStage value);
    ItemState itemState() const { return m_itemState; }
    void setItemState(ItemState value);
    HitSource hitSource() const { return m_hitSource; }
    void setHitSource(HitSource value);
    int32_t firstCustomData() const { return m_firstCustomData; }
    void setFirstCustomData(int32_t value);
    int32_t secondCustomData() const { return m_secondCustomData; }
    void setSecondCustomData(int32_t value);
    int32_t thirdlyCustomData() const { return m_thirdlyCustomData; }
    void setThirdlyCustomData(int32_t value);

    // Virtual operations shared by every kind.
    virtual void GetViewData();
    virtual bool NeedCreateItemView() const { return needCreateItemView_; }
    virtual void setNeedCreateItemView(bool value) { needCreateItemView_ = value; }
    virtual bool IsLineItem() const { return false; }
    // No kind overrides it: read inline wherever an item's colour is asked.
    virtual ColorType color() const final { return m_color; }
    virtual void setColor(ColorType value);
    // A pooled copy marked as a clone, sharing this item's hash code; null for kinds that cannot be copied.
    virtual std::shared_ptr<Item> clone() { return nullptr; }
    virtual void destroy();
    virtual void initItemData(int32_t row, int32_t col, int32_t width, int32_t height, int32_t level, ItemType type,
                              bool isClone);
    virtual void initView();
    virtual void allItemsInitViewAfter() {}
    // Queues the item for the stable phase when it acts between moves.
    virtual void initData();
    virtual void SetCurItemStatus(GameItemStatus value, bool force = false);
    virtual GameItemStatus GetCurItemStatus() const { return status_; }
    // Plain reads (asked for every cell many times a frame); no kind overrides them.
    bool isStatus(GameItemStatus value) const { return status_ == value; }
    bool containStatus(GameItemStatus value) const { return HasAnyFlag(status_, value); }
    virtual bool canHitByHitProperty(HitProperty, int32_t /*hitInfoId*/) { return true; }
    virtual void runSelectAction() {}
    virtual bool onStableHandler() { return false; }
    virtual void ChangeAfterStableHandle() {}
    virtual void InitGroup(ItemGroup* group) { _itemGroup = group; }
    virtual bool IsUseUniversalDestroy() const { return true; }
    virtual bool IsDontDestroy() const { return false; }
    virtual bool IsUnderItemSingle() const { return false; }
    virtual bool IsCanSwapWithEffect() const { return false; }
    virtual void initItemHitData();
    virtual int32_t CalculateLevel(RowCol) { return 0; }
    virtual void execItemLogic(HitProperty hitProperty);
    virtual void DestroyedByHitGuid(int32_t) {}
    virtual void execDestroy(HitProperty hitProperty);
    virtual void execDestroyHit(HitProperty hitProperty);
    virtual void execDestroyView(HitProperty hitProperty);
    virtual void RefreshIsHidden(bool) {}
    virtual void BeOnTop() {}
    virtual void SetIsToolStateGen() {}

    // In the swap state an item at level 0 fails, unless its kind may rest there.
    // Most items stand above level 0: their answer needs no call.
    bool AssertState(GameLogic*, BaseState* state, std::string& errorlog) final {
        errorlog.clear();
        return m_level != 0 || AssertLevelZero(state, errorlog);
    }
    // Whether AssertState can fail in the state: a check may pass the others by.
    static bool StateAsserted(const BaseState* state);
    virtual bool mayRestAtLevelZero() const;
    // A value of the item by its field name, for scripts and test tools.
    virtual std::optional<int64_t> GetValue(std::string_view name) const;

    // Kind tests without RTTI on the hot paths. The game item is known from
    // its construction on, so the test reads a field instead of dispatching.
    GameItem* asGameItem() { return gameItem_; }
    const GameItem* asGameItem() const { return gameItem_; }
    // Set by StackItem's constructor, read without a dispatch.
    bool isStackItem() const { return stackItem_; }
    virtual bool isMapItem() const { return false; }
    virtual bool isBorderItem() const { return false; }
    // The between-moves side of the item; a kind that also implements
    // IStableItem must answer with itself.
    virtual IStableItem* asStableItem();

    GameCell* getCell() const;
    bool isOnTopInCellHasHitData() const;
    ItemGroup* m_itemGroup() const { return _itemGroup; }

    // Hits.
    const ItemHitData* itemHitData() const { return _itemHitData; }
    bool canHit(HitProperty hitProperty, int32_t hitInfoId, bool isIgnoreProtection);
    bool canHit(HitProperty hitProperty, const HitInfo* hitInfo, bool isIgnoreProtection);
    HitResult subLevel(int32_t hitGuid, const HitInfo* hitInfo, HitProperty hitProperty, RowCol position);
    // The same, given the row of the item's kind and stage its caller has just read.
    HitResult subLevel(int32_t hitGuid, const HitInfo* hitInfo, HitProperty hitProperty, RowCol position,
                       const ItemHitData* row);
    std::vector<int32_t> hitGuidList() const { return {_hitGuidList.begin(), _hitGuidList.end()}; }

    // Protections.
    int32_t getProtectCount() const { return _protectCount; }
    bool isProtection() const { return _protectCount != 0; }
    void temporarySetProtect(int32_t frames, ProtectEnum kind);
    void execGenerateProtection();
    void execDestructionProtection(int32_t frames);

    // Destruction.
    void execDestroyLogic(HitProperty hitProperty, bool needExecDestroyHit, bool removeItem);
    void RunDestroy(HitProperty hitProperty, bool needExecDestroyHit, bool removeItem);

    // View pulses that also switch the notification on.
    void initReleaseView();
    void SetOnCover();
    void initGenView();

    void SetItemGenMark(int32_t mark);
    int32_t GetItemGenMark(int32_t index) const;
    const std::vector<int32_t>& itemGenMarks() const { return itemGenMark_; }

    GameItem* swapWithItem = nullptr;
    // Inline: an item takes a few hits and hits a few cells, and items are
    // made afresh each level.
    SmallVector<RowCol, 2> execDestroySelfRange;
    SmallVector<RowCol, 4> execDestroyRange;
    // The cells an item's own logic reaches; no kind fills it yet, so it stays
    // empty and costs no allocation.
    std::vector<RowCol> execLogicRange;

    // IReusable: every kind lives in a pool of its own class.
    void reuse() override;
    // The shared handle of this item (every item is made by a pool or make_shared).
    std::shared_ptr<Item> self() { return std::static_pointer_cast<Item>(shared_from_this()); }
    // Back to the pool when it has one.
    void returnToPool();

private:
    bool AssertLevelZero(const BaseState* state, std::string& errorlog) const;
    // canHit's tests of a row with a top-ignore list and of a protected item.
    bool passesHitGuards(const HitInfo& hitInfo, bool isIgnoreProtection) const;

protected:
    // Everything initItemData does but counting the item on the board.
    void setUpItemData(int32_t row, int32_t col, int32_t width, int32_t height, int32_t level, ItemType type,
                       bool isClone);
    void OnItemBaseDataChange();
    void pulse(ItemState state);
    void stopProtectActions();

    int32_t _row = 0;
    int32_t _col = 0;
    GameItemStatus status_ = GameItemStatus::HalfStable;
    const ItemHitData* _itemHitData = nullptr;
    SmallVector<int32_t, 4> _hitGuidList;
    std::vector<int32_t> itemGenMark_;
    ItemGroup* _itemGroup = nullptr;
    int32_t _protectCount = 0;
    // The running timer of each protection kind (generate, destruction, hit).
    std::array<GameAction*, 3> _protectActions{};
    // Which arming of a slot a running timer belongs to.
    std::array<uint32_t, 3> _protectArming{};
    bool needCreateItemView_ = true;
    // This item as a game item, set by GameItem's constructor; null for the others.
    GameItem* gameItem_ = nullptr;
    bool stackItem_ = false;
};

// Items whose own logic runs when a falling piece enters or leaves their cell.
class IItemFallLogic {
public:
    virtual ~IItemFallLogic() = default;
    virtual void Enter(Item* item) = 0;
    virtual void Exit(Item* item) = 0;
};

// An item spanning several cells.
class IAreaItem {
public:
    virtual ~IAreaItem() = default;
    virtual GameItem* PartItem() = 0;
    virtual const std::vector<RowCol>& Area() const = 0;
};

}  // namespace Core
