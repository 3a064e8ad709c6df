/*
 * Defines the records that a channel's producer writes into typed message chunks and that a
 * handler copies back out by type. The C++ type is the message's identity, so a struct with no
 * fields still tells its receiver something by arriving. Larger payloads travel beside the record:
 * shareDataInstanceId names an object registered through the producer's AddShareData, which the
 * consuming side looks up and later asks to have released.
 */
#pragma once
// Logic-to-view message structs posted by the level's states, game mode,
// frame loop and move accounting (the view bridge's own structs live in
// message_structs.h). Plain value records; all-default fields post zeros.

#include <cstdint>

#include "match3/core/item_type.h"
#include "match3/core/row_col.h"
#include "match3/core/base_state.h"

namespace Core {

enum class ToolUseState : int32_t { None = 0, Use = 1, Cancel = 2, Finish = 3 };
enum class GuideType : int32_t { None = 0, CumulativeD4PatchGuide1 = 1, CumulativeD4PatchGuide2 = 2, SuperFive = 3 };
enum class StateType : int32_t { Enter = 0, Stay = 1, Leave = 2 };

// SwapStateGuideItemStruct holds three of these by value, so a field added here grows that record
// three times over.
struct GuideInfoStruct {
    GuideType guideType = GuideType::None;
    int32_t row = 0;
    int32_t col = 0;
};

struct ConfirmUsePropStruct {
    int32_t toolType = 0;
};
struct ForTipOnSwapStateEnterStruct {
    StateName stateName = StateName::BaseState;
    StateType stateType = StateType::Enter;
    bool isNeedEnterToolState = false;
};
struct InSwapCellMsgViewConsumeStruct {
    // Ids start at 0 on a new channel, so the default can't be told from a real id. Set this from
    // AddShareData before posting.
    uint32_t shareDataInstanceId = 0;
};
struct InSwapStateAndCanTouchViewConsumeStruct {};
struct NoneViewConsumeStruct {};
struct OnAddRefreshNumStruct {};
struct OnBoosterChargerChangeValueStruct {
    int32_t energyNum = 0;
};
struct OnBoosterChargerHandleToolStruct {};
struct OnFailStruct {};
struct OnPostSuccessEffectTriggerStruct {
    ItemType itemType = ItemType::None;
    RowCol pos{};
    int32_t coinValue = 0;
};
struct OnPostSuccessStepToEffectStruct {
    RowCol pos{};
};
struct OnPreSuccessStruct {};
struct OnSetLeftViewCompleteStruct {};
struct OnSuccessStruct {};
struct OnSwapItemStruct {
    ItemType swapItem1Type = ItemType::None;
    ItemType swapItem2Type = ItemType::None;
};
// Assign these fields by name: with so many neighbouring int32_t members, a field inserted in the
// middle can shift positional initialisers without a compile error.
struct OnTargetChangeStruct {
    int32_t id = 0;
    int32_t index = 0;
    int32_t needNum = 0;
    int32_t hasNum = 0;
    int32_t remainNum = 0;
    bool isComplete = false;
    bool hasDirection = false;
    int32_t direction = 0;
    int32_t windMillLevel = 0;
    int32_t skinName = 0;
    int32_t streetLamp = 0;
    int32_t pocketWatchNum = 0;
    int32_t colorId = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int32_t key = 0;
    bool hasWindMillLevel = false;
    bool hasSkinName = false;
    bool hasStreetLamp = false;
    bool hasPocketWatchNum = false;
    bool hasColorId = false;
    bool isInverse = false;
    bool isCleanerCollect = false;
    int32_t durTime = 0;
};
struct OnTargetCompleteStruct {};
struct OnTouchBoardOutStruct {};
struct OnUseStepViewConsumeStruct {};
struct SetGameCellTopItemTypesViewConsumeStruct {
    uint32_t shareDataInstanceId = 0;
};
struct SetSwapTipsStruct {
    uint32_t shareDataInstanceId = 0;
};
struct StartWitchDoubleFiveStruct {
    bool value = false;
};
// Shares its first three fields with ForTipOnSwapStateEnterStruct but is a separate message: a
// handler registered for one type doesn't receive the other.
struct StateChangeStruct {
    StateName stateName = StateName::BaseState;
    StateType stateType = StateType::Enter;
    bool isNeedEnterToolState = false;
    int32_t enterSwapNum = 0;
};
struct StepChangeStruct {
    int32_t leftStep = 0;
    int32_t useStep = 0;
};
// An entry left unfilled reads as GuideType::None at row 0, column 0.
struct SwapStateGuideItemStruct {
    GuideInfoStruct guideInfo1{};
    GuideInfoStruct guideInfo2{};
    GuideInfoStruct guideInfo3{};
};
struct ToolChangeStruct {
    int32_t toolType = 0;
    ToolUseState toolUseState = ToolUseState::None;
};
struct UsePropStruct {
    int32_t toolType = 0;
};

}  // namespace Core
