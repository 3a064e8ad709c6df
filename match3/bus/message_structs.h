#pragma once
// Every record that crosses the logic-view bus: plain value records of fixed
// layout (integers, floats, one-byte booleans, 32-bit enumerations and nested
// plain records), copied by value into the pools. Fields keep their order;
// the chunk capacity of each type follows from its size (the layout is
// checked at compile time in message_layout_check.cpp). A payload of
// variable size travels as share data whose instance id the record carries.
// Names that recur: hashCode is the hash code of a logic item (the key of its
// view); row and col name a board cell; x, y and fields ending in X or Y are
// positions in board units. Default-made records are all zero.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "match3/core/base_state.h"
#include "match3/core/color_type.h"
#include "match3/core/dir_utility.h"
#include "match3/core/engine_view_id.h"
#include "match3/core/game_oper_log.h"
#include "match3/core/hit_property.h"
#include "match3/core/item_type.h"
#include "match3/core/row_col.h"

namespace Core {

// ---- enumerations ---------------------------------------------------------------

// AddStepEnum is the replay record's (match3/core/game_oper_log.h).
enum class UseToolType : int32_t { Hammer = 0, Rake = 1, Glove = 2, Cleaner = 3, TipUseBtn = 4, Cancle = 5 };
enum class GuideType : int32_t { None = 0, CumulativeD4PatchGuide1 = 1, CumulativeD4PatchGuide2 = 2, SuperFive = 3 };
enum class StateType : int32_t { Enter = 0, Stay = 1, Leave = 2 };
enum class ToolType : int32_t {
    None = 0,
    PlusFive = 1,
    Line = 103,
    Row = 104,
    Column = 105,
    Four = 106,
    Bomb = 107,
    Five = 108,
    SuperBoosterEffect = 110,
    LineActivity = 201,
    RowActivity = 202,
    ColumnActivity = 203,
    FourActivity = 204,
    BombActivity = 205,
    FiveActivity = 206,
    StepActivity = 207,
    First = 1001,
    Second = 1002,
    Third = 1003,
    Hammer = 1004,
    Rake = 1005,
    Glove = 1006,
    Cleaner = 1007,
    SuperFive = 5004,
    SuperBooster = 5005,
};
enum class ToolUseState : int32_t { None = 0, Use = 1, Cancel = 2, Finish = 3 };
enum class MoveDirection : int32_t { Left = 1, Right = 2, Top = 3, Bottom = 4 };

// ---- nested records -------------------------------------------------------------

// A point in space.
struct Vector3f {
    float x{};
    float y{};
    float z{};
};

// One fall segment of a view (also a message of its own): move from
// (startX, startY) to (endX, endY) in durationTime; totalDuration is the fall
// time already elapsed when the segment starts and picks the point on the
// fall curve; remove the view at the end when needRemoveView.
struct GenericFallViewStruct {
    float totalDuration{};
    float durationTime{};
    int32_t hashCode{};
    float startX{};
    float endX{};
    float startY{};
    float endY{};
    bool needRemoveView{};
};

// How a clip treats the other views of a cell: activate all, restore their
// scale, stop all their animations, and three ranges of item types it concerns.
struct DealClipInfoStruct {
    bool isActiveAll{};
    bool isRevertScale{};
    bool isAllStopAni{};
    ItemType startItemType_1{};
    ItemType endItemType_1{};
    ItemType startItemType_2{};
    ItemType endItemType_2{};
    ItemType startItemType_3{};
    ItemType endItemType_3{};
};

// One side of a swap; type and hashes are -1 for an empty cell or a piece
// without a sub item.
struct SwapItemInfoStruct {
    ItemType itemType{};
    int32_t itemHashCode{};
    float cellX{};
    float cellY{};
    int32_t subItemHashCode{};
    RowCol rowCol{};
};

// One tutorial item to point at during the swap state.
struct GuideInfoStruct {
    GuideType guideType{};
    int32_t row{};
    int32_t col{};
};

// One item (and sub item) of a hidden board cell to reveal.
struct HiddenBoardShowMapItemInfoStruct {
    int32_t itemHashCode{};
    int32_t subItemHashCode{};
};

// ---- logic to view (76), in the order of the view's table --------------------------

// Create the view of an item at its cell, with its size in cells; the view of a flying piece or of an
// item coming out of a portal is created with row, col, height and width 0.
struct CreateItemViewStruct {
    int32_t hashCode{};
    ItemType itemType{};
    int32_t row{};
    int32_t col{};
    int32_t height{};
    int32_t width{};
};
// An item's data changed and the view clips configured for that change must be played on its view
// (payload OnItemBaseDataExecClipShareData).
struct OnItemBaseDataExecClipStruct {
    int32_t hashCode{};
    uint32_t shareDataInstanceId{};
};
// Remove an item's view.
struct RemoveItemViewStruct {
    int32_t hashCode{};
};
// Remove an effect view.
struct RemoveEffectViewStruct {
    int32_t hashCode{};
};
// Remove the effect view registered under a text key (payload RemoveEffectViewByHashKeyData).
struct RemoveEffectViewByHashKeyStruct {
    uint32_t shareDataInstanceId{};
};
// Play the destruction of an item's view, with what destroyed it.
struct DestroyItemViewStruct {
    int32_t hashCode{};
    ItemType itemType{};
    HitSource hitSource{};
};
// Move a view from one point to another during a reshuffle.
struct GenericRefreshViewStruct {
    float durationTime{};
    int32_t hashCode{};
    float startX{};
    float endX{};
    float startY{};
    float endY{};
};
// A new item falls in from the producer above its cell along the nested fall segment (whose
// needRemoveView is false); endScale is the view's final scale; isToHiddenMap is set when the target
// cell is hidden.
struct ProduceFallViewStruct {
    ItemType itemType{};
    float durationTime{};
    float endScale{};
    bool isToHiddenMap{};
    GenericFallViewStruct genericFallViewStruct{};
};
// Shake a view after it lands, with the given strength.
struct FallShakeViewStruct {
    int32_t hashCode{};
    float scale{};
};
// An item moves off the board edge in a direction.
struct ItemMoveToBoundaryViewStruct {
    int32_t hashCode{};
    MoveDirection direction{};
};
// Play a sound effect by its id.
struct PlaySoundEffectViewStruct {
    int32_t audioId{};
};
// Create an effect view of view id effectId after delayTime (payload CreateEffectViewShareData), whose
// text key names the effect when byHashKey is set.
struct CreateEffectViewStruct {
    bool byHashKey{};
    int32_t effectId{};
    float delayTime{};
    uint32_t shareDataInstanceId{};
};
// Create an effect view at a cell and register it under a text key (payload
// CreateEffectViewSimpleShareData).
struct CreateEffectViewSimpleStruct {
    EngineViewId effectId{};
    int32_t row{};
    int32_t col{};
    uint32_t shareDataInstanceId{};
};
// Create a paper-plane effect view at a cell and register it under a text key (payload
// CreatePaperEffectViewShareData).
struct CreatePaperEffectViewStruct {
    EngineViewId effectId{};
    int32_t row{};
    int32_t col{};
    uint32_t shareDataInstanceId{};
};
// A piece flies from cell (row, col) to the end point vector in duration, starting after statDelay; its
// view is a temporary one created just before by a CreateItemViewStruct.
struct FlightCollectViewStruct {
    int32_t hashCode{};
    int32_t row{};
    int32_t col{};
    float duration{};
    Vector3f vector{};
    float statDelay{};
};
// The cloud at a cell is collected for its target; endPosY is the y position of the cloud target in the
// target panel.
struct CloudCollectViewStruct {
    int32_t row{};
    int32_t col{};
    float endPosY{};
};
// A dog's ball is collected.
struct DogBallCollectViewStruct {
    int32_t hashCode{};
};
// A curtain (hashCode) collects the item of type itemType at cell (row, col); level is the item's
// curtain collect level plus one for a milk box and 0 for other items.
struct CurtainCollectViewStruct {
    int32_t hashCode{};
    int32_t row{};
    int32_t col{};
    ItemType itemType{};
    int32_t level{};
};
// Num activity items of a colour and item type were collected at a cell; isSuccessState tells that the
// logic was already in the success state, isStepTrans that the collection comes from the bonus phase
// turning remaining moves into specials.
struct ActivityItemCollectViewStruct {
    int32_t row{};
    int32_t col{};
    ColorType color{};
    ItemType itemType{};
    int32_t num{};
    bool isSuccessState{};
    bool isStepTrans{};
};
// An item and its sub item move one cell, up when isUp, else down, in dur.
struct PassOneCellViewStruct {
    int32_t fallItemHashCode{};
    int32_t subFallItemHashCode{};
    RowCol fromRowCol{};
    RowCol toRowCol{};
    float dur{};
    bool isUp{};
};
// Set the cell of an item's view and of its sub item's view.
struct SetViewRowColStruct {
    int32_t fallItemHashCode{};
    int32_t subFallItemHashCode{};
    RowCol rowCol{};
};
// Switch a view's animation on or off; every hash starts as off, and the producer sends the record only
// when the value differs from the last one recorded for that hash.
struct SetViewAniEnableStruct {
    int32_t hashCode{};
    bool value{};
};
// Activate a view.
struct SetViewActiveStruct {
    int32_t hashCode{};
};
// Set the drawing order of an item's view and of its sub item's view (subItemHashCode 0 and subItemType
// -1 without a sub item).
struct SetItemZOrderViewStruct {
    int32_t hashCode{};
    ItemType itemType{};
    int32_t subItemHashCode{};
    ItemType subItemType{};
    int32_t z{};
};
// Set whether a view may change its cell.
struct SetViewIsItemViewStruct {
    int32_t hashCode{};
    bool value{};
};
// Jam spreads into cell (toRow, toCol) in direction dir.
struct JamItemExtendStruct {
    int32_t toRow{};
    int32_t toCol{};
    AroundDir dir{};
};
// Rich jam spreads into cell (toRow, toCol) in direction dir, with the direction dstDir at the
// destination.
struct RichJamItemExtendStruct {
    int32_t toRow{};
    int32_t toCol{};
    AroundDir dir{};
    AroundDir dstDir{};
};
// The remaining and the used moves changed.
struct StepChangeStruct {
    int32_t leftStep{};
    int32_t useStep{};
};
// The move state machine entered a state (Enter, with whether the tool state must be entered and the
// number of swap-state entries so far) or left it (Leave, with false and 0).
struct StateChangeStruct {
    StateName stateName{};
    StateType stateType{};
    bool isNeedEnterToolState{};
    int32_t enterSwapNum{};
};
// A tool's state changed: Use when it is selected, Cancel when it is deselected (switching sends the
// old tool's Cancel, with None when no tool was selected, and then the new tool's Use, both in one
// call), Finish when it has been used.
struct ToolChangeStruct {
    ToolType toolType{};
    ToolUseState toolUseState{};
};
// The use of a booster is confirmed: sent when it strikes the board.
struct ConfirmUsePropStruct {
    ToolType toolType{};
};
// A booster has been used: sent when its action is done (for the hammer some time after the
// confirmation, for the others together with it).
struct UsePropStruct {
    ToolType toolType{};
};
// Show the selection mark at a cell.
struct ItemSelectViewPlayStruct {
    int32_t row{};
    int32_t col{};
};
// No move is left and a reshuffle begins.
struct OnAddRefreshNumStruct {};
// The booster charger's energy is now energyNum (0 after it handed out a tool).
struct OnBoosterChargerChangeValueStruct {
    int32_t energyNum{};
};
// The booster charger hands out a tool.
struct OnBoosterChargerHandleToolStruct {};
// The level has failed (the fail state was entered).
struct OnFailStruct {};
// During the bonus phase a piece was destroyed at pos; coinValue is 1 for the specials of item types
// 40002 to 40005 and 0 otherwise.
struct OnPostSuccessEffectTriggerStruct {
    ItemType itemType{};
    RowCol pos{};
    int32_t coinValue{};
};
// During the bonus phase a remaining move turns into a special at pos.
struct OnPostSuccessStepToEffectStruct {
    RowCol pos{};
};
// The bonus phase after success begins.
struct OnPreSuccessStruct {};
// A forced success has completed every target.
struct OnSetLeftViewCompleteStruct {};
// The level has succeeded: the bonus phase is over or was skipped.
struct OnSuccessStruct {};
// Two pieces were swapped (their types).
struct OnSwapItemStruct {
    ItemType swapItem1Type{};
    ItemType swapItem2Type{};
};
// A target's progress changed.
struct OnTargetChangeStruct {
    int32_t id{};
    int32_t index{};
    int32_t needNum{};
    int32_t hasNum{};
    int32_t remainNum{};
    bool isComplete{};
    bool hasDirection{};
    int32_t direction{};
    int32_t windMillLevel{};
    int32_t skinName{};
    int32_t streetLamp{};
    int32_t pocketWatchNum{};
    int32_t colorId{};
    float x{};
    float y{};
    float z{};
    int32_t key{};
    bool hasWindMillLevel{};
    bool hasSkinName{};
    bool hasStreetLamp{};
    bool hasPocketWatchNum{};
    bool hasColorId{};
    bool isInverse{};
    bool isCleanerCollect{};
    int32_t durTime{};
};
// Every target is complete.
struct OnTargetCompleteStruct {};
// A touch began on no cell that can be touched (outside the board, or on a cell that is not in play or
// is hidden), or a touch ended while the cleaner is selected.
struct OnTouchBoardOutStruct {};
// The board was reshuffled.
struct RefreshViewStruct {};
// Add num to the paper-plane count shown by the effect view under a text key (payload
// PaperAirPlaneFiveAddNumShareData).
struct PaperAirPlaneFiveAddNumStruct {
    int32_t num{};
    uint32_t shareDataInstanceId{};
};
// Play the rake booster's effect from one cell to another, rotated when needRotate.
struct RakeEffectItemViewStruct {
    int32_t oriRow{};
    int32_t oriCol{};
    int32_t endRow{};
    int32_t endCol{};
    bool needRotate{};
};
// Play the scissor effect from one cell to another, rotated when needRotate.
struct ScissorEffectItemViewStruct {
    int32_t oriRow{};
    int32_t oriCol{};
    int32_t endRow{};
    int32_t endCol{};
    bool needRotate{};
};
// Play the hammer booster's effect at a cell.
struct HammerEffectItemViewStruct {
    int32_t row{};
    int32_t col{};
};
// Play the basket effect at a cell.
struct BasketEffectItemViewStruct {
    int32_t row{};
    int32_t col{};
};
// The logic's start-with-double-colour-bomb flag, sent each time the starting boosters are placed.
struct StartWitchDoubleFiveStruct {
    bool value{};
};
// Show the winning-streak reward of level rewardLevel (payload WinningStreakCRewardViewShareData).
struct WinningStreakCRewardViewStruct {
    int32_t rewardLevel{};
    uint32_t shareDataInstanceId{};
};
// An item falls into a portal along the nested segment, which removes the view at its end.
struct TransmitFallFromViewStruct {
    int32_t hashCode{};
    GenericFallViewStruct fallFromViewStruct{};
};
// The item comes out of the exit portal along the nested segment (its view created just before by a
// CreateItemViewStruct); isOriUseOneScale keeps scale 1; isToHiddenMap is set when the cell below is
// hidden.
struct TransmitFallToViewStruct {
    int32_t hashCode{};
    ItemType itemType{};
    bool isOriUseOneScale{};
    GenericFallViewStruct fallToViewStruct{};
    bool isToHiddenMap{};
};
// A matched piece moves from its cell's position (cellX, cellY) towards the cell where a special is
// created.
struct MatchItemPlayViewStruct {
    int32_t hashCode{};
    float effectGenCellX{};
    float effectGenCellY{};
    float cellX{};
    float cellY{};
};
// Play the special-creation effect for the new special hashCode at its cell.
struct ShowComposeEffectViewStruct {
    int32_t hashCode{};
    int32_t row{};
    int32_t col{};
};
// Play key frames on a view (payload KeyFrameDataShareData).
struct KeyFrameDataStruct {
    int32_t hashCode{};
    uint32_t shareDataInstanceId{};
};
// From now on the view's landing shake uses strength 1.
struct SetViewFallAniForceIsOneStruct {
    int32_t hashCode{};
};
// Apply a clip, from startTime, to the other views of a cell (payload DealClipViewShareData).
struct DealClipViewStruct {
    float startTime{};
    DealClipInfoStruct dealClipInfoStruct{};
    uint32_t shareDataInstanceId{};
};
// Reveal hidden board cells from startTime, gradually when isShowGradually (payload
// HiddenBoardShowShareData).
struct HiddenBoardShowMapStruct {
    float startTime{};
    bool isShowGradually{};
    uint32_t shareDataInstanceId{};
};
// The same state change as StateChangeStruct, for the hint timing (on leaving: Leave and false).
struct ForTipOnSwapStateEnterStruct {
    StateName stateName{};
    StateType stateType{};
    bool isNeedEnterToolState{};
};
// The possible moves found on entering the swap state (payload SetSwapTipsShareData).
struct SetSwapTipsStruct {
    uint32_t shareDataInstanceId{};
};
// Play the swap of the pieces of two cells; for a swap that makes no match isFail is set and a
// SwapFailStruct follows.
struct SwapItemsActionStruct {
    SwapItemInfoStruct item1{};
    SwapItemInfoStruct item2{};
    bool isFail{};
};
// Tutorial items for the swap state: guideInfo1 and guideInfo2 are always None at cell (0, 0);
// guideInfo3 is SuperFive at the cell of a colour bomb (item type 40005) when the level has the super
// pinwheel and such a piece is on the board, else None at (0, 0).
struct SwapStateGuideItemStruct {
    GuideInfoStruct guideInfo1{};
    GuideInfoStruct guideInfo2{};
    GuideInfoStruct guideInfo3{};
};
// The top item type of every cell of the match area, on entering the swap state (payload
// SetGameCellTopItemTypesViewShareData).
struct SetGameCellTopItemTypesViewConsumeStruct {
    uint32_t shareDataInstanceId{};
};
// The board is ready for input: sent once each time the logic comes to rest in the swap state, in the
// first logic frame in which touches are allowed, no action is running, the tool state's start pause is
// off and nothing else has been produced in that frame.
struct InSwapStateAndCanTouchViewConsumeStruct {};
// An item leaves the end of a conveyor and comes back at its start: the old view moves from fromCellXy
// to fromCellEndXy while the new view moves from toCellStartXy to toCellXy.
struct ConveyorMoveEndItemViewStruct {
    int32_t oldHashCode{};
    int32_t newHashCode{};
    Point fromCellXy{};
    Point fromCellEndXy{};
    Point toCellStartXy{};
    Point toCellXy{};
    int32_t duration{};
};
// Place a view at a point.
struct MoveViewStruct {
    int32_t hashCode{};
    Point destPosition{};
};
// A move was used.
struct OnUseStepViewConsumeStruct {};
// Snapshot of the board on entering the swap state (payload InSwapCellMsgShareData).
struct InSwapCellMsgViewConsumeStruct {
    uint32_t shareDataInstanceId{};
};
// Carries nothing; the tool state sends it when its logic resumes after the last pause is lifted.
struct NoneViewConsumeStruct {};
// Move a view by key frames from position to endPos over duration; frame1Time is the length of one
// frame (the game's current time step) when the move was made.
struct KeyFrameRawDataStruct {
    int32_t hashCode{};
    float frame1Time{};
    int32_t duration{};
    Point endPos{};
    Point position{};
};
// The swap made no match; the pieces swap back.
struct SwapFailStruct {};

// ---- view to logic (21), in the order of the logic's table --------------------------

// A touch began at a point of the board layer (the screen point mapped through the camera into the
// board layer's own coordinates).
struct OnTouchBeginStruct {
    Point pos{};
};
// The touch moved to a point of the board layer.
struct OnTouchMoveStruct {
    Point pos{};
};
// The touch ended.
struct OnTouchEndStruct {};
// A booster control was pressed: select the hammer, rake, glove or cleaner, execute the selected
// cleaner, or cancel the selected booster.
struct UseToolStruct {
    UseToolType type{};
};
// Extra moves were bought: add step moves and hand out up to eight extra
// tools. The tools are read and written by index through the two accessors;
// the entries from length on stay None.
struct PlusFiveStruct {
    static constexpr int32_t MaxExtraTools = 8;

