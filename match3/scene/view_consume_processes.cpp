/*
 * Plays, on the view side, the records that the logic queued for it: each Play overload takes one
 * record type and turns it into a call on a view, a view action or the events of GameViewLogic.
 * The base class hands in its own copy of the record. A record that carries a shareDataInstanceId
 * has more data in the consumer's store, reached through a guard that asks for its release when
 * Play returns, so delayed work must hold shared pointers instead of references. Views are looked
 * up by hash code or key when needed, and a missing one is normally skipped.
 */
#include "match3/scene/view_consume_processes.h"

#include <string>

#include "match3/board/game_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/key_frame_data_config.h"
#include "match3/config/view_data_config.h"
#include "match3/scene/clips/trigger_stop_self_all_clip_view_exec_clip.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/viewactions/swap_view_actions.h"
#include "match3/scene/scene_view_actions.h"
#include "match3/scene/viewactions/collect_view_actions.h"
#include "match3/scene/viewactions/compose_view_actions.h"
#include "match3/scene/viewactions/effect_view_actions.h"
#include "match3/scene/viewactions/fall_view_actions.h"
#include "match3/scene/view_controller.h"
#include "match3/view/engine_view_z_order.h"
#include "match3/view/fall_view_action.h"
#include "match3/view/game_item_select_view.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"
#include "match3/core/game_status.h"
#include "match3/view/opacity_support_com.h"
#include "match3/view/view_clip_action.h"
#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/skeleton_animation.h"
#include "engine/tween.h"
#include "engine/ui_graphics.h"
#include "runtime/platform/prefs.h"

#include <cstdlib>
#include <locale>
#include <sstream>

namespace Core {

namespace {

// May be null, so callers test the result before using it.
GameViewLogic* viewLogic() { return GameViewLogic::Instance; }

// A null process gives false too, since dynamic_cast of a null pointer is null.
bool isViewProcess(IConsumeProcess* cp) { return dynamic_cast<ViewConsumeProcessManager*>(cp) != nullptr; }

// An item type without a name is written as its number, so the text is not empty for lack of a
// name.
std::string viewConsumeProcessesTypeText(ItemType t) {
    const char* name = ItemTypeName(t);
    return name != nullptr ? std::string(name) : std::to_string(static_cast<int32_t>(t));
}

}  // namespace

// ---- creation and removal ------------------------------------------------------

void CreateItemViewConsumeProcess::Play(IConsumeProcess*, int32_t, const CreateItemViewStruct& m) {
    ViewController::CreateItemView(m.hashCode, m.itemType, m.row, m.col, m.height, m.width);
}

// The base picks the overload by record type alone, so a further removal record needs both its own
// Play and a place in the class's type list. A message played by anything but the view's consume
// process, or by none, removes nothing.
void RemoveViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const RemoveItemViewStruct& m) {
    if (!isViewProcess(cp)) return;
    NewViewManager::RemoveItemViewByHashCode(m.hashCode, true);
}

void RemoveViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const RemoveEffectViewStruct& m) {
    if (!isViewProcess(cp)) return;
    NewViewManager::RemoveEffectViewByHashCode(m.hashCode);
}

// No isViewProcess test is needed here: the guard finds a record only when the view's consume
// process plays the message, and is empty otherwise.
void RemoveViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const RemoveEffectViewByHashKeyStruct& m) {
    ShareDataUse<RemoveEffectViewByHashKeyData> share(cp, m.shareDataInstanceId);
    if (!share) return;
    // The key is resolved to a view first and the removal goes by view; a key that no longer has a
    // view does nothing.
    if (View* view = NewViewManager::FindEffectViewByHashKey(share->hashKey)) NewViewManager::RemoveEffectView(view);
}

void DestroyItemViewConsumeProcess::Play(IConsumeProcess*, int32_t, const DestroyItemViewStruct& m) {
    ViewController::DestroyItemView(m.hashCode, m.itemType, m.hitSource);
}

// ---- falls, moves and swaps ----------------------------------------------------

void GenericFallViewConsumeProcess::Play(IConsumeProcess*, int32_t, const GenericFallViewStruct& m) {
    GenericFallViewAction::Run(m);
}

void GenericRefreshViewConsumeProcess::Play(IConsumeProcess*, int32_t, const GenericRefreshViewStruct& m) {
    GenericRefreshViewAction::Run(m.durationTime, m.hashCode, m.startX, m.endX, m.startY, m.endY);
}

void ProduceFallViewConsumeProcess::Play(IConsumeProcess*, int32_t, const ProduceFallViewStruct& m) {
    ProduceFallItemMoveViewAction::Play(m.itemType, m.durationTime, m.endScale, m.isToHiddenMap,
                                        m.genericFallViewStruct);
}

void PlaySoundEffectConsumeProcess::Play(IConsumeProcess*, int32_t, const PlaySoundEffectViewStruct& m) {
    // Without a GameViewLogic the sound is dropped, not kept for later.
    if (GameViewLogic* v = viewLogic()) v->playCommandSoundEffect(m.audioId);
}

