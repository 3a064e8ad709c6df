#pragma once
// Floor, under-layer, producer, portal, shaft and cover items of one cell.
// They never move; a cell with a NormalMap floor belongs to the board.

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "match3/items/game_item.h"
#include "match3/items/group_member_interfaces.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/up_down_produce_map_item.h"
#include "match3/board/level_mode.h"
#include "match3/level/level_data.h"
#include "match3/core/color_type.h"
#include "match3/core/data_ids.h"
#include "match3/core/dir_utility.h"

namespace Core {

class GameCell;
class IReelItemGroup;
class ItemGroup;
class GameLogic;

// The normal floor: its presence makes the cell part of the board.
class NormalMapItem : public MapItem, public IBackgroundItem {
public:
    // The data id and the source are not read.
    static std::shared_ptr<NormalMapItem> newByDataId(int32_t mapId, DataIdSource source, int32_t row, int32_t col);
    void GetViewData() override;
    // The view plays the hammer tool's hit on the floor.
    void HammerHitItem();
    void RefreshView() { pulse(ItemState::OnRefresh); }
};

// The water floor every board cell holds: dry (no view) until a hit makes it
// wet, which happens once and for good.
class WaterMapItem : public MapItem {
public:
    static std::shared_ptr<WaterMapItem> getItem(int32_t row, int32_t col);
    bool hasCreateView = false;
    bool NeedCreateItemView() const override { return hasCreateView; }
    bool IsUnderItemSingle() const override { return hasCreateView; }
    bool IsHaveWaterView() const { return hasCreateView; }
    // No hit reaches water under a conveyor.
    bool canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) override;
    void execItemLogic(HitProperty hitProperty) override;
    void initView() override;
    void runSelectAction() override {}
    void RefreshView();
    // Hits the water lily on this cell at once and those on the four neighbours after a delay.
    void HitAroundAndSelfNymphaea();
    static bool isValidWaterItem(int32_t row, int32_t col);
    int32_t getAroundDir() const;
};

class FallCollectMapItem : public MapItem, public IBackgroundItem {
public:
    static std::shared_ptr<FallCollectMapItem> getItem(int32_t row, int32_t col);
    bool NeedCreateItemView() const override { return false; }
};

class FieldItem : public MapItem {
public:
    static std::shared_ptr<FieldItem> getItem(int32_t row, int32_t col);
    void GetViewData() override;
    void execDestroy(HitProperty hitProperty) override;
    void execDestroyView(HitProperty hitProperty) override;
    int32_t getAroundDir() const;
    void refreshAroundFieldItems();
    bool isValidItem(int32_t row, int32_t col) const;
};

class PicnicBlanketMapItem : public MapItem {
public:
    // Joins the level's picnic-blanket group when one exists (run-time spreading).
    static std::shared_ptr<PicnicBlanketMapItem> getItem(int32_t row, int32_t col);
    bool IsUnderItemSingle() const override { return true; }
    void RefreshView() {}
    void execDestroy(HitProperty hitProperty) override;
    int32_t direction = 0;
};

// The grass floor; its level follows the ice id.
class IceMapItem : public MapItem {
public:
    static std::shared_ptr<IceMapItem> getItem(int32_t iceId, int32_t row, int32_t col, int32_t firstCustomData);
    bool IsUnderItemSingle() const override { return true; }
};

// A tile of up to three layers; every lost layer is reported to the goals on its own.
class TileMapItem : public MapItem {
public:
    static std::shared_ptr<TileMapItem> getItem(int32_t id, int32_t row, int32_t col);
    bool IsUnderItemSingle() const override { return true; }
    void execItemLogic(HitProperty hitProperty) override;
    // The next collected layer, or -1.
    int32_t getCollectLevelQueue();
    int32_t lastLevel = 0;
    std::deque<int32_t> collectLevelQueue;
    std::deque<int32_t> levelQueue;
};

// One cell of a dog's path.
class DogLineMapItem : public MapItem, public IBackgroundItem {
public:
    static std::shared_ptr<DogLineMapItem> getItem(int32_t row, int32_t col);
    bool IsUnderItemSingle() const override { return true; }
    void setPreAndNextPath(RowCol previous, RowCol next, bool isStart);
    void GetViewData() override;
    RowCol prePathRowCol{};
    RowCol nextPathRowCol{};
    bool start = false;
};

