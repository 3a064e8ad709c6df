#pragma once
// A three-step spawner chain: a destroyed hen splits into two eggs on nearby
// cells, a destroyed egg into two chicks, and chicks are collected. The
// parent's view and object stay for the split animation while the young land.

#include <memory>
#include <optional>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/items/pooled_item.h"

namespace Core {

class GameLogic;

// What the hen and the egg share: the split into two young.
template <class Self, ItemType Type>
class SplittingItem : public MovableItem<Self, Type> {
public:
    static constexpr int32_t splitNum = 2;
    std::optional<std::vector<RowCol>> splitEndRowColList;
    void init(int32_t row, int32_t col, bool isClone);
    void initCopy(Self& copy) const { copy.init(this->row(), this->col(), true); }
    void execDestroy(HitProperty hitProperty) override;
    // The split animation: the view goes after the parent's forbid time.
    void execDestroyView(HitProperty hitProperty) override;
    // Back to the pool only after the same time.
    void destroy() override;

protected:
    float forbidTime() const;
    // Chicks a parent stands for when its young find no cell.
    virtual int32_t chicksIfNoRoom() const = 0;
    virtual void scheduleChild(RowCol cell, float duration) = 0;
};

class ChickenHenItem : public SplittingItem<ChickenHenItem, ItemType::Hen> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<ChickenHenItem> GetItem(int32_t row, int32_t col, bool isClone);
    void createEggItem(RowCol cell, float duration);

protected:
    int32_t chicksIfNoRoom() const override { return 4; }
    void scheduleChild(RowCol cell, float duration) override { createEggItem(cell, duration); }
};

class ChickenEggItem : public SplittingItem<ChickenEggItem, ItemType::Egg> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<ChickenEggItem> GetItem(int32_t row, int32_t col, bool isClone);
    void createPoultItem(RowCol cell, float duration);

protected:
    int32_t chicksIfNoRoom() const override { return 2; }
    void scheduleChild(RowCol cell, float duration) override { createPoultItem(cell, duration); }
};

// The chick: its first view value tells whether a goal still counts it.
class ChickenPoultItem : public MovableItem<ChickenPoultItem, ItemType::Poult> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<ChickenPoultItem> GetItem(int32_t row, int32_t col, bool isClone);
    void GetViewData() override;
    void execDestroyView(HitProperty hitProperty) override;

private:
    void refreshTargetFlag();
};

}  // namespace Core
