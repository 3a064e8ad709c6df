#include "match3/scene/view_consume_processes.h"

#include <string>

#include "match3/board/game_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/view_data_config.h"
#include "match3/scene/game_scene.h"
#include "match3/view/engine_view_z_order.h"
#include "match3/view/fall_view_action.h"
#include "match3/view/game_item_select_view.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"
#include "runtime/platform/prefs.h"

namespace Core {

namespace {

GameViewLogic* viewLogic() { return GameViewLogic::Instance; }

bool isViewProcess(IConsumeProcess* cp) { return dynamic_cast<ViewConsumeProcessManager*>(cp) != nullptr; }

// The drawing order of the item type's own view id (0 for a type without a view).
int32_t defaultZOrder(ItemType t) {
    const auto* config = ViewDataConfig::ItemViewConfigDic.find(t);
    return config != nullptr ? EngineViewZOrder::getZOrder((*config)->viewId) : 0;
}

std::string typeText(ItemType t) {
    const char* name = ItemTypeName(t);
    return name != nullptr ? std::string(name) : std::to_string(static_cast<int32_t>(t));
}

// Eight logic frames of a swap, in view seconds.
constexpr float SwapSeconds = 8.0f / 60.0f;

void moveView(int32_t hashCode, float fromX, float fromY, float toX, float toY, float seconds) {
    if (NewViewManager::FindItemViewByHashCode(hashCode) == nullptr) return;
    GenericRefreshViewAction::Run(seconds, hashCode, fromX, toX, fromY, toY);
}

void placeView(int32_t hashCode, RowCol rc) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    if (view == nullptr) return;
    const Point p = NewViewManager::CellPoint(rc.row, rc.col);
    view->setPosition(p.x, p.y);
    view->setRowCol(rc);
}

}  // namespace

// ---- creation and removal ------------------------------------------------------

void CreateItemViewConsumeProcess::Play(IConsumeProcess*, int32_t, const CreateItemViewStruct& m) {
    if (NewViewManager::FindItemViewByHashCode(m.hashCode) != nullptr) return;
    std::shared_ptr<View> view = NewViewManager::CreateItemViewByItem(m.hashCode, m.itemType, true);
    if (!view) {
        Match3LogBridge::LogError("执行GetItemView失败,item不存在 item.GetHashCode():" + std::to_string(m.hashCode) +
                                  " item.itemType:" + typeText(m.itemType));
        return;
    }
    const int32_t h = m.height > 0 ? m.height : 1;
    const int32_t w = m.width > 0 ? m.width : 1;
    const Point a = NewViewManager::CellPoint(m.row, m.col);
    const Point b = NewViewManager::CellPoint(m.row + h - 1, m.col + w - 1);
    view->setPosition((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    view->setRowCol(RowCol(m.row, m.col));
}

void RemoveViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const RemoveItemViewStruct& m) {
    if (!isViewProcess(cp)) return;
    NewViewManager::RemoveItemViewByHashCode(m.hashCode, true);
}

void RemoveViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const RemoveEffectViewStruct& m) {
    if (!isViewProcess(cp)) return;
    NewViewManager::RemoveEffectViewByHashCode(m.hashCode);
}

void RemoveViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const RemoveEffectViewByHashKeyStruct& m) {
    ShareDataUse<RemoveEffectViewByHashKeyData> share(cp, m.shareDataInstanceId);
    if (!share) return;
    if (View* view = NewViewManager::FindEffectViewByHashKey(share->hashKey)) NewViewManager::RemoveEffectView(view);
}

void DestroyItemViewConsumeProcess::Play(IConsumeProcess*, int32_t, const DestroyItemViewStruct& m) {
    // The destroy key frames belong to the view's animation tables; without
    // them the view goes at once.
    NewViewManager::RemoveItemViewByHashCode(m.hashCode, true);
}

// ---- falls, moves and swaps ----------------------------------------------------

