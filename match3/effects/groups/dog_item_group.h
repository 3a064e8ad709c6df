#pragma once
// A dog walking its line to its ball between moves: every destroyed treat
// earns the first dog that can use it one step; the step onto the ball ends
// the dog, and when every dog has ended the treats left are cleared.

#include <vector>

#include "match3/core/data_buff_streams_manager.h"
#include "match3/core/dir_utility.h"
#include "match3/effects/groups/group_support.h"
#include "match3/items/group_member_items.h"
#include "match3/items/walker_items.h"

namespace Core {

class DogItemGroup : public IDogItemGroup, public IStableItem {
public:
    // Seconds of one step and of the final collection.
    static constexpr float moveTime = 0.37f;
    // The treat clear-out runs once per level.
    static inline bool isDestroyedAllTreats = false;
    static constexpr int32_t DogTarget = 77;

    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> path) override;
    void OnDestroy() override;
    bool IsCompleteAndWaitDead() override;

    Item* DogItem() const { return dogItem; }
    Item* DogEndItem() const { return dogEndItem; }
    bool IsEnd = false;
    bool isDestroy = false;
    bool isMoving = false;
    int32_t hitCount = 0;
    int32_t currentPathIndex = 0;
    const std::vector<Item*>& PathMapList() const { return pathMapList; }
    const std::vector<RowCol>& Path() const { return path; }

    Dir GetDogDir() const override;
    Dir GetDogEndDir() const override;
    bool CanHit() const override;
    void AddHit() override { hitCount += 1; }
    bool isEnd() const override { return IsEnd; }
    Core::DogItem* dog() const override { return dynamic_cast<Core::DogItem*>(dogItem); }
    // Only while the ball still stands in the path's last cell.
    DogBallItem* ball() const override;
    const std::vector<RowCol>& remainingLine() const override;
    // The ball's question: one more step when the dog can take it.
    bool TryAddHitCount();
    void onGameItemCollect(Item* item);

    bool IsDead() override { return isDestroy; }
    void StableEffect() override;
    int32_t GetIndex() override { return 11; }
    bool isOneTime() override { return false; }
    void RefreshStatus() override { m_StableExeState = StableExeState::ESESNull; }
    StableExeState CurExecuteState() override { return m_StableExeState; }
    // Only while a step can be walked: a finished walk or a dog off its cell
    // would have the stable phase asked for again and again.
    bool CanExeStableEffect() override {
        return !isDestroy && hitCount >= 1 && dogStanding() && m_StableExeState == StableExeState::ESESNull;
    }

private:
    void SetDogDir();
    void MoveLogic();
    void MoveStep(RowCol target);
    void DoDestroy();
    void DestroyAllTreats();
    RowCol mirroredBefore() const;
    RowCol mirroredAfter() const;
    // The dog still stands where the group last put it.
    bool dogStanding() const;
    // The dog is this object while it is the same dog: a dog taken off the board
    // leaves the pointer behind, and a later item may be made from its object, so
    // the kind and the guid decide.
    bool isDog(const Item* item) const;
    void afterStep();

    // The ball is this item while it is on the board: a ball destroyed before the
    // dog arrives leaves the pointer behind, and a later item may be made at its
    // address, so the guid decides.
    bool isDogEnd(const Item* item) const;

    GameLogic* logic = nullptr;
    Item* dogItem = nullptr;
    int32_t dogGuid_ = 0;
    Item* dogEndItem = nullptr;
    int32_t dogEndGuid_ = 0;
    std::vector<RowCol> path;
    std::vector<Item*> pathMapList;
    mutable std::vector<RowCol> remaining_;
    std::vector<RowCol> pathMapCells;
    std::shared_ptr<bool> alive_;
};

}  // namespace Core
