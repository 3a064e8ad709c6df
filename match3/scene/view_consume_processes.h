#pragma once
// The logic-to-view consumers of the level scene, one class per row family of
// the message table. Rows whose view work (effects, clips, key frames, item
// collections, tool effects) the level scene does not play yet are served by
// ForgetViewConsumeProcess: the copy is kept and forgotten in order and the
// share data record, if any, is released.

#include <concepts>
#include <cstdint>

#include "match3/bus/message_share_data.h"
#include "match3/bus/message_structs.h"
#include "match3/scene/view_consume_process.h"

namespace Core {

class View;

template <class T>
concept CarriesShareData = requires(const T& m) { m.shareDataInstanceId; };

template <class... Ts>
class ForgetViewConsumeProcess : public ViewConsumeProcess<ForgetViewConsumeProcess<Ts...>, Ts...> {
public:
    template <class T>
    void Play(IConsumeProcess* cp, int32_t, const T& m) {
        if constexpr (CarriesShareData<T>) ShareDataUse<IShareData> share(cp, m.shareDataInstanceId);
    }
};

class CreateItemViewConsumeProcess : public ViewConsumeProcess<CreateItemViewConsumeProcess, CreateItemViewStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const CreateItemViewStruct& m);
};

// Three rows, three objects: each keeps only the keys it drew.
class RemoveViewConsumeProcess
    : public ViewConsumeProcess<RemoveViewConsumeProcess, RemoveItemViewStruct, RemoveEffectViewStruct,
                                RemoveEffectViewByHashKeyStruct> {
public:
    void Play(IConsumeProcess* cp, int32_t, const RemoveItemViewStruct& m);
    void Play(IConsumeProcess* cp, int32_t, const RemoveEffectViewStruct& m);
    void Play(IConsumeProcess* cp, int32_t, const RemoveEffectViewByHashKeyStruct& m);
};

class DestroyItemViewConsumeProcess
    : public ViewConsumeProcess<DestroyItemViewConsumeProcess, DestroyItemViewStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const DestroyItemViewStruct& m);
};

class GenericFallViewConsumeProcess
    : public ViewConsumeProcess<GenericFallViewConsumeProcess, GenericFallViewStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const GenericFallViewStruct& m);
};

class GenericRefreshViewConsumeProcess
    : public ViewConsumeProcess<GenericRefreshViewConsumeProcess, GenericRefreshViewStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const GenericRefreshViewStruct& m);
};

class ProduceFallViewConsumeProcess
    : public ViewConsumeProcess<ProduceFallViewConsumeProcess, ProduceFallViewStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const ProduceFallViewStruct& m);
};

// A piece through a portal or shaft: the entrance's view goes, the piece's
// new view falls out of the exit onto its cell.
class TransmitFallViewConsumeProcess
    : public ViewConsumeProcess<TransmitFallViewConsumeProcess, TransmitFallFromViewStruct, TransmitFallToViewStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const TransmitFallFromViewStruct& m);
    void Play(IConsumeProcess*, int32_t, const TransmitFallToViewStruct& m);
};

class PlaySoundEffectConsumeProcess
    : public ViewConsumeProcess<PlaySoundEffectConsumeProcess, PlaySoundEffectViewStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const PlaySoundEffectViewStruct& m);
};

class PassOneCellViewConsumeProcess
    : public ViewConsumeProcess<PassOneCellViewConsumeProcess, PassOneCellViewStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const PassOneCellViewStruct& m);
};

class SetViewConsumeProcess
    : public ViewConsumeProcess<SetViewConsumeProcess, SetViewRowColStruct, SetViewAniEnableStruct,
                                SetViewActiveStruct, SetItemZOrderViewStruct, SetViewIsItemViewStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const SetViewRowColStruct& m);
    void Play(IConsumeProcess*, int32_t, const SetViewAniEnableStruct& m);
    void Play(IConsumeProcess*, int32_t, const SetViewActiveStruct& m);
    void Play(IConsumeProcess*, int32_t, const SetItemZOrderViewStruct& m);
    void Play(IConsumeProcess*, int32_t, const SetViewIsItemViewStruct& m);
};

class SwapItemsViewConsumeProcess
    : public ViewConsumeProcess<SwapItemsViewConsumeProcess, SwapItemsActionStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const SwapItemsActionStruct& m);
};

class MoveViewConsumeProcess : public ViewConsumeProcess<MoveViewConsumeProcess, MoveViewStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const MoveViewStruct& m);
};

// ---- game state (the view-side level state and the view events) ----------------

