#include "match3/scene/scene_view_actions.h"

#include <algorithm>

#include <cmath>
#include <cstdlib>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/layer_mask.h"
#include "match3/config/key_frame_data_config.h"
#include "engine/transform.h"
#include "match3/items/stack_items.h"
#include "match3/scene/ui_layers.h"
#include "match3/scene/viewactions/fall_view_actions.h"
#include "match3/view/effect_view_action.h"
#include "match3/view/fall_view_action.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/jam_grow_ani_view_com.h"
#include "match3/view/key_frame_action.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/quor_layer_mask.h"
#include "match3/view/view.h"

namespace Core {

namespace {

AnimRunner* runner() {
    GameViewLogic* v = GameViewLogic::Instance;
    return v != nullptr ? v->animRunner.get() : nullptr;
}

constexpr float FrameSeconds = 1.0f / 60.0f;

std::shared_ptr<View> effectOnCell(int32_t viewId, int32_t row, int32_t col) {
    int32_t lod = 0;
    return NewViewManager::CreateEffectViewByEngineViewId(static_cast<EngineViewId>(viewId), row, col, lod);
}

// A created effect that the registry did not take belongs to the caller: it goes at once.
View* kept(const std::shared_ptr<View>& effect) {
    if (effect == nullptr) return nullptr;
    if (NewViewManager::EffectView2HashDic.count(effect.get()) == 0 &&
        NewViewManager::EffectView2HashKey.find(effect.get()) == nullptr) {
        effect->remove();
        return nullptr;
    }
    return effect.get();
}

}  // namespace

GameAction* RunViewKeyFrames(View* view, std::shared_ptr<KeyFrameArray> frames, std::function<void()> end) {
    AnimRunner* r = runner();
    if (view == nullptr || r == nullptr || frames == nullptr) return nullptr;
    return r->addAction(KeyFrameAction::GetAction(r, view, std::move(frames)), std::move(end), view);
}

GameAction* RunViewKeyFrames(View* view, std::shared_ptr<OneKeyFrameDataList> frames, std::function<void()> end) {
    AnimRunner* r = runner();
    if (view == nullptr || r == nullptr || frames == nullptr) return nullptr;
    return r->addAction(KeyFrameAction::GetAction(r, view, std::move(frames)), std::move(end), view);
}

void RemoveEffectWhenDone(View* effect) {
    AnimRunner* r = runner();
    if (effect == nullptr) return;
    if (r == nullptr) {
        NewViewManager::RemoveEffectView(effect);
        return;
    }
    r->addAction(EffectViewAction::GetAction(r, effect, false), {}, effect);
}

// ---- moves of item views ----------------------------------------------------------------

void NewFallShakeViewAction::Play(int32_t hashCode, float scale) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    if (view == nullptr || runner() == nullptr) return;
    auto frames = scale > 0.0f ? KeyFrameDataConfig::GetNewGameItemShakeAnimSetScale(scale + 0.1f, scale, scale)
                               : KeyFrameDataConfig::GetNewGameItemShakeAnim(view->oriScaleX(), view->oriScaleY());
    ++view->isFallShakeAni;
    // A view removed mid-shake is reset by its pool; only a finished shake counts down.
    RunViewKeyFrames(view, std::move(frames), [view] {
        if (view->isFallShakeAni > 0) --view->isFallShakeAni;
    });
}

void GameItemMoveToBoundaryViewAction::Play(int32_t hashCode, MoveDirection direction) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    if (view == nullptr) return;
    const auto& table = KeyFrameDataConfig::GameBorderItemShakeAnim();
    auto it = table.find(static_cast<int32_t>(direction));
    if (it == table.end()) return;
    RunViewKeyFrames(view, it->second);
}

