#pragma once
// The one place where the level logic tells the view what to show: each
// command packs a message struct (and, for larger payloads, a share-data
// record stored first) into the running level's open logic frame.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "match3/bus/message_structs.h"
#include "match3/core/row_col.h"
#include "match3/core/transmit_data.h"
#include "match3/bus/message_share_data.h"
#include "match3/core/tool_vo.h"

namespace Core {

class ActionClipTableCache;
class GameCell;
class GameItem;
class Item;
class ViewDatabases;

// The last switch sent for each hash code. Items' hash codes count up from
// the level's start, so one byte per code from the first one seen holds
// them without a node each; a code far outside that range goes to a map.
class ViewAniEnableMemo {
public:
    enum class Last : int8_t { None = 0, Off = 1, On = 2 };
    // Stores the switch for the code and returns the one stored before.
    Last exchange(int32_t hashCode, bool value) {
        const auto at = static_cast<uint64_t>(static_cast<int64_t>(hashCode) - base_);
        if (at < byCode_.size()) {
            Last& slot = byCode_[at];
            // An empty slot may still have its code in the map.
            if (slot != Last::None || others_.empty()) {
                const Last last = slot;
                slot = value ? Last::On : Last::Off;
                return last;
            }
        }
        return exchangeSlow(hashCode, value);
    }
    void clear();

private:
    static constexpr int64_t kMaxAhead = 1 << 16;
    // A level's worth of codes, taken once when the first one comes.
    static constexpr size_t kReserved = 1 << 16;
    static constexpr size_t kGrowth = 256;
    bool dense(int32_t hashCode) const;
    Last exchangeSlow(int32_t hashCode, bool value);
    int64_t base_ = 0;
    bool hasBase_ = false;
    std::vector<Last> byCode_;
    std::unordered_map<int32_t, bool> others_;
};

class ViewBridge {
public:
    // Item views.
    static void CreateItemView(Item* item);
    static void RemoveItemView(int32_t hashCode);
    static void DestroyItemView(int32_t hashCode, ItemType itemType, HitSource source);
    static void SetViewActiveCommandPlay(int32_t hash);
    static void SetViewIsItemViewPlay(int32_t hash, bool value);
    static void SetViewRowColPlay(int32_t fallItemHashCode, int32_t subFallItemHashCode, RowCol rowCol);
    static void SetItemZOrderViewCommandPlay(GameItem* item, int32_t z);
    static void SetViewAniEnable(int32_t hashCode, bool value);
    static void SetViewFallAniForceIsOne(int32_t hashCode);
    static void RefreshViewCommandPlay();
    static void GameItemSelectViewCommandPlay(int32_t row, int32_t col);
    static void moveItemView(int32_t hashCode, Point targetPosition);

    // Falls, moves and swaps.
    static void ProduceFallItemMoveViewActionPlay(float durationTime, int32_t hashCode, float startX, float endX,
                                                  float startY, float endY, GameItem* item, bool isToHiddenMap,
                                                  float scale);
    static void GenericFallViewActionRun(float totalDuration, float durationTime, int32_t hashCode, float startX,
                                         float endX, float startY, float endY, bool needRemoveView);
    static void GenericFallViewActionRun(const GenericFallViewStruct& s);
    static void GenericRefreshViewActionRun(GameItem* gameItem, float startX, float endX, float startY, float endY);
    static void NewFallShakeViewActionPlay(int32_t hashCode, float scale);
    static void GameItemMoveToBoundaryViewActionPlay(int32_t hashCode, MoveDirection direction);
    static void PassOneCellUpActionPlay(int32_t fallItemHashCode, int32_t subFallItemHashCode, RowCol fromRowCol,
                                        RowCol toRowCol, float dur);
    static void PassOneCellDownActionPlay(int32_t fallItemHashCode, int32_t subFallItemHashCode, RowCol fromRowCol,
                                          RowCol toRowCol, float dur);
    static void TransmitFallPlay(GameItem* fallItem, const TransmitData& transmitData, bool isToHiddenMap);
    static void ConveyorMoveEndItemView(int32_t oldHashCode, int32_t newHashCode, Point fromCellXy,
                                        Point fromCellEndXy, Point toCellStartXy, Point toCellXy, int32_t duration);
    static void SwapItemsViewActionPlay(GameCell* cell1, GameCell* cell2);
    static void SwapFailItemsViewActionPlay(GameCell* cell1, GameCell* cell2);
    static SwapItemInfoStruct GetSwapItemInfo(GameCell* cell);