// The direction only chooses the action; both get the same arguments. Afterwards the piece and its
// sub piece are both given the target cell. A hash of 0 stands for no piece and is not looked up.
void PassOneCellViewConsumeProcess::Play(IConsumeProcess*, int32_t, const PassOneCellViewStruct& m) {
    if (m.isUp)
        PassOneCellUp::Play(m.fallItemHashCode, m.subFallItemHashCode, m.fromRowCol, m.toRowCol, m.dur);
    else
        PassOneCellDown::Play(m.fallItemHashCode, m.subFallItemHashCode, m.fromRowCol, m.toRowCol, m.dur);
    // The view cells follow the pieces, as the board checks expect.
    for (int32_t hash : {m.fallItemHashCode, m.subFallItemHashCode})
        if (View* view = hash != 0 ? NewViewManager::FindItemViewByHashCode(hash) : nullptr) view->setRowCol(m.toRowCol);
}

// Both pieces end on the same cell, as in PassOneCellViewConsumeProcess, but here there is no
// duration to pass on.
void SetViewConsumeProcess::Play(IConsumeProcess*, int32_t, const SetViewRowColStruct& m) {
    SetViewRowCol::Play(m.fallItemHashCode, m.subFallItemHashCode, m.rowCol);
    // The view cells follow the pieces, as the board checks expect.
    for (int32_t hash : {m.fallItemHashCode, m.subFallItemHashCode})
        if (View* view = hash != 0 ? NewViewManager::FindItemViewByHashCode(hash) : nullptr) view->setRowCol(m.rowCol);
}

void SetViewConsumeProcess::Play(IConsumeProcess*, int32_t, const SetViewAniEnableStruct& m) {
    // The view may be gone by the time the message is played, so a failed lookup is simply
    // skipped.
    if (View* view = NewViewManager::FindItemViewByHashCode(m.hashCode)) view->SetViewAni(m.value);
}

void SetViewConsumeProcess::Play(IConsumeProcess*, int32_t, const SetViewActiveStruct& m) {
    SetViewActive::Play(m.hashCode);
}

void SetViewConsumeProcess::Play(IConsumeProcess*, int32_t, const SetItemZOrderViewStruct& m) {
    SetItemZOrderView::Play(m.hashCode, m.itemType, m.subItemHashCode, m.subItemType, m.z);
}

void SetViewConsumeProcess::Play(IConsumeProcess*, int32_t, const SetViewIsItemViewStruct& m) {
    if (View* view = NewViewManager::FindItemViewByHashCode(m.hashCode)) view->SetCanChangeRowCol(m.value);
}

// A failed swap has its own action; both actions get the two items in the same order.
void SwapItemsViewConsumeProcess::Play(IConsumeProcess*, int32_t, const SwapItemsActionStruct& m) {
    if (m.isFail)
        SwapFailItemsViewAction::Play(m.item1, m.item2);
    else
        SwapItemsViewAction::Play(m.item1, m.item2);
}

void MoveViewConsumeProcess::Play(IConsumeProcess*, int32_t, const MoveViewStruct& m) {
    if (View* view = NewViewManager::FindItemViewByHashCode(m.hashCode)) {
        // The position is written at once, with no action started and without touching the view's
        // row and column.
        view->setPosition(m.destPosition.x, m.destPosition.y);
    }
}

// ---- game state ------------------------------------------------------------------

void StepChangeViewConsumeProcess::Play(IConsumeProcess*, int32_t, const StepChangeStruct& m) {
    // Both counts are stored before the event is raised, so a handler that reads gameViewData
    // finds the same numbers it was passed.
    GameViewLogic* v = viewLogic();
    if (v == nullptr) return;
    v->gameViewData.SetLeftStep(m.leftStep);
    v->gameViewData.SetUseStep(m.useStep);
    v->gameViewEvents.StepChange(m.leftStep, m.useStep);
}

// Leaving SwapState adds one to the logic's view count and entering it takes one off, so the two
// must stay paired: a leave followed by an enter brings the count back to where it was. Other
// states leave the count alone. A state type other than Leave or Enter does nothing.
void StateChangeViewConsumeProcess::Play(IConsumeProcess*, int32_t, const StateChangeStruct& m) {
    GameViewLogic* v = viewLogic();
    // Null when either the view logic or its game logic is absent; the count is then left alone
    // while the rest still runs as far as it can.
    GameLogic* logic = v != nullptr ? v->gameLogic : nullptr;
    const bool swap = m.stateName == StateName::SwapState;
    if (m.stateType == StateType::Leave) {
        // Done for every state that is left, even without a GameViewLogic, so a selection does not
        // outlive the state it was made in.
        GameItemSelectView::Stop();
        if (v != nullptr) v->gameViewEvents.onStateLeave(m.stateName);
        if (swap && logic != nullptr) logic->ViewCountAdd();
    } else if (m.stateType == StateType::Enter) {
        // The count goes down before the enter event is raised, the mirror of the leave branch,
        // where the event comes first and the count goes up after it.
        if (swap && logic != nullptr) logic->ViewCountSub();
        if (v == nullptr) return;
        // The state data is filled in before onStateEnter, so its handlers can read the new state
        // and not the previous one.
        v->gameViewData.state = m.stateName;
        v->gameViewData.isNeedEnterToolState = m.isNeedEnterToolState;
        v->gameViewData.enterSwapNum = m.enterSwapNum;
        v->gameViewEvents.onStateEnter(m.stateName);
    }
}