void TransmitFall::PlayFallFrom(int32_t hashCode, const GenericFallViewStruct& fall) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    if (view == nullptr || runner() == nullptr) return;
    std::shared_ptr<View> keep = NewViewManager::Owner(view);
    NewViewManager::RemoveItemViewByHashCode(hashCode, false);
    view->isDelayRemove = true;
    NewViewManager::AddDelayRemoveView(keep);
    NewViewManager::RecordViewInfo(hashCode, ViewInfo{view->scaleX(), view->scaleY(), view->oriScaleX(), view->oriScaleY()});
    GenericFallViewAction::Run(fall.totalDuration, fall.durationTime, view, fall.startX, fall.endX, fall.startY,
                               fall.endY, false);
    RunViewKeyFrames(view, KeyFrameDataConfig::GetGameItemFadeOutAni(fall.durationTime, view->scaleX(), view->scaleY()),
                     [view] {
                         std::shared_ptr<View> last = NewViewManager::Owner(view);
                         NewViewManager::RemoveDelayRemoveView(view);
                         view->remove();
                     });
}

void TransmitFall::PlayFallTo(int32_t hashCode, ItemType itemType, bool isOriUseOneScale,
                              const GenericFallViewStruct& fall, bool isToHiddenMap) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    const ViewInfo info = NewViewManager::GetViewInfoByHashCode(hashCode);
    NewViewManager::RemoveViewInfo(hashCode);
    if (view == nullptr) return;
    view->setOriScaleX(info.oriScaleX);
    view->setOriScaleY(info.oriScaleY);
    view->setPosition(fall.startX, fall.startY);
    // A kind shown at one scale (inside an ice ball) takes that scale, others what they had.
    const float sx = isOriUseOneScale ? IceBallItem::GetScale(itemType) : info.scaleX;
    const float sy = isOriUseOneScale ? IceBallItem::GetScale(itemType) : info.scaleY;
    GenericFallViewAction::Run(fall.totalDuration, fall.durationTime, view, fall.startX, fall.endX, fall.startY,
                               fall.endY, fall.needRemoveView);
    view->setOpacity(0.0f);
    view->setScaleX(0.0f);
    view->setScaleY(0.0f);
    const bool older = isOriUseOneScale || ProduceFallItemMoveViewAction::UsesOlderFadeIn(itemType);
    RunViewKeyFrames(view, older ? KeyFrameDataConfig::GetGameItemFadeInAni(fall.durationTime, sx, sy, isToHiddenMap)
                                 : KeyFrameDataConfig::NewGetGameItemFadeInAni(fall.durationTime, sx, sy, isToHiddenMap));
    if (isToHiddenMap) view->setActive(false);
}

void ConveyorMoveEndItemView::Play(int32_t oldHashCode, int32_t newHashCode, Point fromCell, Point fromCellEnd,
                                   Point toCellStart, Point toCell, int32_t duration) {
    const float seconds = static_cast<float>(duration) * FrameSeconds;
    if (View* old = NewViewManager::FindItemViewByHashCode(oldHashCode)) {
        old->setPosition(fromCell.x, fromCell.y);
        GenericRefreshViewAction::Run(seconds, old, fromCell.x, fromCellEnd.x, fromCell.y, fromCellEnd.y);
    }
    if (View* entering = NewViewManager::FindItemViewByHashCode(newHashCode)) {
        entering->setPosition(toCellStart.x, toCellStart.y);
        GenericRefreshViewAction::Run(seconds, entering, toCellStart.x, toCell.x, toCellStart.y, toCell.y);
    }
}

// ---- special pieces forming ----------------------------------------------------------------

void GenEffectView::PlayMatchItemAction(int32_t hashCode, float effectGenCellX, float effectGenCellY, float cellX,
                                        float cellY) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    if (view == nullptr) return;
    auto list = OneKeyFrameDataList::GetItem();
    list->pushData(KeyFrameType::MoveByX, 0, 8, effectGenCellX - cellX);
    list->pushData(KeyFrameType::MoveByY, 0, 8, effectGenCellY - cellY);
    RunViewKeyFrames(view, std::move(list));
}