// One cell of a cat's path.
class CatLineMapItem : public MapItem {
public:
    static std::shared_ptr<CatLineMapItem> getItem(int32_t row, int32_t col);
    void setPreAndNextPath(RowCol previous, RowCol next);
    void GetViewData() override;
    RowCol prePathRowCol{};
    RowCol nextPathRowCol{};
};

// One border cell of a rose conveyor's path.
class RoseBackItem : public MapItem {
public:
    static std::shared_ptr<RoseBackItem> getItem(int32_t row, int32_t col, int32_t groupIndex, bool hideSign);
    void setPreAndNextPath(RowCol previous, RowCol next);
    Dir getFromDir(RowCol previous) const;
    Dir getToDir(RowCol next) const;
    // A closed 2 by 2 loop (five cells, first equal to last) is all small corners.
    void checkIsSmallCorner(std::span<const RowCol> path, int32_t index, const std::vector<RoseBackItem*>& list);
    void checkOtherIsSmallCorner(std::span<const RowCol> path, int32_t index,
                                 const std::vector<RoseBackItem*>& list, bool isLoop);
    void isStartOrEnd(int32_t index, int32_t length);
    // The view plays one conveyor step.
    void setCurrentState();
    void GetViewData() override;
    int32_t _indexID = 0;
    bool _hideSign = false;
    Dir fromDir = Dir::None;
    Dir toDir = Dir::None;
    bool isSmallCorner = false;
    int32_t isTwoEnd = -1;
};

class RoseQuadItem : public MapItem {
public:
    static std::shared_ptr<RoseQuadItem> getItem(int32_t row, int32_t col, int32_t groupIndex);
    void initView() override;
    int32_t _indexID = 0;
};

// Marks a piece that a cover released to be examined for matches again one frame later.
void ScheduleCoverRecheck(GameCell* cell);

// The cloud: no match in its cell until it is cleared.
class CloudMapItem : public MapItem {
public:
    static std::shared_ptr<CloudMapItem> getItem(int32_t id, int32_t row, int32_t col);
    void initData() override;
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroy(HitProperty hitProperty) override;
    // Once the cloud goal is complete every cloud left goes (the stable phase's cloud handler).
    static bool DestroyAllAfterTarget(GameLogic* logic);
    bool inited = false;
};

// The iron net: no match in its cell until its level reaches 0; hits show no pulse.
class IronNetworkMapItem : public MapItem {
public:
    // At run time the net joins the level's first iron-net group.
    static std::shared_ptr<IronNetworkMapItem> getItem(int32_t id, int32_t row, int32_t col);
    void GetViewData() override;
    void initData() override;
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroy(HitProperty hitProperty) override;
    void RefreshView() { pulse(ItemState::OnRefresh); }
    void revertView();
    static bool isValidIronNetworkItem(int32_t row, int32_t col);
    bool inited = false;
};

// The hidden board: its cell is hidden until it is cleared.
class HiddenBoardMapItem : public MapItem,
                           public IItemFallLogic,
                           public IWholeIncome,
                           public ISelfWholeIncome,
                           public ICoupleItemExIncome,
                           public IOnceIncome {
public:
    // Every new hidden board resets the shared per-frame cell lists.
    static std::shared_ptr<HiddenBoardMapItem> getItem(int32_t row, int32_t col, int32_t id);
    void GetViewData() override;
    void initData() override;
    void execDestroy(HitProperty hitProperty) override;
    void execDestroyView(HitProperty hitProperty) override;
    int32_t getHiddenBoardDir() const;
    int32_t getBoardSideDir() const;
    void resetMap();
    std::string IncomeKeyName(bool isTarget) const override {
        return isTarget ? "Carpet_Target" : "Carpet_NoTarget";
    }
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void GetSelfWholeCells(std::vector<RowCol>& cells) override;
    void Enter(Item*) override {}
    void Exit(Item* item) override;

    static inline int32_t lastFrames = -1;
    static inline int32_t lastFramesWhole = -1;
    static inline std::vector<RowCol> framCacheList;
    static inline std::vector<RowCol> whole;
};