// Raises the separate logic events for a state change. Unlike StateChangeViewConsumeProcess it
// changes neither gameViewData nor the view count, so the two messages cannot stand in for each
// other.
void ForTipOnSwapStateEnterViewConsumeProcess::Play(IConsumeProcess*, int32_t, const ForTipOnSwapStateEnterStruct& m) {
    GameViewLogic* v = viewLogic();
    if (v == nullptr) return;
    if (m.stateType == StateType::Leave) v->gameViewEvents.onStateLeaveLogic(m.stateName);
    if (m.stateType == StateType::Enter) v->gameViewEvents.onStateEnterLogic(m.stateName);
}

void ToolChangeViewConsumeProcess::Play(IConsumeProcess*, int32_t, const ToolChangeStruct& m) {
    GameViewLogic* v = viewLogic();
    if (v == nullptr) return;
    // Stored before the event so that handlers reading gameViewData agree with the argument they
    // get.
    v->gameViewData.toolUseState = m.toolUseState;
    v->gameViewEvents.ToolChange(static_cast<int32_t>(m.toolType), m.toolUseState);
}

// Defines one Play overload that does nothing without a GameViewLogic, so a body may use v
// unchecked. The (void)m keeps bodies that read no field free of unused-parameter warnings. The
// preprocessor splits arguments at commas outside parentheses, and braces do not protect them, so
// a body may hold commas only inside parentheses.
#define TESSILY_VIEW_EVENT(Struct, body)                                           \
    void GameEventViewConsumeProcess::Play(IConsumeProcess*, int32_t, const Struct& m) { \
        (void)m;                                                                   \
        GameViewLogic* v = viewLogic();                                            \
        if (v == nullptr) return;                                                  \
        body;                                                                      \
    }

// Tool and item enums are passed to the events as int32_t, except for the swapped items, which go
// as text. For OnTargetCompleteStruct the event is raised before isSuccess is set, so code run by
// the event itself still reads the earlier value.
TESSILY_VIEW_EVENT(ConfirmUsePropStruct, v->gameViewEvents.ConfirmUseProp(static_cast<int32_t>(m.toolType)))
TESSILY_VIEW_EVENT(UsePropStruct, v->gameViewEvents.UseProp(static_cast<int32_t>(m.toolType)))
TESSILY_VIEW_EVENT(OnAddRefreshNumStruct, v->gameViewEvents.onAddRefreshNum())
TESSILY_VIEW_EVENT(OnBoosterChargerChangeValueStruct, v->gameViewEvents.OnBoosterChargerChangeValue(m.energyNum))
TESSILY_VIEW_EVENT(OnBoosterChargerHandleToolStruct, v->gameViewEvents.OnBoosterChargerHandleTool())
TESSILY_VIEW_EVENT(OnFailStruct, v->gameViewEvents.Fail())
TESSILY_VIEW_EVENT(OnPostSuccessEffectTriggerStruct,
                   v->gameViewEvents.PostSuccessEffectTrigger(static_cast<int32_t>(m.itemType), m.coinValue, m.pos))
TESSILY_VIEW_EVENT(OnPostSuccessStepToEffectStruct, v->gameViewEvents.PostSuccessStepToEffect(m.pos))
TESSILY_VIEW_EVENT(OnPreSuccessStruct, v->gameViewEvents.PreSuccess())
TESSILY_VIEW_EVENT(OnSetLeftViewCompleteStruct, v->gameViewEvents.SetLeftViewComplete())
TESSILY_VIEW_EVENT(OnSuccessStruct, v->gameViewEvents.Success())
TESSILY_VIEW_EVENT(OnSwapItemStruct, v->gameViewEvents.onSwapItem(viewConsumeProcessesTypeText(m.swapItem1Type), viewConsumeProcessesTypeText(m.swapItem2Type)))
TESSILY_VIEW_EVENT(OnTargetCompleteStruct, {
    v->gameViewEvents.TargetComplete();
    v->gameViewData.isSuccess = true;
})
TESSILY_VIEW_EVENT(OnTouchBoardOutStruct, v->gameViewEvents.TouchBoardOut())
TESSILY_VIEW_EVENT(InSwapStateAndCanTouchViewConsumeStruct, v->gameViewEvents.OnInSwapAndCanTouch())
TESSILY_VIEW_EVENT(OnUseStepViewConsumeStruct, v->gameViewEvents.OnUseStep())
TESSILY_VIEW_EVENT(SwapFailStruct, v->gameViewEvents.onSwapFail())

#undef TESSILY_VIEW_EVENT

void GameEventViewConsumeProcess::Play(IConsumeProcess*, int32_t, const OnTargetChangeStruct& m) {
    // The event is raised for every message that gets here, before the counters move and even when
    // the index or id turns out not to fit; only the change to the stored targets depends on the
    // checks below.
    GameViewLogic* v = viewLogic();
    if (v == nullptr) return;
    v->gameViewEvents.TargetChange(m);
    auto& targets = v->gameViewData.targets;
    // The range check below would refuse an empty list too; testing it first gives that case a log
    // message of its own.
    if (targets.empty()) {
        Match3LogBridge::LogError("GameLogic.Instance.gameViewData.targets 为空");
        return;
    }
    // The sign is tested before the index is cast to size_t, where a negative value would become a
    // huge one. With three targets, 0 to 2 pass and 3 is logged and dropped.
    if (m.index < 0 || m.index >= static_cast<int32_t>(targets.size())) {
        Match3LogBridge::LogError("错误的目标索引 index " + std::to_string(m.index) + " 长度 " +
                                  std::to_string(targets.size()) + "  ");
        return;
    }
    Target& t = targets[static_cast<size_t>(m.index)];
    // The index finds the slot and the id confirms it. A slot that holds another target is left
    // alone without a log entry.
    if (t.id != m.id) return;
    // An inverse target counts by raising what is needed, any other by raising what is held. From
    // 4 held of 10 needed, an inverse message gives 4 of 11 and a normal one 5 of 10.
    if (m.isInverse) {
        ++t.needNum;
    } else {
        ++t.hasNum;
    }
}

