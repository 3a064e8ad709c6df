/*
 * Gives the view a consumer object for each message type listed here and keeps the curve that
 * turns fall time into distance. The table side holds no state of its own: the consumers go
 * straight into the caller's map. The curve side works in two steps: initAnimationCurve builds a
 * whole new curve and publishes it through curve_, and GetDelta then reads the published one. A
 * published curve is const, so another board size needs a new initAnimationCurve call, not an edit
 * in place.
 */
#include "match3/scene/game_logic_call.h"

#include <algorithm>

#include "match3/bridge/game_logic_bridge.h"
#include "match3/bus/view_consume_process_manager.h"
#include "match3/config/game_config.h"
#include "match3/scene/view_consume_processes.h"

namespace Core {

namespace {

// Calls map.Add once per type in Rows, from left to right, with a new P each time. One P with
// three rows gives three separate objects, so a consumer can't carry state from one message type
// to another in its members. P needs a default constructor.
template <class P, class... Rows>
void addRows(ViewMessageProcessMap& map) {
    (map.Add<Rows>(std::make_unique<P>()), ...);
}

}  // namespace

// Starts with an empty curve, because curve() dereferences its pointer without a check and
// GetDelta must have something to read before initAnimationCurve has run.
GameLogicCall::GameLogicCall() : curve_(std::make_shared<const engine::AnimationCurve>()) {}

void GameLogicCall::ViewConsumeProcessManagerInit(ViewMessageProcessMap& map) {
    addRows<CreateItemViewConsumeProcess, CreateItemViewStruct>(map);
    addRows<OnItemBaseDataExecClipConsumeProcess, OnItemBaseDataExecClipStruct>(map);
    addRows<RemoveViewConsumeProcess, RemoveItemViewStruct, RemoveEffectViewStruct, RemoveEffectViewByHashKeyStruct>(map);
    addRows<DestroyItemViewConsumeProcess, DestroyItemViewStruct>(map);
    addRows<GenericFallViewConsumeProcess, GenericFallViewStruct>(map);
    addRows<GenericRefreshViewConsumeProcess, GenericRefreshViewStruct>(map);
    addRows<ProduceFallViewConsumeProcess, ProduceFallViewStruct>(map);
    addRows<FallShakeViewConsumeProcess, FallShakeViewStruct>(map);
    addRows<ItemMoveToBoundaryViewConsumeProcess, ItemMoveToBoundaryViewStruct>(map);
    addRows<PlaySoundEffectConsumeProcess, PlaySoundEffectViewStruct>(map);
    addRows<CreateEffectViewConsumeProcess, CreateEffectViewStruct, CreateEffectViewSimpleStruct,
            CreatePaperEffectViewStruct>(map);
    addRows<CollectViewConsumeProcess, FlightCollectViewStruct, CloudCollectViewStruct, DogBallCollectViewStruct,
            CurtainCollectViewStruct, ActivityItemCollectViewStruct>(map);
    addRows<PassOneCellViewConsumeProcess, PassOneCellViewStruct>(map);
    addRows<SetViewConsumeProcess, SetViewRowColStruct, SetViewAniEnableStruct, SetViewActiveStruct,
            SetItemZOrderViewStruct, SetViewIsItemViewStruct>(map);
    addRows<JamViewConsumeProcess, JamItemExtendStruct, RichJamItemExtendStruct>(map);
    addRows<StepChangeViewConsumeProcess, StepChangeStruct>(map);
    addRows<StateChangeViewConsumeProcess, StateChangeStruct>(map);
    addRows<ToolChangeViewConsumeProcess, ToolChangeStruct>(map);
    // GameEventViewConsumeProcess comes back in later calls. Merging them into this one would
    // change the order in which the rows are added.
    addRows<GameEventViewConsumeProcess, ConfirmUsePropStruct, UsePropStruct>(map);
    addRows<ItemSelectViewConsumeProcess, ItemSelectViewPlayStruct>(map);
    addRows<GameEventViewConsumeProcess, OnAddRefreshNumStruct, OnBoosterChargerChangeValueStruct,
            OnBoosterChargerHandleToolStruct, OnFailStruct, OnPostSuccessEffectTriggerStruct,
            OnPostSuccessStepToEffectStruct, OnPreSuccessStruct, OnSetLeftViewCompleteStruct, OnSuccessStruct,
            OnSwapItemStruct, OnTargetChangeStruct, OnTargetCompleteStruct, OnTouchBoardOutStruct>(map);
    addRows<RefreshViewConsumeProcess, RefreshViewStruct>(map);
    addRows<PaperAirPlaneFiveAddNumConsumeProcess, PaperAirPlaneFiveAddNumStruct>(map);
    addRows<ToolsEffectItemViewConsumeProcess, RakeEffectItemViewStruct, ScissorEffectItemViewStruct,
            HammerEffectItemViewStruct, BasketEffectItemViewStruct>(map);
    addRows<GameEventViewConsumeProcess, StartWitchDoubleFiveStruct>(map);
    addRows<ActivityEffectViewConsumeProcess, WinningStreakCRewardViewStruct>(map);
    addRows<TransmitFallViewConsumeProcess, TransmitFallFromViewStruct, TransmitFallToViewStruct>(map);
    addRows<GenEffectViewConsumeProcess, MatchItemPlayViewStruct, ShowComposeEffectViewStruct>(map);
    addRows<KeyFrameDataViewConsumeProcess, KeyFrameDataStruct>(map);
    addRows<SetViewFallAniForceIsOneViewConsumeProcess, SetViewFallAniForceIsOneStruct>(map);
    addRows<DealClipViewConsumeProcess, DealClipViewStruct>(map);
    addRows<HiddenBoardShowMapViewConsumeProcess, HiddenBoardShowMapStruct>(map);
    addRows<ForTipOnSwapStateEnterViewConsumeProcess, ForTipOnSwapStateEnterStruct>(map);
    addRows<SetSwapTipsViewConsumeProcess, SetSwapTipsStruct>(map);
    addRows<SwapItemsViewConsumeProcess, SwapItemsActionStruct>(map);
    addRows<SwapStateGuideItemConsumeProcess, SwapStateGuideItemStruct>(map);
    addRows<SetGameCellTopItemTypesViewConsumeProcess, SetGameCellTopItemTypesViewConsumeStruct>(map);
    addRows<GameEventViewConsumeProcess, InSwapStateAndCanTouchViewConsumeStruct>(map);
    addRows<ConveyorMoveEndItemViewConsumeProcess, ConveyorMoveEndItemViewStruct>(map);
    addRows<MoveViewConsumeProcess, MoveViewStruct>(map);
    addRows<GameEventViewConsumeProcess, OnUseStepViewConsumeStruct>(map);
    addRows<InSwapCellMsgViewConsumeProcess, InSwapCellMsgViewConsumeStruct>(map);
    addRows<ForgetViewConsumeProcess<NoneViewConsumeStruct>, NoneViewConsumeStruct>(map);
    addRows<KeyFrameRawDataViewConsumeProcess, KeyFrameRawDataStruct>(map);
    addRows<GameEventViewConsumeProcess, SwapFailStruct>(map);
}

void GameLogicCall::initAnimationCurve(int32_t fallMaxCol, int32_t fallMaxRow) {
    const auto& frames = GameConfig::FallActionFramesArray;
    // A negative product becomes 0, since the cast in reserve would turn it into a huge size. For
    // fallMaxCol = 1 and fallMaxRow = 1 there are 2 * 2 = 4 points.
    const int32_t n = std::max(0, (fallMaxCol + 1) * (fallMaxRow + 1));
    const int32_t length = static_cast<int32_t>(frames.size());
    std::vector<engine::Keyframe> keys;
    keys.reserve(static_cast<size_t>(n));
    float t = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        // Point 0 stays at time 0. With two frames, 3 and 2, the next three points read index 0, 1
        // and 1, so the four times are 0, 3, 5 and 7 and the values 0, 0.8, 1.6 and 2.4. The
        // length test keeps the index from becoming -1 when there are no frames.
        if (i > 0 && length > 0) t += frames[static_cast<size_t>(std::min(i, length) - 1)];
        keys.emplace_back(t, static_cast<float>(i) * 0.8f, 0.0f, 0.0f);
    }
    curve_.Publish(std::make_shared<const engine::AnimationCurve>(std::move(keys)));
}

// Distance fallen between two times, later time first; swapped arguments change the sign. With the
// times 0, 3, 5 and 7, GetDelta(5, 3) is 1.6 - 0.8 = 0.8. Both reads go through one reference, so
// they can't mix two curves.
float GameLogicCall::GetDelta(float currProgress, float lastProgress) const {
    const engine::AnimationCurve& c = curve();
    return c.Evaluate(currProgress) - c.Evaluate(lastProgress);
}

std::vector<patchConfig> GameLogicCall::TransPatchConfig(const nlohmann::json& table) {
    return GameLogicBridge::TransPatchConfig(table);
}

size_t GameLogicCall::CurvePointCount() const {
    return static_cast<size_t>(curve_.Current()->length());
}

}  // namespace Core