// Base of the portal and shaft items: the paired cell and whether this is the entrance.
class TransmitMapItem : public MapItem, public IBackgroundItem {
public:
    RowCol connectRowCol{};
    bool isEnter = false;
    // Pulses the trigger stage, so that the entry's view plays a piece going in.
    void Trigger();
    // How many times Trigger ran (read by tests and tools).
    int32_t triggerCount = 0;
};

class EnterPortalMapItem : public TransmitMapItem {
public:
    // Colour 0 shows Color5.
    static std::shared_ptr<EnterPortalMapItem> getItem(int32_t row, int32_t col, int32_t color);
    // Places the exit at the cell the portal record of this cell names.
    void initData() override;
};
class ExitPortalMapItem : public TransmitMapItem {
public:
    static std::shared_ptr<ExitPortalMapItem> getItem(int32_t row, int32_t col, int32_t color, RowCol entry);
};
class EnterShaftMapItem : public TransmitMapItem {
public:
    static std::shared_ptr<EnterShaftMapItem> getItem(int32_t row, int32_t col);
    bool NeedCreateItemView() const override { return false; }
    void initData() override;
};
class ExitShaftMapItem : public TransmitMapItem {
public:
    static std::shared_ptr<ExitShaftMapItem> getItem(int32_t row, int32_t col, RowCol entry);
    bool NeedCreateItemView() const override { return false; }
};

// One piece of a glass cover: a rectangle of pieces of level 5 that breaks as
// a whole when one piece is worn through. The rectangles of the running level
// are kept class-wide by group index.
class GlassCoverMapItem : public MapItem,
                          public ILevelSubIncome,
                          public IWholeIncome,
                          public ISelfWholeIncome,
                          public IGlassCoverPiece {
public:
    static std::shared_ptr<GlassCoverMapItem> getItem(int32_t row, int32_t col, int32_t level, int32_t groupIndex,
                                                      bool sweep, int32_t width, int32_t height);
    void GetViewData() override;
    void initView() override;
    // Lowers its own level; at 0 the whole rectangle breaks.
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroy(HitProperty hitProperty) override;
    void execDestroyView(HitProperty hitProperty) override;
    void LevelSubIncome(int32_t& levelFactor, std::string& entryName) const override;
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void GetSelfWholeCells(std::vector<RowCol>& cells) override;
    void setInnerCells(std::shared_ptr<const std::vector<RowCol>> cells) override { notEdgeRowCol = std::move(cells); }

    // Lays the pieces of the rectangle from first (top-left) to last, locks
    // its cells and returns the rectangle's group index; -1 for no cells.
    static int32_t LayGlassCover(RowCol first, RowCol last, ItemGroup* group);
    // Frees every cell of rectangle g; the piece in the source cell is left to the hit that wore it through.
    static void DestroyGlassCoverGroup(int32_t groupIndex, GameCell* source);
    // A new level starts with no rectangles.
    static void ResetClassWideState();
    static inline int32_t glassCoverGroupIndex = 0;
    static inline std::map<int32_t, std::array<RowCol, 2>> glassCoverGroupStartEndRowCol;

    int32_t m_groupIndex = 0;
    bool _shouldCreatSweepEffect = false;
    int32_t _width = 0;
    int32_t _height = 0;
    std::shared_ptr<const std::vector<RowCol>> notEdgeRowCol;
};

// Class-wide state of the map item kinds, reset when a level's board is set up.
void ResetMapItemClassState();

// One mat over a rectangle, anchored at the end opposite its direction; it is
// cut back one line (row or column) at a time from the side its direction names.
class MatMapItem : public MapItem, public IMatItem, public IWholeIncome, public ISelfWholeIncome {
public:
    static std::shared_ptr<MatMapItem> getItem(int32_t row, int32_t col, int32_t width, int32_t height, Dir direction,
                                               int32_t level);
    void init(int32_t row, int32_t col, int32_t width, int32_t height, Dir direction, int32_t level);
    std::vector<RowCol>& wholeCellPos() override { return wholeCellPos_; }
    void GetViewData() override;
    void initView() override;
    // Runs the line cuts of the lines beyond the hit cell's distance d from the anchor; d becomes the level.
    int32_t CalculateLevel(RowCol cell) override;
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroy(HitProperty hitProperty) override;
    // Removes the line on the side the direction names.
    void hitMat(HitProperty hitProperty);
    void removeMat(GameCell* cell, std::vector<GameCell*>& removed, HitProperty hitProperty);
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void GetSelfWholeCells(std::vector<RowCol>& cells) override;