void GenEffectView::ShowComposeEffectView(int32_t hashCode, int32_t row, int32_t col) {
    RemoveEffectWhenDone(kept(effectOnCell(ComposeEffectId, row, col)));
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    if (view == nullptr) return;
    const int32_t order = view->zOrder();
    view->setZOrder(1000);
    view->ChangeLayer(engine::LayerMask::LayerToName(QuorLayerMask::GameTop));
    view->setScaleX(0.0f);
    view->setScaleY(0.0f);
    auto list = OneKeyFrameDataList::GetItem();
    list->pushData(KeyFrameType::ScaleTo, 6, 6, 1.2f);
    list->pushData(KeyFrameType::ScaleTo, 12, 8, 1.0f);
    RunViewKeyFrames(view, std::move(list), [view, order] { view->setZOrder(order); });
}

// ---- board and tool effects ------------------------------------------------------------------

void RefreshView::Play() {
    int32_t lod = 0;
    std::shared_ptr<View> effect =
        NewViewManager::CreateEffectViewByEngineViewId(static_cast<EngineViewId>(RefreshEffectId), 0, 0, lod);
    View* view = kept(effect);
    if (view == nullptr) return;
    view->setPosition(0.0f, 0.0f);
    view->RePlay();
    RemoveEffectWhenDone(view);
}

void ToolEffectViews::PlaySweep(int32_t viewId, int32_t oriRow, int32_t oriCol, int32_t endRow, int32_t endCol,
                                bool needRotate) {
    View* view = kept(effectOnCell(viewId, oriRow, oriCol));
    if (view == nullptr) return;
    if (needRotate) view->setRotation(viewId == RakeId ? -90.0f : 90.0f);
    view->RePlay();
    const Point end = NewViewManager::CellPoint(endRow, endCol);
    const bool sameRow = oriRow == endRow;
    // 3 frames a cell from start to end; an end before the start sweeps nothing.
    const int32_t cells = std::max(0, (endRow + endCol) - (oriRow + oriCol));
    auto list = OneKeyFrameDataList::GetItem();
    list->pushData(sameRow ? KeyFrameType::MoveToX : KeyFrameType::MoveToY, 40, 3 * cells, sameRow ? end.x : end.y);
    if (RunViewKeyFrames(view, std::move(list), [view] { NewViewManager::RemoveEffectView(view); }) == nullptr)
        NewViewManager::RemoveEffectView(view);
}

void ToolEffectViews::PlayOnCell(int32_t viewId, int32_t row, int32_t col, bool removeWhenDone) {
    View* view = kept(effectOnCell(viewId, row, col));
    if (view == nullptr) return;
    view->RePlay();
    if (removeWhenDone) RemoveEffectWhenDone(view);
}

// ---- jam -------------------------------------------------------------------------------------

namespace {

engine::Animator* aniPlayer(engine::GameObject* go, engine::GameObject*& aniNode) {
    aniNode = nullptr;
    if (go == nullptr) return nullptr;
    for (engine::Transform* t : go->GetComponentsInChildren<engine::Transform>(true)) {
        if (t->gameObject() != nullptr && t->gameObject()->name() == "Ani") {
            aniNode = t->gameObject();
            return aniNode->GetComponent<engine::Animator>();
        }
    }
    return nullptr;
}

}  // namespace

void JamItemExtendView::Play(int32_t row, int32_t col, AroundDir dir) {
    View* jam = kept(effectOnCell(JamId, row, col));
    if (jam == nullptr) return;
    engine::GameObject* go = jam->getSceneObject();
    if (auto* com = go != nullptr ? go->GetComponentInChildren<JamGrowAniViewCom>(true) : nullptr) {
        engine::GameObject* aniNode = nullptr;
        engine::Animator* player = aniPlayer(go, aniNode);
        if (player != nullptr) player->SetEnabled(false);
        com->initAround(aniNode, dir);
        if (player != nullptr) {
            player->SetEnabled(true);
            player->Play(com->getAniName());
        }
    }
    RemoveEffectWhenDone(jam);
    RemoveEffectWhenDone(kept(effectOnCell(JamWaterExtendId, row, col)));
}

