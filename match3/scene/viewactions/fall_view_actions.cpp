/*
 * Views are looked up by item hash, given a start state where needed, and then driven by key frame
 * lists, with GenericFallViewAction carrying the fall itself where a piece also grows or fades.
 * Lists that move a piece by an offset take it from the distance between two cell points. A portal
 * passage spans two calls sharing one hash: PlayFallFrom frees the hash and records the scales,
 * and PlayFallTo reads and then drops them, so the leaving call has to come first. Work left for
 * the end of an animation sits in callbacks, which is why several methods check for a runner or a
 * null result.
 */
#include "match3/scene/viewactions/fall_view_actions.h"

#include <functional>
#include <memory>
#include <vector>

#include "match3/config/key_frame_data_config.h"
#include "match3/config/one_key_frame_data.h"
#include "match3/core/game_status.h"
#include "match3/core/logic_time.h"
#include "match3/items/stack_items.h"
#include "match3/scene/scene_view_actions.h"
#include "match3/view/anim_runner.h"
#include "match3/view/fall_view_action.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/key_frame_action.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"

namespace Core {

namespace {

// Easing of the two one-cell passes: A shapes the moves, B the swelling and C the return to scale
// 1.
const std::vector<float> FallViewActionsCurveA{0.142f, 0.26f, 0.75f, 1.0f};
const std::vector<float> FallViewActionsCurveB{0.375f, 0.5f, 0.75f, 1.0f};
const std::vector<float> FallViewActionsCurveC{0.25f, 0.0f, 0.625f, 0.5f};

// Frames of n 24ths of the move, truncated after the float product.
int32_t Frames(float dur, float n) { return LogicTime::AniTimeToFrame(n * (dur / 24.0f)); }

struct Move {
    float dx = 0.0f, dy = 0.0f;
};
// The offset from one cell's point to the other's, fit for the MoveBy key frames, which add to
// wherever the view stands.
Move Between(RowCol from, RowCol to) {
    const Point a = NewViewManager::CellPoint(from.row, from.col);
    const Point b = NewViewManager::CellPoint(to.row, to.col);
    return {b.x - a.x, b.y - a.y};
}

// The carried piece: the whole move over the frames, without easing.
void Follow(int32_t subHashCode, Move m, int32_t frames) {
    // Hash 0 stands for no carried piece.
    if (subHashCode == 0) return;
    View* sub = NewViewManager::FindItemViewByHashCode(subHashCode);
    if (sub == nullptr) return;
    auto list = OneKeyFrameDataList::GetItem();
    list->pushData(KeyFrameType::MoveByX, 0, frames, m.dx).pushData(KeyFrameType::MoveByY, 0, frames, m.dy);
    RunViewKeyFrames(sub, std::move(list));
}

// Null when there is no level view. Callers test it before changing state that only a finished
// animation would undo.
AnimRunner* fallViewActionsRunner() {
    GameViewLogic* v = GameViewLogic::Instance;
    return v != nullptr ? v->animRunner.get() : nullptr;
}

void PlaceAt(int32_t hashCode, Point p) {
    // The view is looked up at the moment of placing, so one removed in the meantime is simply
    // skipped.
    if (View* view = NewViewManager::FindItemViewByHashCode(hashCode)) view->setPosition(p.x, p.y);
}

}  // namespace

bool ProduceFallItemMoveViewAction::UsesOlderFadeIn(ItemType t) {
    for (ItemType k : itemTypeArray)
        if (k == t) return true;
    return false;
}

void ProduceFallItemMoveViewAction::Play(ItemType itemType, float durationTime, float endScale, bool isToHiddenMap,
                                         const GenericFallViewStruct& genericFallViewStruct) {
    View* view = NewViewManager::FindItemViewByHashCode(genericFallViewStruct.hashCode);
    if (view == nullptr) return;
    // Invisible and at scale 0 from the start, so the piece does not flash at full size before the
    // first key frame.
    view->setOpacity(0.0f);
    view->setScaleX(0.0f);
    view->setScaleY(0.0f);
    auto frames = UsesOlderFadeIn(itemType)
                      ? KeyFrameDataConfig::GetGameItemFadeInAni(durationTime, endScale, endScale, isToHiddenMap)
                      : KeyFrameDataConfig::NewGetGameItemFadeInAni(durationTime, endScale, endScale, isToHiddenMap);
    // Without this fallback the piece would keep the zero scale and opacity set above.
    if (RunViewKeyFrames(view, std::move(frames)) == nullptr) {
        // No view fallViewActionsRunner: shown as it will end.
        view->setOpacity(1.0f);
        view->setScaleX(endScale);
        view->setScaleY(endScale);
    }
    // Started whether or not the fade-in runs: the fade handles scale and opacity, this call the
    // fall.
    GenericFallViewAction::Run(genericFallViewStruct, view);
}

void PassOneCellDown::Play(int32_t fallItemHashCode, int32_t subFallItemHashCode, RowCol fromRowCol, RowCol toRowCol,
                           float dur) {
    View* view = NewViewManager::FindItemViewByHashCode(fallItemHashCode);
    if (view == nullptr) return;
    const Move m = Between(fromRowCol, toRowCol);
    // Times are shares of dur. With dur 0.48 s the move takes 0.16 s, the swell to 1.17 is reached
    // at 0.08 s, and the shrink back runs from 0.16 s to 0.24 s, which is also when the carried
    // piece arrives.
    const int32_t f8 = Frames(dur, 8.0f), f4 = Frames(dur, 4.0f), f12 = Frames(dur, 12.0f);
    auto list = OneKeyFrameDataList::GetItem();
    list->pushData(KeyFrameType::MoveByX, 0, f8, m.dx, FallViewActionsCurveA)
        .pushData(KeyFrameType::MoveByY, 0, f8, m.dy, FallViewActionsCurveA)
        .pushData(KeyFrameType::ScaleTo, 0, f4, 1.17f, FallViewActionsCurveB)
        .pushData(KeyFrameType::ScaleTo, f8, f4, 1.0f, FallViewActionsCurveC);
    RunViewKeyFrames(view, std::move(list));
    Follow(subFallItemHashCode, m, f12);
}

void PassOneCellUp::Play(int32_t fallItemHashCode, int32_t subFallItemHashCode, RowCol fromRowCol, RowCol toRowCol,
                         float dur) {
    if (fallItemHashCode == 0) return;
    View* view = NewViewManager::FindItemViewByHashCode(fallItemHashCode);
    if (view == nullptr) return;
    const Move m = Between(fromRowCol, toRowCol);
    const int32_t f20 = Frames(dur, 20.0f), f24 = Frames(dur, 24.0f), f18 = Frames(dur, 18.0f), f2 = Frames(dur, 2.0f);
    auto list = OneKeyFrameDataList::GetItem();
    // The piece overshoots and comes back, and the two parts must add up to the whole move: for dx
    // 100 it goes +130 and then -30. Changing one factor without the other would leave it off its
    // cell.
    list->pushData(KeyFrameType::MoveByX, 0, f20, 1.3f * m.dx, FallViewActionsCurveA)
        .pushData(KeyFrameType::MoveByY, 0, f20, 1.3f * m.dy, FallViewActionsCurveA)
        .pushData(KeyFrameType::MoveByX, f20, f24, -0.3f * m.dx, FallViewActionsCurveA)
        .pushData(KeyFrameType::MoveByY, f20, f24, -0.3f * m.dy, FallViewActionsCurveA)
        .pushData(KeyFrameType::ScaleToX, 0, f2, 0.8f)
        .pushData(KeyFrameType::ScaleToX, f18, f20, 1.1f, FallViewActionsCurveB)
        // The y-swell lasts a fixed 20 frames whatever the move's length.
        .pushData(KeyFrameType::ScaleToY, f18, 20, 1.1f, FallViewActionsCurveB)
        .pushData(KeyFrameType::ScaleTo, f20, f24, 1.0f, FallViewActionsCurveC);
    RunViewKeyFrames(view, std::move(list));
    // The carried piece gets the plain move with no overshoot, so both end at the same offset.
    Follow(subFallItemHashCode, m, f24);
}

void NewFallShakeViewAction::Play(int32_t hashCode, float scale) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    // Checked before the count goes up, since without a runner no callback would bring it down
    // again.
    if (view == nullptr || fallViewActionsRunner() == nullptr) return;
    auto frames = scale > 0.0f ? KeyFrameDataConfig::GetNewGameItemShakeAnimSetScale(scale + 0.1f, scale, scale)
                               : KeyFrameDataConfig::GetNewGameItemShakeAnim(view->oriScaleX(), view->oriScaleY());
    // A count and not a flag, because landings can overlap: with two running, the first to finish
    // leaves 1.
    ++view->isFallShakeAni;
    // A view removed mid-landing is reset by its pool; only a finished landing counts down.
    RunViewKeyFrames(view, std::move(frames), [view] {
        // The guard keeps the count from going below 0 when it was already reset.
        if (view->isFallShakeAni > 0) --view->isFallShakeAni;
    });
}

