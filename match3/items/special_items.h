#pragma once
// The special pieces as board items (rocket, square special, bomb, colour
// bomb) and the butterfly. What they do when fired belongs to the effects.

#include <memory>

#include "match3/items/game_item.h"
#include "match3/core/data_ids.h"

namespace Core {

class GameLogic;

class FourItem : public GameItem {
public:
    static ItemPool<FourItem>& ObjectPool();
    static std::shared_ptr<FourItem> getItem(int32_t row, int32_t col, bool isGenerated, bool isClone);
    // Only data id 10.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    bool isGenerated = false;
    bool isEffect() const override { return true; }
    bool isCanDoubleClick() const override { return true; }
    std::shared_ptr<Item> clone() override;
};

class LineItem : public GameItem {
public:
    static constexpr int32_t Row = 1;
    static constexpr int32_t Column = 2;
    static ItemPool<LineItem>& ObjectPool();
    static std::shared_ptr<LineItem> getItem(int32_t lineType, int32_t row, int32_t col, bool isGenerated,
                                             bool isClone);
    // 8 a row rocket, 9 a column rocket; from a producer also 13, whose
    // orientation is drawn (tag "LineItem1").
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    int32_t lineType = Row;
    bool isGenerated = false;
    bool isEffect() const override { return true; }
    bool isCanDoubleClick() const override { return true; }
    bool isDestroyHitAround() const override { return true; }
    std::shared_ptr<Item> clone() override;
};

class BombItem : public GameItem {
public:
    static ItemPool<BombItem>& ObjectPool();
    static std::shared_ptr<BombItem> getItem(int32_t row, int32_t col, bool isGenerated, bool isClone);
    // Only data id 11.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    bool isGenerated = false;
    bool isEffect() const override { return true; }
    bool isCanDoubleClick() const override { return true; }
    std::shared_ptr<Item> clone() override;
};

class FiveItem : public GameItem {
public:
    static ItemPool<FiveItem>& ObjectPool();
    static std::shared_ptr<FiveItem> getItem(int32_t row, int32_t col, bool isGenerated, bool isClone);
    // Only data id 12.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    bool isGenerated = false;
    bool isEffect() const override { return true; }
    bool isDestroyHitAround() const override { return true; }
    std::shared_ptr<Item> clone() override;
};

// A piece of colour ColorButterFly that matches like a plain piece and flies off when destroyed.
class ButterflyItem : public GameItem {
public:
    static ItemPool<ButterflyItem>& ObjectPool();
    static std::shared_ptr<ButterflyItem> GetItem(int32_t row, int32_t col, bool isClone);
    // Data id 33 from the layout, 23 from producers.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    bool isDestroyHitAround() const override { return true; }
    std::shared_ptr<Item> clone() override;
};

}  // namespace Core
