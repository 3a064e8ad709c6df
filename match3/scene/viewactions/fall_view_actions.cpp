#include "match3/scene/viewactions/fall_view_actions.h"

#include <vector>

#include "match3/config/key_frame_data_config.h"
#include "match3/config/one_key_frame_data.h"
#include "match3/core/logic_time.h"
#include "match3/scene/scene_view_actions.h"
#include "match3/view/fall_view_action.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"

namespace Core {

namespace {

const std::vector<float> CurveA{0.142f, 0.26f, 0.75f, 1.0f};
const std::vector<float> CurveB{0.375f, 0.5f, 0.75f, 1.0f};
const std::vector<float> CurveC{0.25f, 0.0f, 0.625f, 0.5f};

// Frames of n 24ths of the move, truncated after the float product.
int32_t Frames(float dur, float n) { return LogicTime::AniTimeToFrame(n * (dur / 24.0f)); }

struct Move {
    float dx = 0.0f, dy = 0.0f;
};
Move Between(RowCol from, RowCol to) {
    const Point a = NewViewManager::CellPoint(from.row, from.col);
    const Point b = NewViewManager::CellPoint(to.row, to.col);
    return {b.x - a.x, b.y - a.y};
}

// The carried piece: the whole move over the frames, without easing.
void Follow(int32_t subHashCode, Move m, int32_t frames) {
    if (subHashCode == 0) return;
    View* sub = NewViewManager::FindItemViewByHashCode(subHashCode);
    if (sub == nullptr) return;
    auto list = OneKeyFrameDataList::GetItem();
    list->pushData(KeyFrameType::MoveByX, 0, frames, m.dx).pushData(KeyFrameType::MoveByY, 0, frames, m.dy);
    RunViewKeyFrames(sub, std::move(list));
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
    view->setOpacity(0.0f);
    view->setScaleX(0.0f);
    view->setScaleY(0.0f);
    auto frames = UsesOlderFadeIn(itemType)
                      ? KeyFrameDataConfig::GetGameItemFadeInAni(durationTime, endScale, endScale, isToHiddenMap)
                      : KeyFrameDataConfig::NewGetGameItemFadeInAni(durationTime, endScale, endScale, isToHiddenMap);
    if (RunViewKeyFrames(view, std::move(frames)) == nullptr) {
        // No view runner: shown as it will end.
        view->setOpacity(1.0f);
        view->setScaleX(endScale);
        view->setScaleY(endScale);
    }
    GenericFallViewAction::Run(genericFallViewStruct, view);
}

void PassOneCellDown::Play(int32_t fallItemHashCode, int32_t subFallItemHashCode, RowCol fromRowCol, RowCol toRowCol,
                           float dur) {
    View* view = NewViewManager::FindItemViewByHashCode(fallItemHashCode);
    if (view == nullptr) return;
    const Move m = Between(fromRowCol, toRowCol);
    const int32_t f8 = Frames(dur, 8.0f), f4 = Frames(dur, 4.0f), f12 = Frames(dur, 12.0f);
    auto list = OneKeyFrameDataList::GetItem();
    list->pushData(KeyFrameType::MoveByX, 0, f8, m.dx, CurveA)
        .pushData(KeyFrameType::MoveByY, 0, f8, m.dy, CurveA)
        .pushData(KeyFrameType::ScaleTo, 0, f4, 1.17f, CurveB)
        .pushData(KeyFrameType::ScaleTo, f8, f4, 1.0f, CurveC);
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
    list->pushData(KeyFrameType::MoveByX, 0, f20, 1.3f * m.dx, CurveA)
        .pushData(KeyFrameType::MoveByY, 0, f20, 1.3f * m.dy, CurveA)
        .pushData(KeyFrameType::MoveByX, f20, f24, -0.3f * m.dx, CurveA)
        .pushData(KeyFrameType::MoveByY, f20, f24, -0.3f * m.dy, CurveA)
        .pushData(KeyFrameType::ScaleToX, 0, f2, 0.8f)
        .pushData(KeyFrameType::ScaleToX, f18, f20, 1.1f, CurveB)
        // The y-swell lasts a fixed 20 frames whatever the move's length.
        .pushData(KeyFrameType::ScaleToY, f18, 20, 1.1f, CurveB)
        .pushData(KeyFrameType::ScaleTo, f20, f24, 1.0f, CurveC);
    RunViewKeyFrames(view, std::move(list));
    Follow(subFallItemHashCode, m, f24);
}

}  // namespace Core