void GameItemMoveToBoundaryViewAction::Play(int32_t hashCode, MoveDirection direction) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    if (view == nullptr) return;
    const auto& table = KeyFrameDataConfig::GameBorderItemShakeAnim();
    // A direction without an entry in the table gives no bump.
    auto it = table.find(static_cast<int32_t>(direction));
    if (it == table.end()) return;
    // This is the table's own list, not one built for this call, so changing it here would alter
    // later bumps too.
    RunViewKeyFrames(view, it->second);
}

void SetViewRowCol::Play(int32_t fallItemHashCode, int32_t subFallItemHashCode, RowCol rowCol) {
    View* view = NewViewManager::FindItemViewByHashCode(fallItemHashCode);
    if (view == nullptr) return;
    const Point p = NewViewManager::CellPoint(rowCol.row, rowCol.col);
    // Both pieces go to the same point at once, without key frames.
    FallViewAction::PlaceView(view, p.x, p.y);
    if (subFallItemHashCode == 0) return;
    if (View* sub = NewViewManager::FindItemViewByHashCode(subFallItemHashCode)) FallViewAction::PlaceView(sub, p.x, p.y);
}

void TransmitFall::PlayFallFrom(int32_t hashCode, const GenericFallViewStruct& fall) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    // Tested before anything changes: once the view has left the item map, only the fade-out's
    // callback removes it, and that needs a runner.
    if (view == nullptr || fallViewActionsRunner() == nullptr) return;
    // Holds the view alive between leaving the item map and joining the delay-remove list; without
    // it the removal could free the view still used below.
    std::shared_ptr<View> keep = NewViewManager::Owner(view);
    NewViewManager::RemoveItemViewByHashCode(hashCode, false);
    view->isDelayRemove = true;
    NewViewManager::AddDelayRemoveView(keep);
    // Recorded before the fade-out shrinks the view, so the arriving piece gets the full scales
    // and not a half-faded one.
    NewViewManager::RecordViewInfo(hashCode, ViewInfo{view->scaleX(), view->scaleY(), view->oriScaleX(), view->oriScaleY()});
    GenericFallViewAction::Run(fall.totalDuration, fall.durationTime, view, fall.startX, fall.endX, fall.startY,
                               fall.endY, false);
    RunViewKeyFrames(view, KeyFrameDataConfig::GetGameItemFadeOutAni(fall.durationTime, 1.0f, 1.0f), [view] {
        // Keeps the view alive past its removal from the list, so that remove() still has an
        // object to work on.
        std::shared_ptr<View> last = NewViewManager::Owner(view);
        NewViewManager::RemoveDelayRemoveView(view);
        view->remove();
    });
}