void GenericFallViewConsumeProcess::Play(IConsumeProcess*, int32_t, const GenericFallViewStruct& m) {
    GenericFallViewAction::Run(m);
}

void GenericRefreshViewConsumeProcess::Play(IConsumeProcess*, int32_t, const GenericRefreshViewStruct& m) {
    GenericRefreshViewAction::Run(m.durationTime, m.hashCode, m.startX, m.endX, m.startY, m.endY);
}

void ProduceFallViewConsumeProcess::Play(IConsumeProcess*, int32_t, const ProduceFallViewStruct& m) {
    View* view = NewViewManager::FindItemViewByHashCode(m.genericFallViewStruct.hashCode);
    if (view == nullptr) return;
    view->setScaleX(m.endScale);
    view->setScaleY(m.endScale);
    if (m.isToHiddenMap) view->setActive(false);
    GenericFallViewAction::Run(m.genericFallViewStruct, view);
}

void TransmitFallViewConsumeProcess::Play(IConsumeProcess*, int32_t, const TransmitFallFromViewStruct& m) {
    // The same hash gets its exit view at once, so the entrance view cannot
    // stay registered under it while it falls in.
    NewViewManager::RemoveItemViewByHashCode(m.hashCode, true);
}

void TransmitFallViewConsumeProcess::Play(IConsumeProcess*, int32_t, const TransmitFallToViewStruct& m) {
    View* view = NewViewManager::FindItemViewByHashCode(m.hashCode);
    if (view == nullptr) return;
    const GenericFallViewStruct& f = m.fallToViewStruct;
    if (m.isOriUseOneScale) {
        view->setScaleX(1.0f);
        view->setScaleY(1.0f);
    }
    view->setPosition(f.startX, f.startY);
    if (m.isToHiddenMap) view->setActive(false);
    GenericFallViewAction::Run(f, view);
}

void PlaySoundEffectConsumeProcess::Play(IConsumeProcess*, int32_t, const PlaySoundEffectViewStruct& m) {
    if (GameViewLogic* v = viewLogic()) v->playCommandSoundEffect(m.audioId);
}

void PassOneCellViewConsumeProcess::Play(IConsumeProcess*, int32_t, const PassOneCellViewStruct& m) {
    const Point from = NewViewManager::CellPoint(m.fromRowCol.row, m.fromRowCol.col);
    const Point to = NewViewManager::CellPoint(m.toRowCol.row, m.toRowCol.col);
    for (int32_t hash : {m.fallItemHashCode, m.subFallItemHashCode}) {
        if (hash == 0) continue;
        if (View* view = NewViewManager::FindItemViewByHashCode(hash)) view->setRowCol(m.toRowCol);
        moveView(hash, from.x, from.y, to.x, to.y, m.dur);
    }
}

void SetViewConsumeProcess::Play(IConsumeProcess*, int32_t, const SetViewRowColStruct& m) {
    placeView(m.fallItemHashCode, m.rowCol);
    if (m.subFallItemHashCode != 0) placeView(m.subFallItemHashCode, m.rowCol);
}

void SetViewConsumeProcess::Play(IConsumeProcess*, int32_t, const SetViewAniEnableStruct& m) {
    if (View* view = NewViewManager::FindItemViewByHashCode(m.hashCode)) view->SetViewAni(m.value);
}

void SetViewConsumeProcess::Play(IConsumeProcess*, int32_t, const SetViewActiveStruct& m) {
    if (View* view = NewViewManager::FindItemViewByHashCode(m.hashCode)) {
        view->setOpacity(1.0f);
        view->setActive(true);
    }
}

void SetViewConsumeProcess::Play(IConsumeProcess*, int32_t, const SetItemZOrderViewStruct& m) {
    if (View* view = NewViewManager::FindItemViewByHashCode(m.hashCode)) {
        view->setZOrder(m.z != 0 ? m.z : defaultZOrder(m.itemType));
    }
    if (m.z == 0 && static_cast<int32_t>(m.subItemType) != -1) {
        if (View* sub = NewViewManager::FindItemViewByHashCode(m.subItemHashCode)) {
            sub->setZOrder(defaultZOrder(m.subItemType));
        }
    }
}

