/*
 * Declares the view half of the level's message traffic: consumers that turn records queued by the
 * logic into changes on views, effects and view-side game state. Each class hands its own type and
 * the row structs it serves to the ViewConsumeProcess template and offers one Play overload for
 * each of those rows, so a new row touches both the list and the overloads. Rows carry small
 * values such as hash codes and cells; larger payloads travel as share data records, named in the
 * row by id and reached through the process pointer. The classes declare no per-object fields of
 * their own, so their effects live in the views and the view-side state.
 */
#pragma once
// The logic-to-view consumers of the level scene, one class per row family of
// the message table. Rows whose view work the level scene does not play are
// served by ForgetViewConsumeProcess: the copy is kept and forgotten in order
// and the share data record, if any, is released.

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match3/bus/message_share_data.h"
#include "match3/bus/message_structs.h"
#include "match3/scene/view_consume_process.h"

namespace Core {

class View;

// Satisfied by the mere presence of the member, read through a const row; its type is not checked.
// A row struct that gains a shareDataInstanceId is picked up by ForgetViewConsumeProcess with no
// further change.
template <class T>
concept CarriesShareData = requires(const T& m) { m.shareDataInstanceId; };

// The pack is passed on twice, once as part of the class's own type and once as the row list, so
// one template can stand in for a whole family of rows without a hand-written class for each.
template <class... Ts>
class ForgetViewConsumeProcess : public ViewConsumeProcess<ForgetViewConsumeProcess<Ts...>, Ts...> {
public:
    // One template takes the place of the overloads the other classes write out by hand. It
    // touches no view, so a row served here has no visible result whatever its values are.
    template <class T>
    void Play(IConsumeProcess* cp, int32_t, const T& m) {
        // The constexpr test is needed for compiling, not for speed: in a row without the id the
        // discarded branch would name a missing member. The ShareDataUse object dies at the end of
        // this statement, so the record is held for no longer than that. An id of 0 gets no
        // special treatment, because 0 is a real id, the first one the producer hands out.
        if constexpr (CarriesShareData<T>) ShareDataUse<IShareData> share(cp, m.shareDataInstanceId);
    }
};

// Replays on the item's view the clip group of its data change, logic clips
// included, each run with its own copy of the item's view data.
class OnItemBaseDataExecClipConsumeProcess
    : public ViewConsumeProcess<OnItemBaseDataExecClipConsumeProcess, OnItemBaseDataExecClipStruct> {
public:
    // The target is found by the row's hash code, and the clip group and view data come from the
    // share record. With no view under that hash, or with a record of another type, nothing is
    // played.
    void Play(IConsumeProcess* cp, int32_t, const OnItemBaseDataExecClipStruct& m);
};

class CreateItemViewConsumeProcess : public ViewConsumeProcess<CreateItemViewConsumeProcess, CreateItemViewStruct> {
public:
    // Registers the new view under the row's hash code, by which later rows find it. Rows that act
    // on the piece must therefore come after this one, though they may follow in the same logic
    // frame.
    void Play(IConsumeProcess*, int32_t, const CreateItemViewStruct& m);
};

// Three rows, three objects: each keeps only the keys it drew.
class RemoveViewConsumeProcess
    : public ViewConsumeProcess<RemoveViewConsumeProcess, RemoveItemViewStruct, RemoveEffectViewStruct,
                                RemoveEffectViewByHashKeyStruct> {
public:
    void Play(IConsumeProcess* cp, int32_t, const RemoveItemViewStruct& m);
    void Play(IConsumeProcess* cp, int32_t, const RemoveEffectViewStruct& m);
    // The key is a string and so sits in the share record, not in the row. The record has to be
    // read before the effect can be looked up; afterwards a search for that key yields null.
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
    // The row holds start and end points in view coordinates with a duration in seconds, not board
    // cells. The same struct is nested in the produce and portal rows, so a change to its fields
    // reaches those consumers too.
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
    // The fall is nested in the row together with an item type and a scale. That type, not the
    // type the view was made with, picks the ending: an egg with scale 0.7 ends at 0.7 by 0.7,
    // while a plain colour piece ends at 0.9 by 1.1.
    void Play(IConsumeProcess*, int32_t, const ProduceFallViewStruct& m);
};

class PlaySoundEffectConsumeProcess
    : public ViewConsumeProcess<PlaySoundEffectConsumeProcess, PlaySoundEffectViewStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const PlaySoundEffectViewStruct& m);
};