void JamItemExtendView::PlayRich(int32_t row, int32_t col, AroundDir dir, AroundDir dstDir) {
    View* jam = kept(effectOnCell(RichJamId, row, col));
    if (jam == nullptr) return;
    engine::GameObject* go = jam->getSceneObject();
    if (auto* com = go != nullptr ? go->GetComponentInChildren<RichJamGrowAniViewCom>(true) : nullptr) {
        engine::GameObject* aniNode = nullptr;
        engine::Animator* player = aniPlayer(go, aniNode);
        if (player != nullptr) player->SetEnabled(false);
        com->InitAround(dir, dstDir);
        if (player != nullptr) {
            player->SetEnabled(true);
            player->Play(com->animatorName());
        }
    }
    RemoveEffectWhenDone(jam);
}

// ---- collections -----------------------------------------------------------------------------

void CollectViews::FlightCollect(const FlightCollectViewStruct& m) {
    View* view = NewViewManager::FindItemViewByHashCode(m.hashCode);
    AnimRunner* r = runner();
    if (view == nullptr || r == nullptr) return;
    const Point start = NewViewManager::CellPoint(m.row, m.col);
    view->setPosition(start.x, start.y);
    view->ChangeLayer(engine::LayerMask::LayerToName(QuorLayerMask::GameFront));
    const int32_t hashCode = m.hashCode;
    const float duration = m.duration;
    const Point end{m.vector.x, m.vector.y};
    auto fly = [view, hashCode, duration, end] {
        auto list = OneKeyFrameDataList::GetItem();
        list->pushData(KeyFrameType::MoveToX, 0.0f, duration, end.x);
        list->pushData(KeyFrameType::MoveToY, 0.0f, duration, end.y);
        // The flying copy has no piece behind it any more: it goes when it lands.
        RunViewKeyFrames(view, std::move(list), [view, hashCode] {
            if (NewViewManager::FindItemViewByHashCode(hashCode) == view) NewViewManager::RemoveItemViewByHashCode(hashCode, true);
        });
    };
    if (m.statDelay > 0.0f)
        r->delay(m.statDelay, fly, view);
    else
        fly();
}

void CollectViews::DogBallCollect(int32_t hashCode) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    engine::GameObject* go = view != nullptr ? view->getSceneObject() : nullptr;
    if (go == nullptr) return;
    for (engine::Animator* a : go->GetComponentsInChildren<engine::Animator>()) a->Play("TrainTrack_Collect");
}

void CollectViews::CloudCollect(int32_t row, int32_t col, float endPosY) {
    View* effect = kept(effectOnCell(CloudsHitId, row, col));
    if (effect == nullptr) return;
    const char* clip = endPosY < NewViewManager::CellPoint(row, col).y ? "effect_Cloudshit_collectDown"
                                                                         : "effect_Cloudshit_collectUp";
    // A pooled effect comes back with its players stopped.
    effect->RePlay();
    if (engine::GameObject* go = effect->getSceneObject())
        for (engine::Animator* a : go->GetComponentsInChildren<engine::Animator>()) a->Play(clip);
    RemoveEffectWhenDone(effect);
}

View* WinningStreakCRewardView::Play(const std::vector<ToolVo>& toolList, int32_t rewardLevel) {
    if (toolList.empty()) return nullptr;
    View* effect = kept(effectOnCell(RewardViewIdBase + rewardLevel, 0, 0));
    if (effect == nullptr) return nullptr;
    if (engine::Transform* layer = SceneUiLayers::GetLayer(UiLayer); layer != nullptr && effect->transform() != nullptr) {
        effect->transform()->SetParent(layer, false);
        effect->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
    }
    if (GameViewLogic* v = GameViewLogic::Instance) v->playCommandSoundEffect(RewardSoundId);
    return effect;
}

std::shared_ptr<OneKeyFrameDataList> StraightMoveFrames(Point from, Point to, int32_t steps, float stepSeconds) {
    auto list = OneKeyFrameDataList::GetItem();
    for (int32_t i = 0; i < steps; ++i) {
        const float f = static_cast<float>(i + 1) / static_cast<float>(steps);
        list->pushData(KeyFrameType::MoveToX, stepSeconds * static_cast<float>(i), stepSeconds, from.x + (to.x - from.x) * f);
        list->pushData(KeyFrameType::MoveToY, stepSeconds * static_cast<float>(i), stepSeconds, from.y + (to.y - from.y) * f);
    }
    return list;
}

}  // namespace Core