void SetViewConsumeProcess::Play(IConsumeProcess*, int32_t, const SetViewIsItemViewStruct& m) {
    if (View* view = NewViewManager::FindItemViewByHashCode(m.hashCode)) view->SetCanChangeRowCol(m.value);
}

void SwapItemsViewConsumeProcess::Play(IConsumeProcess*, int32_t, const SwapItemsActionStruct& m) {
    const SwapItemInfoStruct& a = m.item1;
    const SwapItemInfoStruct& b = m.item2;
    auto swapOne = [&](const SwapItemInfoStruct& from, const SwapItemInfoStruct& to) {
        for (int32_t hash : {from.itemHashCode, from.subItemHashCode}) {
            if (hash == -1 || hash == 0) continue;
            if (!m.isFail) {
                moveView(hash, from.cellX, from.cellY, to.cellX, to.cellY, SwapSeconds);
                if (View* view = NewViewManager::FindItemViewByHashCode(hash)) view->setRowCol(to.rowCol);
                continue;
            }
            // There and back: the second half starts where the first one ends.
            moveView(hash, from.cellX, from.cellY, to.cellX, to.cellY, SwapSeconds);
            if (GameViewLogic* v = viewLogic()) {
                v->delay(SwapSeconds, [hash, from, to] {
                    moveView(hash, to.cellX, to.cellY, from.cellX, from.cellY, SwapSeconds);
                });
            }
        }
    };
    swapOne(a, b);
    swapOne(b, a);
}

void MoveViewConsumeProcess::Play(IConsumeProcess*, int32_t, const MoveViewStruct& m) {
    if (View* view = NewViewManager::FindItemViewByHashCode(m.hashCode)) {
        view->setPosition(m.destPosition.x, m.destPosition.y);
    }
}

// ---- game state ------------------------------------------------------------------

void StepChangeViewConsumeProcess::Play(IConsumeProcess*, int32_t, const StepChangeStruct& m) {
    GameViewLogic* v = viewLogic();
    if (v == nullptr) return;
    v->gameViewData.SetLeftStep(m.leftStep);
    v->gameViewData.SetUseStep(m.useStep);
    v->gameViewEvents.StepChange(m.leftStep, m.useStep);
}

void StateChangeViewConsumeProcess::Play(IConsumeProcess*, int32_t, const StateChangeStruct& m) {
    GameViewLogic* v = viewLogic();
    GameLogic* logic = v != nullptr ? v->gameLogic : nullptr;
    const bool swap = m.stateName == StateName::SwapState;
    if (m.stateType == StateType::Leave) {
        GameItemSelectView::Stop();
        if (v != nullptr) v->gameViewEvents.onStateLeave(m.stateName);
        if (swap && logic != nullptr) logic->ViewCountAdd();
    } else if (m.stateType == StateType::Enter) {
        if (swap && logic != nullptr) logic->ViewCountSub();
        if (v == nullptr) return;
        v->gameViewData.state = m.stateName;
        v->gameViewData.isNeedEnterToolState = m.isNeedEnterToolState;
        v->gameViewData.enterSwapNum = m.enterSwapNum;
        v->gameViewEvents.onStateEnter(m.stateName);
    }
}

void ForTipOnSwapStateEnterViewConsumeProcess::Play(IConsumeProcess*, int32_t, const ForTipOnSwapStateEnterStruct& m) {
    GameViewLogic* v = viewLogic();
    if (v == nullptr) return;
    if (m.stateType == StateType::Leave) v->gameViewEvents.onStateLeaveLogic(m.stateName);
    if (m.stateType == StateType::Enter) v->gameViewEvents.onStateEnterLogic(m.stateName);
}