void GameEventViewConsumeProcess::Play(IConsumeProcess*, int32_t, const StartWitchDoubleFiveStruct& m) {
    // Goes straight to the stored preferences, so it works without a GameViewLogic.
    Prefs::SetBool("startWithDoubleFiveItem", m.value);
}

// ---- view-side board data ----------------------------------------------------------

void SetSwapTipsViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const SetSwapTipsStruct& m) {
    // The guard is made before the view logic is checked, so a record that is found gets released
    // even when there is nothing to copy it into.
    ShareDataUse<SetSwapTipsShareData> share(cp, m.shareDataInstanceId);
    GameViewLogic* v = viewLogic();
    if (!share || v == nullptr) return;
    // Copied tip by tip over the last list's tips, which keep their storage;
    // tips a shorter list leaves over wait for a longer one.
    std::vector<SwapTip>& spare = GameViewLogic::SpareSwapTips();
    // The list does not exist until the first tips arrive; from then on the same one is reused.
    if (!v->gameViewData.swapTips) v->gameViewData.swapTips.emplace();
    std::vector<SwapTip>& tips = *v->gameViewData.swapTips;
    const std::vector<SwapTip>& from = share->swapTips;
    // Surplus tips are moved out from the back. Going from 5 tips to 3 puts two into spare, and a
    // following list of 4 takes one of them back.
    while (tips.size() > from.size()) {
        spare.push_back(std::move(tips.back()));
        tips.pop_back();
    }
    // A tip taken back still holds its old contents; the loop below overwrites it, so both steps
    // are needed.
    while (tips.size() < from.size() && !spare.empty()) {
        tips.push_back(std::move(spare.back()));
        spare.pop_back();
    }
    // Tips in place are assigned over, and only what spare could not supply is newly made. With 2
    // tips, 1 spare and 5 wanted, three are assigned and two are appended.
    for (size_t i = 0; i < from.size(); ++i) {
        if (i < tips.size())
            tips[i] = from[i];
        else
            tips.push_back(from[i]);
    }
}

void SetGameCellTopItemTypesViewConsumeProcess::Play(IConsumeProcess* cp, int32_t,
                                                     const SetGameCellTopItemTypesViewConsumeStruct& m) {
    ShareDataUse<SetGameCellTopItemTypesViewShareData> share(cp, m.shareDataInstanceId);
    GameViewLogic* v = viewLogic();
    if (!share || v == nullptr) return;
    // Written over the last rows, which keep their storage.
    std::vector<std::vector<ItemType>>& rows = v->gameViewData._gameCellTopItemTypes;
    // Rows beyond the new count are dropped and added ones start empty, so the indexes below are
    // valid on both sides.
    rows.resize(share->itemTypes.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        // A row may be absent in the record. It becomes an empty row instead of being skipped, so
        // the later rows keep their index.
        const auto& row = share->itemTypes[r];
        if (row)
            rows[r].assign(row->begin(), row->end());
        else
            rows[r].clear();
    }
}

void InSwapCellMsgViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const InSwapCellMsgViewConsumeStruct& m) {
    // Made before the view logic is checked, so the record is released on the early return as
    // well.
    ShareDataUse<InSwapCellMsgShareData> share(cp, m.shareDataInstanceId);
    GameViewLogic* v = viewLogic();
    if (!share || v == nullptr) return;
    // Rewritten in place: the kinds hardly change from move to move, so the
    // nodes and rows of the last message are kept.
    if (!v->itemCounts) v->itemCounts.emplace();
    // Kinds missing from the message are erased first, then the rest are written. Counts of A 3
    // and B 2 with a message of A 4 and C 1 lose B, change A to 4 and gain C. Without the first
    // pass B would stay at its old count.
    std::unordered_map<ItemType, int32_t>& counts = *v->itemCounts;
    for (auto it = counts.begin(); it != counts.end();) {
        // Erasing makes the current iterator invalid, so the loop goes on from the one erase
        // returns and steps forward only when nothing was erased.
        if (share->itemCounts.find(it->first) == nullptr)
            it = counts.erase(it);
        else
            ++it;
    }
    for (const auto& [type, n] : share->itemCounts) counts[type] = n;
    // The snapshot is taken over, not copied: the record gets the last one's
    // storage (a level's first, the last level's), which the logic fills in
    // place for the next move. Nothing reads the record once it is played.
    if (v->cells.empty()) v->cells.swap(GameViewLogic::SpareCells());
    // Uses get() because the guard's arrow operator gives only const access, and the swap has to
    // write to the record. After this line the record holds the former cells, so anything that
    // needs the new ones must read v->cells.
    v->cells.swap(share.get()->cells);
    // The scene keeps its own used flags, rebuilt here from the snapshot just taken over, so this
    // has to follow the swap. Without a scene only the view logic is updated.
    if (GameScene* scene = GameScene::Instance) {
        scene->viewUsedCells.resize(v->cells.size());
        for (size_t r = 0; r < v->cells.size(); ++r) {
            std::vector<bool>& used = scene->viewUsedCells[r];
            // Clearing keeps the row's storage, and the flags are then pushed in column order, one
            // for each cell.
            used.clear();
            for (const CellData& cell : v->cells[r]) used.push_back(cell.isUsed);
        }
    }
}