class PassOneCellViewConsumeProcess
    : public ViewConsumeProcess<PassOneCellViewConsumeProcess, PassOneCellViewStruct> {
public:
    // A pass up overshoots and settles back, a pass down does not need to, and a second hash code
    // names a sub-piece that travels along. The view's cell is changed in the first step, well
    // before the picture has arrived there.
    void Play(IConsumeProcess*, int32_t, const PassOneCellViewStruct& m);
};

class SetViewConsumeProcess
    : public ViewConsumeProcess<SetViewConsumeProcess, SetViewRowColStruct, SetViewAniEnableStruct,
                                SetViewActiveStruct, SetItemZOrderViewStruct, SetViewIsItemViewStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const SetViewRowColStruct& m);
    void Play(IConsumeProcess*, int32_t, const SetViewAniEnableStruct& m);
    void Play(IConsumeProcess*, int32_t, const SetViewActiveStruct& m);
    // A z of 0 restores the configured order of the main piece and, if its type is valid, of the
    // sub-piece. Another z is given to the main piece alone: with z 7 the main piece gets 7 and
    // the sub-piece keeps what it had.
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
    // Leaving the swap state also hides the select mark. The mark's view is kept for later use, so
    // pointers to it stay good.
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
    // Takes over a whole snapshot of the board, cells and item counts, in place of the last one.
    // Counts are replaced and not merged, so a kind missing from the new snapshot reads 0, and
    // refilling the record later does not alter the view's cells.
    void Play(IConsumeProcess* cp, int32_t, const InSwapCellMsgViewConsumeStruct& m);
};

// ---- effects, tools, collections and key frames -----------------------------------

class CreateEffectViewConsumeProcess
    : public ViewConsumeProcess<CreateEffectViewConsumeProcess, CreateEffectViewStruct, CreateEffectViewSimpleStruct,
                                CreatePaperEffectViewStruct> {
public:
    // The effect is made once the row's delay has run out. With no clips configured it is removed
    // in the same step, so a caller looking for it afterwards finds nothing.
    void Play(IConsumeProcess* cp, int32_t, const CreateEffectViewStruct& m);
    void Play(IConsumeProcess* cp, int32_t, const CreateEffectViewSimpleStruct& m);
    // The counter starts hidden and one row above the cell named, so row 4 places it at the height
    // of row 3. It becomes visible when PaperAirPlaneFiveAddNumConsumeProcess gives it a number.
    void Play(IConsumeProcess* cp, int32_t, const CreatePaperEffectViewStruct& m);
};

// The curtain and activity collections are not drawn by the level scene:
// their copies are only forgotten.
class CollectViewConsumeProcess
    : public ViewConsumeProcess<CollectViewConsumeProcess, FlightCollectViewStruct, CloudCollectViewStruct,
                                DogBallCollectViewStruct, CurtainCollectViewStruct, ActivityItemCollectViewStruct> {
public:
    // Expects the flying copy to exist already under the row's hash code. The copy is put on its
    // start cell at once, waits there for the delay, flies to the goal and is removed when it
    // lands.
    void Play(IConsumeProcess*, int32_t, const FlightCollectViewStruct& m);
    // Compares the goal's height with the cell's: a lower goal plays the downward clip, a higher
    // one the upward clip.
    void Play(IConsumeProcess*, int32_t, const CloudCollectViewStruct& m);
    void Play(IConsumeProcess*, int32_t, const DogBallCollectViewStruct& m);
    void Play(IConsumeProcess*, int32_t, const CurtainCollectViewStruct& m);
    void Play(IConsumeProcess*, int32_t, const ActivityItemCollectViewStruct& m);
};

