#pragma once
// Pot stands that open and close together between moves (after a move that
// used a step) and go together once every stand is filled.

#include <vector>

#include "match3/core/data_buff_streams_manager.h"
#include "match3/effects/groups/group_support.h"
#include "match3/items/item_group.h"

namespace Core {

class PotStandItem;

class PotStandItemGroup : public IPotStandItemGroup, public IStableItem {
public:
    static constexpr int32_t Index = 7;

    // Every record with a path builds its stands, whatever its id.
    void Init(const ItemGroupInitData& data) override;
    void OnDestroy() override { useStep.reset(); }

    const std::vector<RowCol>& path() const override { return path_; }
    void CheckShouldDestroyWholeGroup() override;
    const std::vector<PotStandItem*>& potStandItems() const { return potStandItems_; }
    bool isUseStep = false;

    bool IsDead() override { return false; }
    void StableEffect() override;
    int32_t GetIndex() override { return Index; }
    bool isOneTime() override { return true; }
    void RefreshStatus() override { m_StableExeState = StableExeState::ESESNull; }
    StableExeState CurExecuteState() override { return m_StableExeState; }
    bool CanExeStableEffect() override { return isUseStep && m_StableExeState == StableExeState::ESESNull; }

private:
    // The stand standing in a path cell now, or null.
    PotStandItem* standAt(RowCol at) const;
    GameLogic* logic_ = nullptr;
    std::vector<RowCol> path_;
    std::vector<PotStandItem*> potStandItems_;
    groups::UseStepListener useStep;
};

}  // namespace Core