// ---- effects ---------------------------------------------------------------------------------

void CreateEffectViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const CreateEffectViewStruct& m) {
    // The false means that a record of another type found under the id is not released by this
    // guard; only a matching one is.
    ShareDataUse<CreateEffectViewShareData> share(cp, m.shareDataInstanceId, false);
    if (!share) return;
    // The action below may run after this call has returned and the guard has asked for the
    // release. Its own share keeps the record alive until then.
    std::shared_ptr<CreateEffectViewShareData> record = share.get();
    ViewClipAction::GetAction(m.delayTime, [m, record] {
        // Stands in for a record without view data, so the code below can read row and column
        // without testing again. It is static, so the reference stays valid, and const, so one
        // empty object can serve every call.
        static const ViewDatabases none;
        const ViewDatabases& data = record->userData != nullptr ? *record->userData : none;
        int32_t lod = 0;
        std::shared_ptr<View> effect;
        float playTime = 0.0f;
        // An effect is registered either under the key from the record, by which a later message
        // can find it, or under a new hash code. Each branch gets the view first and triggers its
        // clips only once there is one.
        if (m.byHashKey) {
            effect = ViewController::GetEffectViewByHashKey(m.effectId, record->hashKey, data.row, data.col, lod);
            if (effect == nullptr) return;
            playTime = ViewController::OnTriggerEffectByHashKey(m.effectId, lod, record->hashKey, record->dataArray, data);
        } else {
            // Drawn when the delayed action runs, not when the message is played, so an effect
            // whose delay has not ended has no hash code yet.
            const int32_t hashCode = NewViewManager::GetEffectNewHashCode();
            effect = ViewController::GetEffectView(m.effectId, hashCode, data.row, data.col, lod);
            if (effect == nullptr) return;
            playTime = ViewController::OnTriggerEffect(m.effectId, lod, hashCode, record->dataArray, data);
        }
        View* view = effect.get();
        // A view counts as registered when it has an owner and stands in at least one of the two
        // effect maps; failing either test, it is removed directly.
        if (NewViewManager::Owner(view) == nullptr || (NewViewManager::EffectView2HashDic.count(view) == 0 &&
                                                       NewViewManager::EffectView2HashKey.find(view) == nullptr)) {
            // Its hash or key was taken: nobody else would ever remove it.
            view->remove();
            return;
        }
        // A negative playing time (a clip without end) leaves the removal to the logic.
        if (playTime < 0.0f) return;
        // Any time of 0 or more schedules the removal, so a clip of length 0 also goes through
        // this action and is not removed on the spot.
        ViewClipAction::GetAction(playTime, view, false, [view] { NewViewManager::RemoveEffectView(view); });
    });
}

void CreateEffectViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const CreateEffectViewSimpleStruct& m) {
    ShareDataUse<CreateEffectViewSimpleShareData> share(cp, m.shareDataInstanceId);
    if (!share) return;
    int32_t lod = 0;
    // Creates the view without triggering clips or scheduling a removal, so a registered view
    // stays until something else removes it, for example a RemoveEffectViewByHashKeyStruct with
    // the same key.
    std::shared_ptr<View> view = NewViewManager::CreateEffectViewByHashKey(m.effectId, m.row, m.col, share->hashKey, lod);
    // A view missing from the key map could not be found by its key later, so it is removed at
    // once.
    if (view != nullptr && NewViewManager::EffectView2HashKey.find(view.get()) == nullptr) view->remove();
}

void CreateEffectViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const CreatePaperEffectViewStruct& m) {
    ShareDataUse<CreatePaperEffectViewShareData> share(cp, m.shareDataInstanceId);
    if (share) CreatePaperEffectView::Play(m.effectId, m.row, m.col, share->hashKey);
}

void PaperAirPlaneFiveAddNumConsumeProcess::Play(IConsumeProcess* cp, int32_t, const PaperAirPlaneFiveAddNumStruct& m) {
    ShareDataUse<PaperAirPlaneFiveAddNumShareData> share(cp, m.shareDataInstanceId);
    if (share) PaperAirPlane_Five_EffectItemView::Play(m.num, share->hashKey);
}

void OnItemBaseDataExecClipConsumeProcess::Play(IConsumeProcess* cp, int32_t, const OnItemBaseDataExecClipStruct& m) {
    // Peeking takes no share, so the record may be used only until this call returns. The guard
    // asks for the release even when the checks below end the call early.
    ShareDataPeek<OnItemBaseDataExecClipShareData> share(cp, m.shareDataInstanceId);
    if (!share || share->actionGroupTable == nullptr || share->userData == nullptr) return;
    // The clips read the record's own view data: they take it as const, and
    // what they keep for later they clone.
    ViewController::ExecClip(m.hashCode, share->actionGroupTable, *share->userData);
}

void CollectViewConsumeProcess::Play(IConsumeProcess*, int32_t, const FlightCollectViewStruct& m) {
    FlightCollectViewAction::Play(m.hashCode, m.row, m.col, m.duration, engine::Vector3{m.vector.x, m.vector.y, m.vector.z},
                                  m.statDelay);
}