class ItemSelectViewConsumeProcess : public ViewConsumeProcess<ItemSelectViewConsumeProcess, ItemSelectViewPlayStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const ItemSelectViewPlayStruct& m);
};

class RefreshViewConsumeProcess : public ViewConsumeProcess<RefreshViewConsumeProcess, RefreshViewStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const RefreshViewStruct&);
};

class PaperAirPlaneFiveAddNumConsumeProcess
    : public ViewConsumeProcess<PaperAirPlaneFiveAddNumConsumeProcess, PaperAirPlaneFiveAddNumStruct> {
public:
    // Finds the counter by the key in the share record, writes the number with a plus sign, so 3
    // reads "+3", and makes it visible.
    void Play(IConsumeProcess* cp, int32_t, const PaperAirPlaneFiveAddNumStruct& m);
};

class ToolsEffectItemViewConsumeProcess
    : public ViewConsumeProcess<ToolsEffectItemViewConsumeProcess, RakeEffectItemViewStruct,
                                ScissorEffectItemViewStruct, HammerEffectItemViewStruct, BasketEffectItemViewStruct> {
public:
    // A sweep waits 40 frames and then spends 3 frames on a cell. Where the end lies before the
    // start, as with scissors from column 6 to column 1, the sweep has no length and the effect
    // goes once the wait is over.
    void Play(IConsumeProcess*, int32_t, const RakeEffectItemViewStruct& m);
    void Play(IConsumeProcess*, int32_t, const ScissorEffectItemViewStruct& m);
    void Play(IConsumeProcess*, int32_t, const HammerEffectItemViewStruct& m);
    void Play(IConsumeProcess*, int32_t, const BasketEffectItemViewStruct& m);
};

// The record is released only when it is of its type.
class ActivityEffectViewConsumeProcess
    : public ViewConsumeProcess<ActivityEffectViewConsumeProcess, WinningStreakCRewardViewStruct> {
public:
    // An empty tool list shows no banner. The row's level picks the effect, for example 404 for
    // level 1 and 405 for level 2.
    void Play(IConsumeProcess* cp, int32_t, const WinningStreakCRewardViewStruct& m);
};

class GenEffectViewConsumeProcess
    : public ViewConsumeProcess<GenEffectViewConsumeProcess, MatchItemPlayViewStruct, ShowComposeEffectViewStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const MatchItemPlayViewStruct& m);
    // Does nothing when no view has the hash code. Otherwise the piece is lifted to order 1000
    // while it grows in, and its former order comes back at the end.
    void Play(IConsumeProcess*, int32_t, const ShowComposeEffectViewStruct& m);
};

class KeyFrameDataViewConsumeProcess : public ViewConsumeProcess<KeyFrameDataViewConsumeProcess, KeyFrameDataStruct> {
public:
    // Plays copies of the record's key frames, because playing fills in values such as the total
    // and the record must stay as the logic made it.
    void Play(IConsumeProcess* cp, int32_t, const KeyFrameDataStruct& m);
};

class KeyFrameRawDataViewConsumeProcess
    : public ViewConsumeProcess<KeyFrameRawDataViewConsumeProcess, KeyFrameRawDataStruct> {
public:
    // The move is described by plain values in the row, so no record is involved. A length of 0
    // leaves the view where it stands.
    void Play(IConsumeProcess*, int32_t, const KeyFrameRawDataStruct& m);
};

class DealClipViewConsumeProcess : public ViewConsumeProcess<DealClipViewConsumeProcess, DealClipViewStruct> {
public:
    void Play(IConsumeProcess* cp, int32_t, const DealClipViewStruct& m);
    // The first two arrays run in parallel: entry i of the values holds the instructions for hash
    // code i. They arrive as shared pointers to const data, so an action waiting for startTime can
    // keep them alive after the row and its record have been let go.
    static void AddDealViewAction(float startTime, std::shared_ptr<const std::vector<int32_t>> containTypeHashCodeArray,
                                  std::shared_ptr<const std::vector<std::vector<std::string>>> containTypeValueArray,
                                  std::shared_ptr<const std::vector<int32_t>> otherHashCodeArray,
                                  std::shared_ptr<const std::vector<ItemType>> otherItemTypeArray,
                                  const DealClipInfoStruct& info);
    // Ends the clip actions recorded under the hash code and the engine tweens on that item's
    // object tree. Actions that were not recorded go on, and a hash code without a view is simply
    // ignored.
    static void StopAni(int32_t hashCode);
};