void TransmitFall::PlayFallTo(int32_t hashCode, ItemType itemType, bool isOriUseOneScale,
                              const GenericFallViewStruct& fall, bool isToHiddenMap) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    // Without an exit view the remembered scales wait for a later arrival.
    if (view == nullptr) return;
    // Uses what PlayFallFrom recorded under the same hash.
    const ViewInfo info = NewViewManager::GetViewInfoByHashCode(hashCode);
    // A kind shown at one scale (inside an ice ball) takes that scale, others what they had.
    const float sx = isOriUseOneScale ? IceBallItem::GetScale(itemType) : info.scaleX;
    const float sy = isOriUseOneScale ? IceBallItem::GetScale(itemType) : info.scaleY;
    view->setOriScaleX(info.oriScaleX);
    view->setOriScaleY(info.oriScaleY);
    // Moved to the exit before the fall begins, so it does not show at its previous place.
    view->setPosition(fall.startX, fall.startY);
    GenericFallViewAction::Run(fall.totalDuration, fall.durationTime, view, fall.startX, fall.endX, fall.startY,
                               fall.endY, fall.needRemoveView);
    // Hidden only now, which does no harm to the target scales: they come from the record or the
    // kind, not from this view.
    view->setOpacity(0.0f);
    view->setScaleX(0.0f);
    view->setScaleY(0.0f);
    // Pieces shown at one scale take the older fade-in whatever their kind.
    const bool older = isOriUseOneScale || ProduceFallItemMoveViewAction::UsesOlderFadeIn(itemType);
    RunViewKeyFrames(view, older ? KeyFrameDataConfig::GetGameItemFadeInAni(fall.durationTime, sx, sy, isToHiddenMap)
                                 : KeyFrameDataConfig::NewGetGameItemFadeInAni(fall.durationTime, sx, sy, isToHiddenMap));
    if (isToHiddenMap) view->setActive(false);
    // The record serves one passage and is dropped, so a later one under this hash cannot pick up
    // old scales.
    NewViewManager::RemoveViewInfo(hashCode);
}

