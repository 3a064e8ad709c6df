#pragma once
// Base of the game layer (pieces, blockers, specials) and of the stack items:
// fall bookkeeping, the item held under a stack, the recycle lock and the
// board's questions with their defaults.

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/board/game_border_cell.h"
#include "match3/items/item.h"

namespace Core {

enum class MatchType : int32_t;

class GameItem : public Item {
public:
    GameItem();

    GameItem* asGameItem() { return this; }
    const GameItem* asGameItem() const { return this; }

    // The item held under this one (stack items), or null.
    GameItem* subItem() const { return _subItem.get(); }
    void setSubItem_(GameItem* item);
    virtual bool hasChildItem() const { return _subItem != nullptr; }

    // Fall bookkeeping; times are seconds of one-cell steps.
    int32_t fallActionFramesIndex = 0;
    float fallActionFrames = 0.0f;
    float fallActionTotalFrames = 0.0f;
    void ResetFallFrames();
    // The item's cell is a water cell.
    bool HaveWaterMap() const;

    bool forbidMatch = false;
    int32_t beProducedIndex = 0;
    bool lowEffect = false;

    int32_t recycleLock() const { return recycleLock_; }
    void recycleLockAdd() { ++recycleLock_; }
    void recycleLockSub();

    // Questions of the board rules, answered by each kind.
    virtual bool isNeedReleaseInit() const { return isEffect() || isStackItem(); }
    virtual bool isEffect() const { return false; }
    virtual bool isForbidFall() const { return false; }
    virtual bool isForbidSwap() const { return false; }
    virtual bool isBlockLineEffect() const { return false; }
    virtual bool isDestroyHitAround() const { return false; }
    virtual bool isCanDoubleClick() const { return false; }
    // No kind overrides it: the match scan asks it of every cell.
    virtual bool hasColor() const final { return color() != ColorType::None; }
    virtual int32_t onMatch(MatchType, int32_t /*hitGuid*/) { return 0; }
    virtual void onStable() {}
    virtual void onFallEnd() {}
    virtual bool isForceEnterStableHandler() const { return false; }
    virtual const std::vector<RowCol>* GetWholeCellPos() const { return nullptr; }
    virtual bool isRoot() const { return true; }
    bool IsLineItem() const override { return isLineItem_; }

    // Creation and copies.
    void init(int32_t row, int32_t col, int32_t width, int32_t height, int32_t level, ItemType type, bool isClone);
    static void CopyData(GameItem* source, GameItem* copy);

    void destroy() override;
    void execDestroy(HitProperty hitProperty) override;
    void execDestroyView(HitProperty hitProperty) override;
    void reuse() override;
    std::optional<int64_t> GetValue(std::string_view name) const override;

protected:
    bool isLineItem_ = false;

private:
    std::shared_ptr<GameItem> _subItem;
    int32_t recycleLock_ = 0;
};

// A game item that can hold another game item under it (cage, ice ball, soil...).
class StackItem : public GameItem {
public:
    StackItem() { stackItem_ = true; }
    bool isStackItem() const { return true; }
    void initView() override;
    void allItemsInitViewAfter() override;
    // Hands the held item back to the cell, which takes it as its game item.
    void execDestroy(HitProperty hitProperty) override;
    void execDestroyView(HitProperty hitProperty) override;
    void reuse() override;
    bool isForbidFall() const override { return true; }
    bool isForbidSwap() const override { return true; }
    // Fails with "subItem 已经存在!" when the cover already holds one.
    virtual void setSubItem(GameItem* item);
    virtual void setSubStackItem(StackItem* item);

protected:
    // One frame later the released item is examined again, unless it is gone or falling by then.
    void delayReleasedHalfStable();
};

// Floor, under-layer, producer, portal and cover items: they never move.
class MapItem : public Item {
public:
    bool isMapItem() const override { return true; }
    void init(int32_t row, int32_t col, int32_t level, ItemType type);
    void init(int32_t row, int32_t col, int32_t width, int32_t height, int32_t level, ItemType type);
    void execDestroyView(HitProperty hitProperty) override;
    void destroy() override;
};

// Items of the border slots on cell sides (walls, rope walls, their corner
// pieces). The level builder makes them directly; they are not pooled.
class BorderItem : public Item {
public:
    bool isBorderItem() const override { return true; }
    BorderDirection direction = BorderDirection::Horizontal;
    // Position, direction, level 1 and the kind; a fresh hash code.
    void initBorder(int32_t row, int32_t col, BorderDirection dir, ItemType type);
    // Counts the border among the level's items of its kind.
    void init();
    void GetViewData() override;
    using Item::RunDestroy;
    // Leaves the level's item count, runs the destroy logic and view, then ends the item.
    virtual void RunDestroy(HitProperty hitProperty);
    void execDestroyView(HitProperty hitProperty) override;
};

}  // namespace Core