    Dir direction = Dir::None;
    std::vector<RowCol> destroyEffectRange;
    int32_t matWidth = 0;
    int32_t matHeigth = 0;
    bool initedView = false;
    int32_t rowToRemove = 0;
    int32_t colToRemove = 0;

private:
    // The cells still covered (wholeCellPos).
    std::vector<RowCol> wholeCellPos_;
};

// One reel along its group's path, anchored at the path's first cell; a hit
// releases the path from its far end down to the hit cell.
class ReelMapItem : public MapItem,
                    public IWholeIncome,
                    public ISelfWholeIncome,
                    public INeedAverageLevel {
public:
    static std::shared_ptr<ReelMapItem> getItem(int32_t row, int32_t col, Dir direction, int32_t level);
    IReelItemGroup* currentGroup() const;
    bool IsLineItem() const override { return true; }
    void GetViewData() override;
    void initView() override;
    void InitGroup(ItemGroup* group) override;
    // The index of the cell on the path; 0 off it.
    int32_t CalculateLevel(RowCol cell) override;
    void execItemLogic(HitProperty hitProperty) override;
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void GetSelfWholeCells(std::vector<RowCol>& cells) override;
    void GetNeedAverageLevelData(RowCol pos, int32_t& index, int32_t& count) override;

    Dir direction = Dir::None;
};

// The curtain over a rectangle: it opens when its own goal is collected.
class CurtainMapItem : public MapItem, public ICurtainItem, public IWholeIncome, public ISelfWholeIncome {
public:
    static std::shared_ptr<CurtainMapItem> getItem(int32_t row, int32_t col, const LevelData::CurtainItemData* record);
    void GetViewData() override;
    void initView() override;
    // Once: locks every cell of the rectangle and registers the curtain where no curtain lies yet.
    void initData() override;
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroy(HitProperty hitProperty) override;
    void execDestroyView(HitProperty hitProperty) override;
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void GetSelfWholeCells(std::vector<RowCol>& cells) override;
    Point GetCenterPoint() const;
    // The cell holds an item of one of the types (a plain piece of the target's colour for ids 1 to 6).
    bool CellIsHasTarget(const std::vector<ItemType>& types, GameCell* cell) const;

    // ICurtainItem
    int32_t curtainIndex() const override { return index; }
    int32_t curtainTargetId() const override { return target.id; }
    int32_t collectedNum() const override { return target.hasNum; }
    void setCollectedNum(int32_t value) override { target.hasNum = value; }
    int32_t needNum() const override { return target.needNum; }
    bool isEffectTarget(const Item* item) const override;
    void runHitAction() override;
    void CollectFinish() override;

    const LevelData::CurtainItemData* record = nullptr;
    bool collectFinish = false;
    int32_t index = 0;
    Target target;
    RowCol startRowCol{};
    RowCol endRowCol{};
    bool initedView = false;
    int32_t lastFrames = -1;
    std::vector<RowCol> framCacheList;
    std::vector<RowCol> whole;
    bool inited = false;
    float destroyDelayTime = 0.0f;

private:
    bool collectFinishStarted_ = false;
    bool destroyStarted_ = false;
};

// The makers through which the cover groups lay glass pieces, mats and reels.
void InstallCoverMakers();

// The balloon producer of a cell: between moves it turns the plain piece of
// its cell into a new balloon, within the limits of its group's rule.
class ProduceNewBalloonMapItem : public MapItem, public IBackgroundItem {
public:
    // Null when the level has no balloon group of that id.
    static std::shared_ptr<ProduceNewBalloonMapItem> getItem(int32_t groupId, GameLogic* logic, int32_t row,
                                                             int32_t col);
    bool NeedCreateItemView() const override { return false; }
    // True when it placed a balloon.
    bool onStableHandler() override;
    const LevelData::ProduceNewBalloonGroupRule* _newBalloonRule = nullptr;

private:
    bool mayPlace(GameLogic* logic) const;
};

}  // namespace Core
