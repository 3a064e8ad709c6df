#pragma once
// A cat walking its path to its ball between moves: every hit it takes
// during a move earns a step; each step hits the cells and border it crosses
// and swaps the cat with the piece ahead; the step onto the ball ends both.

#include <memory>
#include <vector>

#include "match3/core/data_buff_streams_manager.h"
#include "match3/core/dir_utility.h"
#include "match3/effects/groups/group_support.h"
#include "match3/effects/water_logic_ext_handlers.h"
#include "match3/items/group_member_items.h"
#include "match3/items/walker_items.h"

namespace Core {

class CatItemGroup : public ICatItemGroup, public IStableItem {
public:
    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> cells) override;

    // A hit the cat took (or a hammer on its ball): one more step.
    void OnHit(HitProperty hitProperty) override;
    int32_t GetRemainCanHitCount() const override;
    CatItem* cat() const override { return dynamic_cast<CatItem*>(_catItem); }
    const std::vector<RowCol>& GetPath() const override { return path; }
    void SetLineOrder() {}

    bool isMoving = false;
    bool isDead = false;
    bool hasGetBall = false;
    int32_t currentPathIndex = 0;
    int32_t thisRoundHittedNum = 0;
    Item* catItem() const { return _catItem; }
    const std::vector<RowCol>& Path() const { return path; }
    const std::vector<Item*>& PathMapList() const { return pathMapList; }
    // Turns the cat's hits on water cells into forced water hits.
    WaterHalfLineLogicExtHandler* waterHook() const { return _waterHalfLineLogicExtHandler.get(); }

    bool IsDead() override { return isDead; }
    void StableEffect() override;
    int32_t GetIndex() override { return 11; }
    bool isOneTime() override { return false; }
    void RefreshStatus() override { m_StableExeState = StableExeState::ESESNull; }
    StableExeState CurExecuteState() override { return m_StableExeState; }
    bool CanExeStableEffect() override {
        return !isDead && thisRoundHittedNum >= 1 && !isMoving && m_StableExeState == StableExeState::ESESNull;
    }

private:
    void SetCat(int32_t index);
    void SetLineGrow();
    void SetCatLineGrow(RowCol cell, int32_t isAll);
    void SetCatBallGrow(RowCol cell);
    void MoveStep();
    void Arrive(GameCell* cur, GameCell* next, float destroyTime);
    void SwapPosition(GameCell* cur, GameCell* next);
    void DestroyLineMap(GameCell* next);
    // The cat is still on the board where the group expects it.
    bool catStanding() const;

    GameLogic* logic_ = nullptr;
    Item* _catItem = nullptr;
    std::vector<RowCol> path;
    std::vector<Item*> pathMapList;
    ForceHitExtParam waterParam_;
    std::unique_ptr<WaterHalfLineLogicExtHandler> _waterHalfLineLogicExtHandler;
};

}  // namespace Core