void CollectViewConsumeProcess::Play(IConsumeProcess*, int32_t, const CloudCollectViewStruct& m) {
    CloudItemCollectView::Play(m.row, m.col, m.endPosY);
}

void CollectViewConsumeProcess::Play(IConsumeProcess*, int32_t, const DogBallCollectViewStruct& m) {
    DogBallCollectView::Play(m.hashCode);
}

void CollectViewConsumeProcess::Play(IConsumeProcess*, int32_t, const CurtainCollectViewStruct& m) {
    CurtainCollect::Play(m.hashCode, m.row, m.col, m.itemType, m.level);
}

void CollectViewConsumeProcess::Play(IConsumeProcess*, int32_t, const ActivityItemCollectViewStruct& m) {
    CommonEffectViewAction::ActivityItemCollectViewCommand(m.row, m.col, m.color, m.itemType, m.num, m.isSuccessState,
                                                           m.isStepTrans);
}

void ItemSelectViewConsumeProcess::Play(IConsumeProcess*, int32_t, const ItemSelectViewPlayStruct& m) {
    GameItemSelectView::Play(m.row, m.col);
}

void RefreshViewConsumeProcess::Play(IConsumeProcess*, int32_t, const RefreshViewStruct&) { RefreshView::Play(); }

// The rake and the scissors go from a starting cell to an end cell and may need turning; the
// hammer and the basket below work on a single cell.
void ToolsEffectItemViewConsumeProcess::Play(IConsumeProcess*, int32_t, const RakeEffectItemViewStruct& m) {
    RakeB_EffectItemView::Play(m.oriRow, m.oriCol, m.endRow, m.endCol, m.needRotate);
}

void ToolsEffectItemViewConsumeProcess::Play(IConsumeProcess*, int32_t, const ScissorEffectItemViewStruct& m) {
    ScissorEffectItemView::Play(m.oriRow, m.oriCol, m.endRow, m.endCol, m.needRotate);
}

void ToolsEffectItemViewConsumeProcess::Play(IConsumeProcess*, int32_t, const HammerEffectItemViewStruct& m) {
    HammerB_HitedEffectItemView::Play(m.row, m.col);
}

void ToolsEffectItemViewConsumeProcess::Play(IConsumeProcess*, int32_t, const BasketEffectItemViewStruct& m) {
    BasketEffectItemView::Play(m.row, m.col);
}

void ActivityEffectViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const WinningStreakCRewardViewStruct& m) {
    // As for CreateEffectViewStruct, a record of another type under this id is left unreleased.
    ShareDataUse<WinningStreakCRewardViewShareData> share(cp, m.shareDataInstanceId, false);
    if (share) WinningStreakCRewardView::Play(share->toolList, m.rewardLevel);
}

void GenEffectViewConsumeProcess::Play(IConsumeProcess*, int32_t, const MatchItemPlayViewStruct& m) {
    GenEffectView::PlayMatchItemAction(m.hashCode, m.effectGenCellX, m.effectGenCellY, m.cellX, m.cellY);
}

void GenEffectViewConsumeProcess::Play(IConsumeProcess*, int32_t, const ShowComposeEffectViewStruct& m) {
    GenEffectView::ShowComposeEffectView(m.hashCode, m.row, m.col);
}

// ---- key frames ------------------------------------------------------------------------------

void KeyFrameDataViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const KeyFrameDataStruct& m) {
    // The guard comes before the view lookup, so the record is released even if the piece's view
    // is already gone.
    ShareDataUse<KeyFrameDataShareData> share(cp, m.shareDataInstanceId);
    if (!share || share->keyFrameData == nullptr) return;
    View* view = NewViewManager::FindItemViewByHashCode(m.hashCode);
    if (view == nullptr) return;
    // The record is read-only and its frames are the logic's: the action gets
    // its own main-thread copies, which it may sort and recycle.
    auto list = OneKeyFrameDataList::GetItem();
    // Null frames are left out, so the copied list can be shorter than the record's and may even
    // be empty. The finished list is then moved into the action, which owns it from there on.
    for (const auto& f : *share->keyFrameData) {
        if (f == nullptr) continue;
        list->pushData(f->type, f->t, f->dur, f->v);
    }
    RunViewKeyFrames(view, std::move(list));
}

void KeyFrameRawDataViewConsumeProcess::Play(IConsumeProcess*, int32_t, const KeyFrameRawDataStruct& m) {
    View* view = NewViewManager::FindItemViewByHashCode(m.hashCode);
    if (view == nullptr) return;
    // This message carries only the two ends and the duration, so the frames are built here. The
    // frame time is read once, when the message is played, and not again during the move.
    RunViewKeyFrames(view, StraightMoveFrames(m.position, m.endPos, m.duration, GameStatus::deltaTime.load()));
}

// ---- the other views of a cell ---------------------------------------------------------------

namespace {

// The classic locale makes the point the decimal sign whatever the program's locale is, so "0.75"
// reads as 0.75 everywhere. Text that is empty or not a number gives 0.
float readDecimal(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float v = 0.0f;
    in >> v;
    return in.fail() ? 0.0f : v;
}

// Only the exact text "1" counts as yes. An entry past the end counts as no, which lets shorter
// arrays leave out the later flags.
bool yes(const std::vector<std::string>& v, size_t i) { return v.size() > i && v[i] == "1"; }

}  // namespace

void DealClipViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const DealClipViewStruct& m) {
    ShareDataUse<DealClipViewShareData> share(cp, m.shareDataInstanceId);
    if (!share) return;
    // The arrays are passed on as shared pointers because the action runs after startTime, when
    // the guard here is long gone.
    AddDealViewAction(m.startTime, share->containTypeHashCodeArray, share->containTypeValueArray,
                      share->otherHashCodeArray, share->otherItemTypeArray, m.dealClipInfoStruct);
}

// Changes two groups of views in one delayed action: the first list has text values for each view,
// the second applies the type ranges in info to all its views. The lambda captures by value, so it
// holds shares of the arrays and its own copy of info, although info comes in as a reference.
// Either list may be null and is then skipped.
void DealClipViewConsumeProcess::AddDealViewAction(
    float startTime, std::shared_ptr<const std::vector<int32_t>> containTypeHashCodeArray,
    std::shared_ptr<const std::vector<std::vector<std::string>>> containTypeValueArray,
    std::shared_ptr<const std::vector<int32_t>> otherHashCodeArray,
    std::shared_ptr<const std::vector<ItemType>> otherItemTypeArray, const DealClipInfoStruct& info) {
    ViewClipAction::GetAction(startTime, [=] {
        if (containTypeHashCodeArray != nullptr && containTypeValueArray != nullptr) {
            const auto& hashes = *containTypeHashCodeArray;
            // The two arrays are read in step and the shorter one sets the end; the same goes for
            // the second list.
            for (size_t i = 0; i < hashes.size() && i < containTypeValueArray->size(); ++i) {
                View* view = NewViewManager::FindItemViewByHashCode(hashes[i]);
                const std::vector<std::string>& v = (*containTypeValueArray)[i];
                // Entries 1 to 3 are always written; a shorter array is skipped.
                if (view == nullptr || v.size() < 4) continue;
                // Entry 1 is the active flag, 2 and 3 the scales, 5 asks for the animations to
                // stop and 6 keeps the active flag as it is. For "0", "1", "0.5", "0.5", "0", "1"
                // the view is activated, stopped and scaled to a half, since the missing entry 6
                // counts as no.
                if (!yes(v, 6)) view->setActive(v[1] == "1");
                if (yes(v, 5)) StopAni(hashes[i]);
                // The scales are written after StopAni, so they stand whatever rebinding the
                // animators did to the object.
                view->setScaleX(readDecimal(v[2]));
                view->setScaleY(readDecimal(v[3]));
            }
        }
        if (otherHashCodeArray != nullptr && otherItemTypeArray != nullptr) {
            const auto& hashes = *otherHashCodeArray;
            for (size_t i = 0; i < hashes.size() && i < otherItemTypeArray->size(); ++i) {
                View* view = NewViewManager::FindItemViewByHashCode(hashes[i]);
                if (view == nullptr) continue;
                const ItemType t = (*otherItemTypeArray)[i];
                // Ranges include both ends and follow the numeric order of ItemType, so
                // renumbering the enum changes which items they catch. The three ranges are tested
                // separately and one view may fall into several. The first one also hides views,
                // when isActiveAll is false.
                if (info.startItemType_1 <= t && t <= info.endItemType_1) view->setActive(info.isActiveAll);
                if (info.isRevertScale && info.startItemType_2 <= t && t <= info.endItemType_2) {
                    view->setScaleX(1.0f);
                    view->setScaleY(1.0f);
                }
                if (info.isAllStopAni && info.startItemType_3 <= t && t <= info.endItemType_3) StopAni(hashes[i]);
            }
        }
        // Comes last, so the capture is asked for after both lists have been applied. It is done
        // even when both lists are null.
        ViewController::CaptureGameCamera();
    });
}

void DealClipViewConsumeProcess::StopAni(int32_t hashCode) {
    // Goes by hash code and comes before the lookup, so the clips are stopped even if the view or
    // its scene object is missing.
    TriggerStopSelfAllClipViewExecClip::StopAll(hashCode);
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    if (view == nullptr) return;
    engine::GameObject* go = view->getSceneObject();
    if (go == nullptr) return;
    // Raised only for a short moment: the action on the next line lowers it again after 0.02
    // seconds. It is set after the null checks, so it is not raised on a view that has no scene
    // object.
    view->StopPlayLineOrNoFirstTimeClip = true;
    ViewClipAction::GetAction(0.02f, view, [view] { view->StopPlayLineOrNoFirstTimeClip = false; });
    for (engine::Animator* a : go->GetComponentsInChildren<engine::Animator>()) {
        // The animator is rebound first and disabled second, so nothing drives the object away
        // from the rebound state afterwards.
        a->Rebind();
        a->SetEnabled(false);
    }
    for (engine::Animation* a : go->GetComponentsInChildren<engine::Animation>()) a->Stop();
    for (engine::ParticleSystem* p : go->GetComponentsInChildren<engine::ParticleSystem>()) p->Stop(false);
    for (engine::SkeletonAnimation* s : go->GetComponentsInChildren<engine::SkeletonAnimation>()) {
        // The skeleton keeps its animation but time no longer advances for it, so it holds its
        // present pose. It stays that way until something sets the scale again.
        s->AnimationState().timeScale = 0.0f;
    }
    // Engine tweens on the object or the active objects below it stop where they stand.
    engine::Tweening::KillTargetsOf(go);
}

// ---- moves -----------------------------------------------------------------------------------

void FallShakeViewConsumeProcess::Play(IConsumeProcess*, int32_t, const FallShakeViewStruct& m) {
    NewFallShakeViewAction::Play(m.hashCode, m.scale);
}

