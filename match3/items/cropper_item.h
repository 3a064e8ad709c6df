#pragma once
// The cropper: a one-cell machine facing one direction that collects plain
// pieces of its colour; when it has its number it drives, between moves, in a
// straight line to the board edge, hitting every cell it passes, and leaves.
// Its group routes collected pieces to it and starts it.

#include <memory>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/core/dir_utility.h"
#include "match3/items/group_member_items.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/pooled_item.h"
#include "match3/items/spreader_items.h"
#include "match3/items/walker_water_hook.h"

namespace Core {

class GameCell;
class GameLogic;

class CropperItem : public FixedItem<CropperItem, ItemType::Cropper>,
                    public IWholeIncome,
                    public IExWholePostIncome,
                    public ICropperMotion,
                    public ICropperItem {
public:
    enum class MoveState : int32_t { EMSNull = 0, EMSMove = 1, EMSMoceEnd = 2 };
    static constexpr float StartLiftValue = 0.1f;
    static constexpr float EndLiftValue = 0.85f;
    static constexpr int32_t segmentDurationFrame = 5;

    // 110 Left, 111 Right, 112 Top, 113 Bottom.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void initCopy(CropperItem& copy) const;

    // Made at creation; null when the level has no water hook installed.
    std::unique_ptr<IWalkerWaterHook> _waterHalfLineLogicExtHandler;
    float _liftValue = StartLiftValue;
    AroundDir _dir = AroundDir::None;
    int32_t dataId = 0;
    ColorType TargetColorType = ColorType::None;
    int32_t SortId = 0;
    int32_t TargetNum = 0;
    int32_t curCollectNum = 0;
    MoveState _moveState = MoveState::EMSNull;
    int32_t Index = 0;

    bool IsUseUniversalDestroy() const override { return false; }
    // Target number, colour and order from the level's cropper records.
    void initData() override;
    ColorType GetTargetColorType() const override { return TargetColorType; }
    int32_t GetSortId() const override { return SortId; }
    bool getCanCollect() const override { return isOnTopInCellHasHitData(); }
    bool CollectEnd() const override { return curCollectNum >= TargetNum; }
    bool isNotMoving() const override { return _moveState == MoveState::EMSNull; }
    // Seconds before the drive starts.
    float getDelayTime() const override;
    // A plain piece of its colour flies into it.
    void GetNeedColor(GameItem* piece) override;
    void collectOne();
    void execItemLogic(HitProperty hitProperty) override;
    void StartMove() override;
    bool ToLimitEdge(int32_t index) const;
    void GetViewData() override;
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void GetExWholeCells(std::vector<RowCol>& cells) override;
    bool CellIsHasTarget(const GameCell* cell) const;
    void reuse() override;

private:
    bool isVertical() const { return _dir == AroundDir::Top || _dir == AroundDir::Bottom; }
    void setMoveData(float lead, float duration);
    void OnHitGameCell();
    int32_t lastFrames = -1;
    std::vector<RowCol> framCacheList;
    int32_t lastFrames2 = -1;
    std::vector<RowCol> framCacheList2;
};

}  // namespace Core
