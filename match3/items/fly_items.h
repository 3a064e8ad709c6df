#pragma once
// Pieces that leave their cell and fly to a target chosen while they fly:
// the butterfly, the firework and furnace rockets, and the square special's
// plane. The flyer groups (above the board) aim, fly and land them.

#include <memory>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/items/game_item.h"

namespace Core {

class GameAction;
class GameLogic;

enum class FlyHitItemState : int32_t { Flying = 0, NearDeath = 1, NearEnd = 2 };

// What a flyer group reads and writes on the flyers it lands.
class IFlyHitItem {
public:
    virtual ~IFlyHitItem() = default;
    FlyHitItemState state = FlyHitItemState::Flying;
    // Setting a target also takes its game item as hitItem.
    GameCell* hitCell() const { return _hitcell; }
    virtual void setHitCell(GameCell* cell);
    GameItem* hitItem = nullptr;
    // The flyer started on water: its landing also waters a dry target.
    bool haveWaterMap = false;
    GameAction* inFlyAction = nullptr;
    GameAction* inFlyActionNearDeath = nullptr;
    GameItem* thisItem = nullptr;
    // Ends the flyer's view when it lands.
    virtual void destroyView(HitProperty hitProperty) = 0;
    // Flight time to a target, and the extra time of the first flight (seconds).
    virtual float duration() const = 0;
    virtual float firstAddDuration() const = 0;

protected:
    void resetFlight();
    GameCell* _hitcell = nullptr;
};

// A flyer that carries a special and hits further cells.
class ICoupleFlyHitItem : public IFlyHitItem {
public:
    GameItem* withItem = nullptr;
    std::vector<GameCell*> addHitGameCell;
};

// A piece of colour ColorButterFly that matches like a plain piece and,
// when destroyed, flies off as a copy to the most useful cell.
class ButterflyItem : public GameItem, public IFlyHitItem {
public:
    static ItemPool<ButterflyItem>& ObjectPool();
    static std::shared_ptr<ButterflyItem> GetItem(int32_t row, int32_t col, bool isClone);
    // Any data id.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void init(int32_t row, int32_t col, bool isClone);

    void setHitCell(GameCell* cell) override;
    bool IsCanSwapWithEffect() const override { return true; }
    bool isDestroyHitAround() const override { return true; }
    int32_t onMatch(MatchType matchType, int32_t hitGuid) override;
    void DestroyedByHitGuid(int32_t hitGuid) override;
    void GetViewData() override;
    // The flying copy goes to the butterfly group; the piece itself is destroyed.
    void execDestroy(HitProperty hitProperty) override;
    // The view keeps the piece: it flies on as the copy.
    void execDestroyView(HitProperty hitProperty) override;
    void destroyView(HitProperty hitProperty) override;
    float duration() const override;
    float firstAddDuration() const override;
    std::shared_ptr<Item> clone() override;
    void reuse() override;
};

// A rocket launched by the fireworks (or the furnace): it lives in its flyer group only.
class FireworkRocketItem : public GameItem, public IFlyHitItem {
public:
    static ItemPool<FireworkRocketItem>& ObjectPool();
    static std::shared_ptr<FireworkRocketItem> getItem(int32_t row, int32_t col);
    void init(int32_t row, int32_t col, bool isClone);
    // The rocket moves onto its target.
    void setHitCell(GameCell* cell) override;
    void GetViewData() override;
    // Released by its own landing, not here.
    void destroy() override {}
    void destroyView(HitProperty hitProperty) override;
    float duration() const override;
    float firstAddDuration() const override { return 0.0f; }
    std::shared_ptr<Item> clone() override;
    void reuse() override;

protected:
    // The view parameters of the kind: flight time and landing delay.
    virtual const char* circleTimeKey() const { return "FireworkRocketCircleTime"; }
    virtual const char* delayKey() const { return "FireworkRocketDelay"; }
    virtual ItemType kindType() const { return ItemType::FireworkRocket; }
};

class FurnaceRocketItem : public FireworkRocketItem {
public:
    static ItemPool<FurnaceRocketItem>& ObjectPool();
    static std::shared_ptr<FurnaceRocketItem> getItem(int32_t row, int32_t col);
    GameItem* withItem = nullptr;
    std::vector<GameCell*> addHitGameCell;
    std::shared_ptr<Item> clone() override;
    void reuse() override;

protected:
    const char* circleTimeKey() const override { return "FurnaceRocketCircleTime"; }
    const char* delayKey() const override { return "FurnaceRocketDelay"; }
    ItemType kindType() const override { return ItemType::FurnaceRocket; }
};

// The plane of the square special; the level engine creates its view and the effects fly it.
class PlaneFlyItem : public GameItem {
public:
    enum class State : int32_t { Flying = 0, NearDeath = 1, NearEnd = 2 };
    static ItemPool<PlaneFlyItem>& ObjectPool();
    static std::shared_ptr<PlaneFlyItem> GetItem(int32_t row, int32_t col, bool isClone);
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void init(int32_t row, int32_t col, bool isClone);
    // Becomes a clone carrying the item (a copy of the special, or null) in the direction.
    void hitTarget(std::shared_ptr<Item> carried, int32_t direction);
    void initView() override {}
    std::shared_ptr<Item> clone() override;
    void reuse() override;

    GameCell* hitCell = nullptr;
    GameAction* inFlyAction = nullptr;
    GameAction* inFlyActionNearDeath = nullptr;
    std::shared_ptr<Item> item;
    int32_t dir = 0;
    State state = State::Flying;
    bool haveWaterMap = false;
    GameAction* action = nullptr;
};

}  // namespace Core
