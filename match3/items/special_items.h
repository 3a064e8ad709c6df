#pragma once
// The four special pieces as board items: the rocket, the square special,
// the bomb and the colour bomb. Their effects belong to the effect logics
// (GameLogic::itemEffects); here they choose which effect or combination to
// start when they are destroyed.

#include <memory>
#include <string>

#include "match3/core/data_ids.h"
#include "match3/items/game_item.h"

namespace Core {

class GameCell;
class GameLogic;

enum class LineType : int32_t { Row = 1, Column = 2, Sum = 3 };

// What the four specials share: their flags, the hit they show and the count of a fired special.
class EffectItem : public GameItem {
public:
    bool isEffect() const override { return true; }
    bool isCanDoubleClick() const override { return true; }
    // Shows the swap partner; a swap with a special turns the source into its combination source.
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroy(HitProperty hitProperty) override;
    void initView() override;
    void SetIsToolStateGen() override { setThirdlyCustomData(1); }

protected:
    // Hit 2001 on the special's own cell under a new hit guid.
    void hitOwnCell(HitProperty hitProperty);
    static class IItemEffects* Effects();
};

class LineItem : public EffectItem {
public:
    static ItemPool<LineItem>& ObjectPool();
    static std::shared_ptr<LineItem> getItem(LineType lineType, int32_t row, int32_t col, bool isGen, bool isClone);
    // 8 a row rocket, 9 a column rocket; from a producer also 13, whose
    // orientation is drawn (tag "LineItem1").
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void init(LineType lineType, int32_t row, int32_t col, bool isGen, bool isClone);

    LineType lineType() const { return _lineType; }
    void setLineType(LineType value);
    // The orientation to restore when the board is stable; Sum when none.
    LineType oriLineType = LineType::Sum;
    bool isGen = false;

    bool isDestroyHitAround() const override { return true; }
    void GetViewData() override;
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroyHit(HitProperty hitProperty) override;
    void onStable() override { onStableHandler(); }
    bool onStableHandler() override;
    void initView() override;
    std::shared_ptr<Item> clone() override;

private:
    LineType _lineType = LineType::Row;
};

class FourItem : public EffectItem {
public:
    static ItemPool<FourItem>& ObjectPool();
    static std::shared_ptr<FourItem> getItem(int32_t row, int32_t col, bool isGen, bool isClone);
    // Only data id 10.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    bool isGen = false;
    void execDestroyHit(HitProperty hitProperty) override;
    std::shared_ptr<Item> clone() override;
};

class BombItem : public EffectItem {
public:
    static ItemPool<BombItem>& ObjectPool();
    static std::shared_ptr<BombItem> getItem(int32_t row, int32_t col, bool isGen, bool isClone);
    // Only data id 11.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    bool isGen = false;
    // Made by a super colour bomb: its destruction view waits for DestroyView.
    bool isGenFromSuperFive() const { return _isGenFromSuperFive; }
    void setIsGenFromSuperFive(bool value);
    HitProperty lastHitProperty{};

    void execDestroyHit(HitProperty hitProperty) override;
    void execDestroyView(HitProperty hitProperty) override;
    // The pending destruction view, played when the delayed effect ends.
    void DestroyView();
    std::shared_ptr<Item> clone() override;

private:
    bool _isGenFromSuperFiveTag = false;
    bool _isGenFromSuperFive = false;
};

class FiveItem : public EffectItem {
public:
    static ItemPool<FiveItem>& ObjectPool();
    static std::shared_ptr<FiveItem> getItem(int32_t row, int32_t col, bool isGen, bool isClone);
    // Only data id 12.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);

    bool isGen() const { return _isGen; }
    void setIsGen(bool value);
    // Upgraded to a super pinwheel (the level's flag).
    bool isSuperPinwheel() const { return _isSuperPinwheel; }
    void setIsSuperPinwheel(bool value);
    std::string fiveActivityEffectHashCode;
    HitProperty destroyHitProperty{};

    bool isDestroyHitAround() const override { return true; }
    // Only with something to aim at.
    bool isCanDoubleClick() const override;
    void onSwapCells(GameCell* cell1, GameCell* cell2);
    void initView() override;
    void execDestroyHit(HitProperty hitProperty) override;
    void execDestroyView(HitProperty hitProperty) override;
    // The destruction view the colour bomb's effect plays when it ends.
    void DestroyView();
    std::shared_ptr<Item> clone() override;

private:
    bool _isGen = false;
    bool _isSuperPinwheel = false;
};

}  // namespace Core