// ---- moves ---------------------------------------------------------------------------

class FallShakeViewConsumeProcess : public ViewConsumeProcess<FallShakeViewConsumeProcess, FallShakeViewStruct> {
public:
    // The view counts its running shakes, so two landings in quick succession overlap without the
    // first to finish clearing the state of the second. A scale of -1 returns the piece to its
    // original scale.
    void Play(IConsumeProcess*, int32_t, const FallShakeViewStruct& m);
};

class ItemMoveToBoundaryViewConsumeProcess
    : public ViewConsumeProcess<ItemMoveToBoundaryViewConsumeProcess, ItemMoveToBoundaryViewStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const ItemMoveToBoundaryViewStruct& m);
};

class JamViewConsumeProcess
    : public ViewConsumeProcess<JamViewConsumeProcess, JamItemExtendStruct, RichJamItemExtendStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const JamItemExtendStruct& m);
    void Play(IConsumeProcess*, int32_t, const RichJamItemExtendStruct& m);
};

class TransmitFallViewConsumeProcess
    : public ViewConsumeProcess<TransmitFallViewConsumeProcess, TransmitFallFromViewStruct, TransmitFallToViewStruct> {
public:
    // Moves the old view into the delayed-removal set, which frees its hash code for the view
    // leaving the portal, and stores its scales for the matching TransmitFallToViewStruct row.
    void Play(IConsumeProcess*, int32_t, const TransmitFallFromViewStruct& m);
    // Acts on the view made after the entry row. If there is none yet, the stored scales are left
    // in place so that a later arrival can still use them.
    void Play(IConsumeProcess*, int32_t, const TransmitFallToViewStruct& m);
};

class ConveyorMoveEndItemViewConsumeProcess
    : public ViewConsumeProcess<ConveyorMoveEndItemViewConsumeProcess, ConveyorMoveEndItemViewStruct> {
public:
    // Two views play one wrap: the piece slides off the end while a copy slides in at the start.
    // When the steps are over the piece is set to the copy's goal and the copy is removed, so the
    // piece keeps its hash code.
    void Play(IConsumeProcess*, int32_t, const ConveyorMoveEndItemViewStruct& m);
};

class SetViewFallAniForceIsOneViewConsumeProcess
    : public ViewConsumeProcess<SetViewFallAniForceIsOneViewConsumeProcess, SetViewFallAniForceIsOneStruct> {
public:
    void Play(IConsumeProcess*, int32_t, const SetViewFallAniForceIsOneStruct& m);
};

// ---- hidden board and guide cells ------------------------------------------------------

class HiddenBoardShowMapViewConsumeProcess
    : public ViewConsumeProcess<HiddenBoardShowMapViewConsumeProcess, HiddenBoardShowMapStruct> {
public:
    static constexpr float FadeSeconds = 0.25f;
    // Each entry holds a cell's item and sub-piece hash codes, with -1 for no sub-piece. A fade is
    // given to views that the row shows gradually and that no other hidden area still covers.
    void Play(IConsumeProcess* cp, int32_t, const HiddenBoardShowMapStruct& m);
    static void HiddenBoardShowMapExec(float startTime, bool isShowGradually,
                                       std::shared_ptr<const std::vector<HiddenBoardShowMapItemInfoStruct>> infos);
    static void changeOpacity(View* view);
};

class SwapStateGuideItemConsumeProcess
    : public ViewConsumeProcess<SwapStateGuideItemConsumeProcess, SwapStateGuideItemStruct> {
public:
    // The row's cells take the place of the whole guide list, so an empty row clears it.
    void Play(IConsumeProcess*, int32_t, const SwapStateGuideItemStruct& m);
};

}  // namespace Core