void ConveyorMoveEndItemView::Play(int32_t oldHashCode, int32_t newHashCode, Point fromCellXy, Point fromCellEndXy,
                                   Point toCellStartXy, Point toCellXy, int32_t duration) {
    // Read once, so both moves are built with the same step length.
    const float step = GameStatus::deltaTime.load();
    // A move of no steps ends at once: only its end callback is left.
    auto move = [&](View* view, Point from, Point to, std::function<void()> end) {
        // A null result is treated like a zero duration and end is called directly; otherwise the
        // old piece would not reach its new cell and the copy would stay.
        if (duration <= 0 || RunViewKeyFrames(view, StraightMoveFrames(from, to, duration, step), end) == nullptr) end();
    };
    // The callback keeps the hash, not the view pointer, so it stays valid if the view goes before
    // the move ends. The piece slides to fromCellEndXy and then jumps to toCellXy.
    if (View* old = NewViewManager::FindItemViewByHashCode(oldHashCode))
        move(old, fromCellXy, fromCellEndXy, [oldHashCode, toCellXy] { PlaceAt(oldHashCode, toCellXy); });
    if (View* entering = NewViewManager::FindItemViewByHashCode(newHashCode)) {
        // Set first, so the copy waits at the entry point and not wherever it was created.
        entering->setPosition(toCellStartXy.x, toCellStartXy.y);
        // The copy ends on toCellXy, the point where the old piece is put, so its removal leaves
        // that piece standing in the same spot.
        move(entering, toCellStartXy, toCellXy,
             [newHashCode] { NewViewManager::RemoveItemViewByHashCode(newHashCode, true); });
    }
}

}  // namespace Core