    // Effects.
    static void CreateEffectView(int32_t effectId, const std::vector<int32_t>& dataArray, const ViewDatabases& userData,
                                 bool byHashKey, const std::string& hashKey, float delayTime);
    static void CreateEffectViewByHashKey(EngineViewId effectId, int32_t row, int32_t col, const std::string& hashKey);
    static std::string CreatePaperEffectView(EngineViewId effectId, int32_t row, int32_t col, int32_t hashCode);
    static std::string PaperEffectKey(EngineViewId effectId, int32_t row, int32_t col, int32_t hashCode);
    static void RemoveEffectView(int32_t hashCode);
    static void RemoveEffectViewByHashKey(const std::string& hashKey);
    static void PaperAirPlaneFiveAddNumViewCommandPlay(const std::string& hashKey, int32_t num);
    static void GenEffectViewCommandPlay(GameCell* effectGenCell, int32_t effectItemHash,
                                         const std::vector<GameCell*>& matchCells);
    static void JamItemExtendViewCommandPlay(const JamItemExtendStruct& param);
    static void RichJamItemExtendViewCommandPlay(const RichJamItemExtendStruct& param);

    // Sounds.
    static void PlayCommandSoundEffect(int32_t audioID);

    // Collections.
    static void FlightCollectViewActionPlay(int32_t aimrow, int32_t aimcol, ItemType itemType, ColorType colorType,
                                            float duration, Vector3f endPoint, float statDelay);
    static void CloudItemCollectViewCommandPlay(int32_t row, int32_t col, float endPosY);
    static void DogBallCollectViewCommandPlay(int32_t hashCode);
    static void CurtainCollectActionPlay(int32_t curtainHashCode, Item* item);
    static void ActivityItemCollectViewCommand(int32_t row, int32_t col, ColorType color, ItemType type, int32_t num,
                                               bool isStepTrans);

    // Tools.
    static void HammerEffectItemViewCommandPlay(int32_t row, int32_t col);
    static void BasketEffectItemViewCommandPlay(int32_t row, int32_t col);
    static void ScissorEffectItemViewCommandPlay(int32_t oriRow, int32_t oriCol, int32_t endRow, int32_t endCol,
                                                 bool needRotate);
    static void RakeEffectItemViewCommandPlay(int32_t oriRow, int32_t oriCol, int32_t endRow, int32_t endCol,
                                              bool needRotate);
    static void WinningStreakCRewardViewCommandPlay(const std::vector<ToolVo>& toolList, int32_t rewardLevel);

    // Key frames.
    static void KeyFramesPlay(int32_t hashCode, std::shared_ptr<KeyFrameArray> data);
    static void KeyFramesRawDataPlay(int32_t hashCode, float frame1Time, int32_t duration, Point endPos,
                                     Point position);

    // View clips.
    static void DealOtherViewInCellClipViewExec(
        float startTime, std::shared_ptr<const std::vector<int32_t>> containTypeHashCodeArray,
        std::shared_ptr<const std::vector<std::vector<std::string>>> containTypeValueArray,
        std::shared_ptr<const std::vector<int32_t>> otherHashCodeArray,
        std::shared_ptr<const std::vector<ItemType>> otherItemTypeArray, const DealClipInfoStruct& dealClipInfoStruct);
    static void HiddenBoardShowMapExec(float startTime, bool isShowGradually,
                                       std::shared_ptr<const std::vector<HiddenBoardShowMapItemInfoStruct>> infos);
    static bool IsLogicExecClip(const ActionClipTableCache& clip);
    static void ExecLogicClip(Item* item, const ActionClipTableCache& clip, ViewDatabases* userData);

    // Level start: called once when a level's logic is created; nothing to do.
    static void NewViewManagerInit() {}
    // The animation-switch memo; emptied when a level's logic is created,
    // since hash codes start again with every level.
    static void ClearSetViewAniEnableMemo() { _setViewAniEnableDic.clear(); }

private:
    template <class T>
    static void Send(const T& message);
    static inline ViewAniEnableMemo _setViewAniEnableDic;
};

}  // namespace Core
