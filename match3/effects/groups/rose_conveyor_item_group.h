#pragma once
// A rose conveyor: a belt of roses along a drawn path, open or closed. After
// every move that used a step the whole belt advances one cell in the stable
// phase; on an open belt the last rose leaves past the board and comes back in
// at the start. Under the roses the group lays the border and quad items that
// draw the belt.

#include <cstdint>
#include <memory>
#include <vector>

#include "match3/core/data_buff_streams_manager.h"
#include "match3/effects/groups/group_support.h"
#include "match3/effects/groups/stable_handler_run_type.h"
#include "match3/items/item_group.h"

namespace Core {

class RoseBackItem;
class RoseQuadItem;

class RoseConveyorItemGroup : public IRoseConveyorItemGroup, public IStableItem {
public:
    static constexpr int32_t kStableIndex = 10;
    // Belt directions.
    static constexpr int32_t None = 0, LeftToRight = 1, RightToLeft = 2, TopToBottom = 3, BottomToTop = 4;

    ~RoseConveyorItemGroup() override;

    void Init(const ItemGroupInitData& data) override;
    void initPathItems(std::span<const RowCol> path) override;
    bool checkIsLoop() const;
    void onRoseConveyorHit() override;
    void RemoveDestroyedConveyorItem(RoseConveyorItem* rose) override;
    int32_t getGroupLevel() const;
    const std::vector<RoseConveyorItem*>& getGroupItem() const { return roseConveyorList; }
    const std::vector<RoseConveyorItem*>& getOriGroupItem() const { return roseConveyorOriList; }
    const std::vector<RoseBackItem*>& getBackItem() const { return roseBackList; }
    const std::vector<RoseQuadItem*>& getQuadList() const { return roseQuadList; }
    const std::vector<RowCol>& path() const { return path_; }
    void ItemNoticeGroup(Item* item, StableExeState state) override;
    void OnDestroy() override;

    static int32_t getStartDirection(std::span<const RowCol> path);
    static int32_t getEndDirection(std::span<const RowCol> path);
    static int32_t getDirection(RowCol from, RowCol to);

    // What the rose items read.
    const std::vector<RoseConveyorItem*>& fullList() const override { return roseConveyorOriList; }
    const std::vector<RoseConveyorItem*>& liveList() const override { return roseConveyorList; }
    const std::vector<Item*>& roseBackItems() const override { return backItems_; }
    const std::vector<Item*>& roseQuadItems() const override { return quadItems_; }

    // Between moves.
    bool IsDead() override { return false; }
    void StableEffect() override;
    int32_t GetIndex() override { return kStableIndex; }
    bool isOneTime() override { return stableHandler == StableHandlerRunType::OneTime; }
    void RefreshStatus() override;
    StableExeState CurExecuteState() override { return m_StableExeState; }
    bool CanExeStableEffect() override;

    bool isUseStep = false;
    int32_t NoticeCount = 0;
    StableHandlerRunType stableHandler = StableHandlerRunType::OneTime;

private:
    void checkAdvanceEnd();

    std::vector<RowCol> path_;
    std::vector<RoseConveyorItem*> roseConveyorList;
    std::vector<RoseConveyorItem*> roseConveyorOriList;
    std::vector<RoseBackItem*> roseBackList;
    std::vector<RoseQuadItem*> roseQuadList;
    std::vector<Item*> backItems_;
    std::vector<Item*> quadItems_;
    std::vector<std::shared_ptr<Item>> owned_;
    bool advancing_ = false;
    int32_t moving_ = 0;
    groups::UseStepListener useStep_;
};

}  // namespace Core