class StepChangeViewConsumeProcess : public ViewConsumeProcess<StepChangeViewConsumeProcess, StepChangeStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const StepChangeStruct& m);
};

// Counts the swap states the view has shown being left and not yet entered
// again in GameLogic::ViewCount, which the logic thread reads.
class StateChangeViewConsumeProcess
    : public ViewConsumeProcess<StateChangeViewConsumeProcess, StateChangeStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const StateChangeStruct& m);
};

class ForTipOnSwapStateEnterViewConsumeProcess
    : public ViewConsumeProcess<ForTipOnSwapStateEnterViewConsumeProcess, ForTipOnSwapStateEnterStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const ForTipOnSwapStateEnterStruct& m);
};

class ToolChangeViewConsumeProcess : public ViewConsumeProcess<ToolChangeViewConsumeProcess, ToolChangeStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const ToolChangeStruct& m);
};

// One class for the rows that only raise a view event (and for the target
// notices, the swap notice and the booster charger, which pass their values).
class GameEventViewConsumeProcess
    : public ViewConsumeProcess<GameEventViewConsumeProcess, ConfirmUsePropStruct, UsePropStruct,
                                OnAddRefreshNumStruct, OnBoosterChargerChangeValueStruct,
                                OnBoosterChargerHandleToolStruct, OnFailStruct, OnPostSuccessEffectTriggerStruct,
                                OnPostSuccessStepToEffectStruct, OnPreSuccessStruct, OnSetLeftViewCompleteStruct,
                                OnSuccessStruct, OnSwapItemStruct, OnTargetChangeStruct, OnTargetCompleteStruct,
                                OnTouchBoardOutStruct, InSwapStateAndCanTouchViewConsumeStruct,
                                OnUseStepViewConsumeStruct, SwapFailStruct, StartWitchDoubleFiveStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const ConfirmUsePropStruct& m);
    void Play(IConsumeProcess*, int32_t, const UsePropStruct& m);
    void Play(IConsumeProcess*, int32_t, const OnAddRefreshNumStruct&);
    void Play(IConsumeProcess*, int32_t, const OnBoosterChargerChangeValueStruct& m);
    void Play(IConsumeProcess*, int32_t, const OnBoosterChargerHandleToolStruct&);
    void Play(IConsumeProcess*, int32_t, const OnFailStruct&);
    void Play(IConsumeProcess*, int32_t, const OnPostSuccessEffectTriggerStruct& m);
    void Play(IConsumeProcess*, int32_t, const OnPostSuccessStepToEffectStruct& m);
    void Play(IConsumeProcess*, int32_t, const OnPreSuccessStruct&);
    void Play(IConsumeProcess*, int32_t, const OnSetLeftViewCompleteStruct&);
    void Play(IConsumeProcess*, int32_t, const OnSuccessStruct&);
    void Play(IConsumeProcess*, int32_t, const OnSwapItemStruct& m);
    void Play(IConsumeProcess*, int32_t, const OnTargetChangeStruct& m);
    void Play(IConsumeProcess*, int32_t, const OnTargetCompleteStruct&);
    void Play(IConsumeProcess*, int32_t, const OnTouchBoardOutStruct&);
    void Play(IConsumeProcess*, int32_t, const InSwapStateAndCanTouchViewConsumeStruct&);
    void Play(IConsumeProcess*, int32_t, const OnUseStepViewConsumeStruct&);
    void Play(IConsumeProcess*, int32_t, const SwapFailStruct&);
    void Play(IConsumeProcess*, int32_t, const StartWitchDoubleFiveStruct& m);
};

// ---- view-side board data ------------------------------------------------------

class SetSwapTipsViewConsumeProcess : public ViewConsumeProcess<SetSwapTipsViewConsumeProcess, SetSwapTipsStruct> {
public:
    void Play(IConsumeProcess* cp, int32_t, const SetSwapTipsStruct& m);
};

class SetGameCellTopItemTypesViewConsumeProcess
    : public ViewConsumeProcess<SetGameCellTopItemTypesViewConsumeProcess, SetGameCellTopItemTypesViewConsumeStruct> {
public:
    void Play(IConsumeProcess* cp, int32_t, const SetGameCellTopItemTypesViewConsumeStruct& m);
};

class InSwapCellMsgViewConsumeProcess
    : public ViewConsumeProcess<InSwapCellMsgViewConsumeProcess, InSwapCellMsgViewConsumeStruct> {
public:
    void Play(IConsumeProcess* cp, int32_t, const InSwapCellMsgViewConsumeStruct& m);
};

}  // namespace Core