    ToolType extraTools0{};
    ToolType extraTools1{};
    ToolType extraTools2{};
    ToolType extraTools3{};
    ToolType extraTools4{};
    ToolType extraTools5{};
    ToolType extraTools6{};
    ToolType extraTools7{};
    int32_t length{};
    int32_t step{};
    int32_t from{};

    // Index 0 to 7; any other index throws out_of_range naming the index (nothing is written).
    ToolType GetExtraTools(int32_t index) const { return const_cast<PlusFiveStruct*>(this)->tool(index); }
    void SetExtraTools(int32_t index, ToolType tool) { this->tool(index) = tool; }

private:
    ToolType& tool(int32_t index) {
        switch (index) {
            case 0: return extraTools0;
            case 1: return extraTools1;
            case 2: return extraTools2;
            case 3: return extraTools3;
            case 4: return extraTools4;
            case 5: return extraTools5;
            case 6: return extraTools6;
            case 7: return extraTools7;
            default: throw std::out_of_range(std::to_string(index));
        }
    }
};
// A purchase with more tools than the record holds is refused where it is produced.
inline bool IsStorableRecord(const PlusFiveStruct& m) { return m.length >= 0 && m.length <= PlusFiveStruct::MaxExtraTools; }
inline std::string RecordErrorText(const PlusFiveStruct& m) {
    return "PlusFiveStruct refused: length " + std::to_string(m.length) + " is outside 0 to 8";
}
// A difficulty-adjustment decision of kind ddaType; its record is the payload in the share data of the
// view-to-logic channel and is released once the logic has applied it.
struct DDADataStruct {
    int32_t ddaType{};
    uint32_t shareDataInstanceId{};
};
// Add stepNum moves, of the kind that addStepEnum names.
struct AddStepStruct {
    AddStepEnum addStepEnum{};
    int32_t stepNum{};
};
// Force the level to succeed: every target is completed, if the board accepts touches at that moment.
struct EnSuccessForceStruct {};
// Force the level to fail: the remaining moves are set to 0 and the fail state is entered, if the board
// accepts touches at that moment.
struct EnFailForceStruct {};
// Set the remaining moves to step, if the board accepts touches at that moment.
struct EditStepStruct {
    int32_t step{};
};
// Start the bonus phase after success.
struct PostSuccessStruct {};
// The test robot touches one cell (len 1: rowCol alone) or swipes from rowCol to end (len 2).
struct TestGameTouchCellsStruct {
    RowCol rowCol{};
    RowCol end{};
    int32_t len{};
};
// The test robot starts touching a cell.
struct TestGameTouchCellStartStruct {
    RowCol rowCol{};
};
// The test robot stops touching a cell.
struct TestGameTouchCellEndStruct {
    RowCol rowCol{};
};
// The test robot asks the logic to choose its next move: a random one when isRandomTest, with the
// robot's booster rate toolRate.
struct TestGameIncomeCalcStruct {
    bool isRandomTest{};
    float toolRate{};
};
// The tutorial allows touching this cell and makes it the designated hint.
struct AddGuideValidCellStruct {
    RowCol pos{};
};
// The tutorial's allowed cells and designated hint are cleared.
struct ResetGuideValidCellsStruct {};
// Pause (value 1) or resume (value 2) the tool state on behalf of requester from; any other value
// resets the tool state's pauses (a recovery replay ends by sending 0 and 0).
struct ToolStatePauseStruct {
    int32_t value{};
    int32_t from{};
};
// Pause or resume the handling of double taps.
struct DoubleClickPauseStruct {
    bool isPause{};
};
// Diagnostics: advance the move-income calculation by one tick.
struct TestGameIncomReqTickViewConsumeProcessStruct {};
// Diagnostics: publish the move income of every used cell of the 9 by 12 board to the diagnostics
// overlay.
struct TestGameIncomReqViewConsumeProcessStructStruct {};

// ---- a record that nothing sends ------------------------------------------------

// A number of activity items.
struct OnActivityItemChangeStruct {
    int32_t activityItemNum{};
};

// ---- the lists of record types --------------------------------------------------

template <class... T>
struct RecordList {};

using LogicToViewRecords = RecordList<
    CreateItemViewStruct,
    OnItemBaseDataExecClipStruct,
    RemoveItemViewStruct,
    RemoveEffectViewStruct,
    RemoveEffectViewByHashKeyStruct,
    DestroyItemViewStruct,
    GenericFallViewStruct,
    GenericRefreshViewStruct,
    ProduceFallViewStruct,
    FallShakeViewStruct,
    ItemMoveToBoundaryViewStruct,
    PlaySoundEffectViewStruct,
    CreateEffectViewStruct,
    CreateEffectViewSimpleStruct,
    CreatePaperEffectViewStruct,
    FlightCollectViewStruct,
    CloudCollectViewStruct,
    DogBallCollectViewStruct,
    CurtainCollectViewStruct,
    ActivityItemCollectViewStruct,
    PassOneCellViewStruct,
    SetViewRowColStruct,
    SetViewAniEnableStruct,
    SetViewActiveStruct,
    SetItemZOrderViewStruct,
    SetViewIsItemViewStruct,
    JamItemExtendStruct,
    RichJamItemExtendStruct,
    StepChangeStruct,
    StateChangeStruct,
    ToolChangeStruct,
    ConfirmUsePropStruct,
    UsePropStruct,
    ItemSelectViewPlayStruct,
    OnAddRefreshNumStruct,
    OnBoosterChargerChangeValueStruct,
    OnBoosterChargerHandleToolStruct,
    OnFailStruct,
    OnPostSuccessEffectTriggerStruct,
    OnPostSuccessStepToEffectStruct,
    OnPreSuccessStruct,
    OnSetLeftViewCompleteStruct,
    OnSuccessStruct,
    OnSwapItemStruct,
    OnTargetChangeStruct,
    OnTargetCompleteStruct,
    OnTouchBoardOutStruct,
    RefreshViewStruct,
    PaperAirPlaneFiveAddNumStruct,
    RakeEffectItemViewStruct,
    ScissorEffectItemViewStruct,
    HammerEffectItemViewStruct,
    BasketEffectItemViewStruct,
    StartWitchDoubleFiveStruct,
    WinningStreakCRewardViewStruct,
    TransmitFallFromViewStruct,
    TransmitFallToViewStruct,
    MatchItemPlayViewStruct,
    ShowComposeEffectViewStruct,
    KeyFrameDataStruct,
    SetViewFallAniForceIsOneStruct,
    DealClipViewStruct,
    HiddenBoardShowMapStruct,
    ForTipOnSwapStateEnterStruct,
    SetSwapTipsStruct,
    SwapItemsActionStruct,
    SwapStateGuideItemStruct,
    SetGameCellTopItemTypesViewConsumeStruct,
    InSwapStateAndCanTouchViewConsumeStruct,
    ConveyorMoveEndItemViewStruct,
    MoveViewStruct,
    OnUseStepViewConsumeStruct,
    InSwapCellMsgViewConsumeStruct,
    NoneViewConsumeStruct,
    KeyFrameRawDataStruct,
    SwapFailStruct>;

using ViewToLogicRecords = RecordList<
    OnTouchBeginStruct,
    OnTouchMoveStruct,
    OnTouchEndStruct,
    UseToolStruct,
    PlusFiveStruct,
    DDADataStruct,
    AddStepStruct,
    EnSuccessForceStruct,
    EnFailForceStruct,
    EditStepStruct,
    PostSuccessStruct,
    TestGameTouchCellsStruct,
    TestGameTouchCellStartStruct,
    TestGameTouchCellEndStruct,
    TestGameIncomeCalcStruct,
    AddGuideValidCellStruct,
    ResetGuideValidCellsStruct,
    ToolStatePauseStruct,
    DoubleClickPauseStruct,
    TestGameIncomReqTickViewConsumeProcessStruct,
    TestGameIncomReqViewConsumeProcessStructStruct>;

using UnsentRecords = RecordList<OnActivityItemChangeStruct>;

}  // namespace Core