void ItemMoveToBoundaryViewConsumeProcess::Play(IConsumeProcess*, int32_t, const ItemMoveToBoundaryViewStruct& m) {
    GameItemMoveToBoundaryViewAction::Play(m.hashCode, m.direction);
}

void JamViewConsumeProcess::Play(IConsumeProcess*, int32_t, const JamItemExtendStruct& m) {
    JamItemExtendView::Play(m.toRow, m.toCol, m.dir);
}

void JamViewConsumeProcess::Play(IConsumeProcess*, int32_t, const RichJamItemExtendStruct& m) {
    RichJamItemExtendView::Play(m.toRow, m.toCol, m.dir, m.dstDir);
}

void TransmitFallViewConsumeProcess::Play(IConsumeProcess*, int32_t, const TransmitFallFromViewStruct& m) {
    TransmitFall::PlayFallFrom(m.hashCode, m.fallFromViewStruct);
}

void TransmitFallViewConsumeProcess::Play(IConsumeProcess*, int32_t, const TransmitFallToViewStruct& m) {
    TransmitFall::PlayFallTo(m.hashCode, m.itemType, m.isOriUseOneScale, m.fallToViewStruct, m.isToHiddenMap);
}

void ConveyorMoveEndItemViewConsumeProcess::Play(IConsumeProcess*, int32_t, const ConveyorMoveEndItemViewStruct& m) {
    ConveyorMoveEndItemView::Play(m.oldHashCode, m.newHashCode, m.fromCellXy, m.fromCellEndXy, m.toCellStartXy,
                                  m.toCellXy, m.duration);
}

void SetViewFallAniForceIsOneViewConsumeProcess::Play(IConsumeProcess*, int32_t,
                                                      const SetViewFallAniForceIsOneStruct& m) {
    // Only switches the flag on; playing this message cannot switch it off again.
    if (View* view = NewViewManager::FindItemViewByHashCode(m.hashCode)) view->isFallShakeForceIsOne = true;
}

// ---- hidden board and guide cells ------------------------------------------------------------

void HiddenBoardShowMapViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const HiddenBoardShowMapStruct& m) {
    ShareDataUse<HiddenBoardShowShareData> share(cp, m.shareDataInstanceId);
    if (!share) return;
    // The item list goes on as a shared pointer, because the reveal may start after the record has
    // been released.
    HiddenBoardShowMapExec(m.startTime, m.isShowGradually, share->infos);
}

void HiddenBoardShowMapViewConsumeProcess::HiddenBoardShowMapExec(
    float startTime, bool isShowGradually, std::shared_ptr<const std::vector<HiddenBoardShowMapItemInfoStruct>> infos) {
    ViewClipAction::GetAction(startTime, [isShowGradually, infos] {
        // A map that is not shown gradually needs no fade, so the action ends at once, as it does
        // for a missing list.
        if (!isShowGradually || infos == nullptr) return;
        // A view with a hiddenCount above 0 is passed over. The count is read when the action
        // runs, so changes made during the delay are taken into account.
        auto reveal = [](int32_t hash) {
            View* view = NewViewManager::FindItemViewByHashCode(hash);
            if (view != nullptr && view->hiddenCount <= 0) changeOpacity(view);
        };
        for (const HiddenBoardShowMapItemInfoStruct& info : *infos) {
            reveal(info.itemHashCode);
            // Here -1 marks an item without a sub item, unlike the piece moves above, where 0
            // means none.
            if (info.subItemHashCode != -1) reveal(info.subItemHashCode);
        }
    });
}

void HiddenBoardShowMapViewConsumeProcess::changeOpacity(View* view) {
    engine::GameObject* go = view != nullptr ? view->getSceneObject() : nullptr;
    if (go == nullptr) return;
    // An opacity component left by an earlier fade is used again, so repeated reveals do not pile
    // up components on the object.
    OpacitySupportCom* com = go->GetComponent<OpacitySupportCom>();
    if (com == nullptr) com = go->AddComponent<OpacitySupportCom>();
    // The tween goes on after this call and the component may be destroyed before it ends. The
    // reference then gives null and the step is skipped, where a plain pointer would dangle.
    engine::ObjectRef<OpacitySupportCom> ref(com);
    // Runs the opacity from 0 to 1 over FadeSeconds, so a view that was already visible also fades
    // in from nothing.
    engine::Tweening::To<float>([ref](float v) {
        if (OpacitySupportCom* c = ref.get()) c->opacity(v);
    }, 0.0f, 1.0f, FadeSeconds);
}

void SwapStateGuideItemConsumeProcess::Play(IConsumeProcess*, int32_t, const SwapStateGuideItemStruct& m) {
    GameViewLogic* v = viewLogic();
    if (v == nullptr) return;
    auto& guides = v->gameViewData.guideList;
    // Each message replaces the whole set, so one whose three guides are all None leaves the list
    // empty.
    guides.clear();
    // Entries are kept by guide type: if two of the three share a type, the later one wins.
    for (const GuideInfoStruct& g : {m.guideInfo1, m.guideInfo2, m.guideInfo3}) {
        if (g.guideType == GuideType::None) continue;
        // Stored as text with the row first, so row 3 and column 4 become "3,4".
        guides[g.guideType] = std::to_string(g.row) + "," + std::to_string(g.col);
    }
}

}  // namespace Core