void ToolChangeViewConsumeProcess::Play(IConsumeProcess*, int32_t, const ToolChangeStruct& m) {
    GameViewLogic* v = viewLogic();
    if (v == nullptr) return;
    v->gameViewData.toolUseState = m.toolUseState;
    v->gameViewEvents.ToolChange(static_cast<int32_t>(m.toolType), m.toolUseState);
}

#define TESSILY_VIEW_EVENT(Struct, body)                                           \
    void GameEventViewConsumeProcess::Play(IConsumeProcess*, int32_t, const Struct& m) { \
        (void)m;                                                                   \
        GameViewLogic* v = viewLogic();                                            \
        if (v == nullptr) return;                                                  \
        body;                                                                      \
    }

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
TESSILY_VIEW_EVENT(OnSwapItemStruct, v->gameViewEvents.onSwapItem(typeText(m.swapItem1Type), typeText(m.swapItem2Type)))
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
    GameViewLogic* v = viewLogic();
    if (v == nullptr) return;
    v->gameViewEvents.TargetChange(m);
    auto& targets = v->gameViewData.targets;
    if (targets.empty()) {
        Match3LogBridge::LogError("GameLogic.Instance.gameViewData.targets 为空");
        return;
    }
    if (m.index < 0 || m.index >= static_cast<int32_t>(targets.size())) {
        Match3LogBridge::LogError("错误的目标索引 index " + std::to_string(m.index) + " 长度 " +
                                  std::to_string(targets.size()) + "  ");
        return;
    }
    Target& t = targets[static_cast<size_t>(m.index)];
    if (t.id != m.id) return;
    if (m.isInverse) {
        ++t.needNum;
    } else {
        ++t.hasNum;
    }
}

void GameEventViewConsumeProcess::Play(IConsumeProcess*, int32_t, const StartWitchDoubleFiveStruct& m) {
    Prefs::SetBool("startWithDoubleFiveItem", m.value);
}

// ---- view-side board data ----------------------------------------------------------

void SetSwapTipsViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const SetSwapTipsStruct& m) {
    ShareDataUse<SetSwapTipsShareData> share(cp, m.shareDataInstanceId);
    GameViewLogic* v = viewLogic();
    if (!share || v == nullptr) return;
    v->gameViewData.swapTips = share->swapTips;
}

void SetGameCellTopItemTypesViewConsumeProcess::Play(IConsumeProcess* cp, int32_t,
                                                     const SetGameCellTopItemTypesViewConsumeStruct& m) {
    ShareDataUse<SetGameCellTopItemTypesViewShareData> share(cp, m.shareDataInstanceId);
    GameViewLogic* v = viewLogic();
    if (!share || v == nullptr) return;
    std::vector<std::vector<ItemType>> rows;
    rows.reserve(share->itemTypes.size());
    for (const auto& row : share->itemTypes) rows.push_back(row ? *row : std::vector<ItemType>{});
    v->gameViewData.SetGameCellTopItemTypes(std::move(rows));
}

void InSwapCellMsgViewConsumeProcess::Play(IConsumeProcess* cp, int32_t, const InSwapCellMsgViewConsumeStruct& m) {
    ShareDataUse<InSwapCellMsgShareData> share(cp, m.shareDataInstanceId);
    GameViewLogic* v = viewLogic();
    if (!share || v == nullptr) return;
    std::unordered_map<ItemType, int32_t> counts;
    for (const auto& [type, n] : share->itemCounts) counts[type] = n;
    v->itemCounts = std::move(counts);
    if (GameScene* scene = GameScene::Instance) {
        scene->viewUsedCells.assign(share->cells.size(), {});
        for (size_t r = 0; r < share->cells.size(); ++r) {
            for (const CellData& cell : share->cells[r]) scene->viewUsedCells[r].push_back(cell.isUsed);
        }
    }
}

}  // namespace Core
