/*
 * Each call finds its view afresh by item hash and keeps nothing between calls. The two animated
 * moves build a key frame list and hand it to RunViewKeyFrames, while showing and re-ordering
 * write straight to the view.
 */
#include "match3/scene/viewactions/compose_view_actions.h"

#include "engine/layer_mask.h"
#include "match3/config/one_key_frame_data.h"
#include "match3/config/view_data_config.h"
#include "match3/scene/scene_view_actions.h"
#include "match3/view/engine_view_z_order.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/quor_layer_mask.h"
#include "match3/view/view.h"

namespace Core {

void GenEffectView::PlayMatchItemAction(int32_t hashCode, float effectGenCellX, float effectGenCellY, float cellX,
                                        float cellY) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    if (view == nullptr) return;
    auto list = OneKeyFrameDataList::GetItem();
    // The moves are relative, so only the gap between the two points counts: a piece at x 220 with
    // the effect at x 300 travels +80 over frames 0 to 8.
    list->pushData(KeyFrameType::MoveByX, 0, 8, effectGenCellX - cellX)
        .pushData(KeyFrameType::MoveByY, 0, 8, effectGenCellY - cellY);
    RunViewKeyFrames(view, std::move(list), [] {});
}

void GenEffectView::ShowComposeEffectView(int32_t hashCode, int32_t row, int32_t col) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    if (view == nullptr) return;
    RemoveEffectWhenDone(KeptEffectOnCell(ComposeEffectId, row, col));
    // Read before the raise to 1000, because the end callback puts this value back; read later it
    // would give 1000.
    const int32_t order = view->zOrder();
    view->setZOrder(1000);
    view->canSetRowCol = true;
    view->ChangeLayer(engine::LayerMask::LayerToName(QuorLayerMask::GameTop));
    view->setScaleX(0.0f);
    view->setScaleY(0.0f);
    // Scale stays 0 for frames 0 to 6, overshoots to 1.2 by frame 12 and settles at 1 by frame 20.
    auto list = OneKeyFrameDataList::GetItem();
    list->pushData(KeyFrameType::ScaleTo, 0, 6, 0.0f)
        .pushData(KeyFrameType::ScaleTo, 6, 6, 1.2f)
        .pushData(KeyFrameType::ScaleTo, 12, 8, 1.0f);
    RunViewKeyFrames(view, std::move(list), [view, order] { view->setZOrder(order); });
}

void SetViewActive::Play(int32_t hashCode) {
    View* view = NewViewManager::FindItemViewByHashCode(hashCode);
    if (view == nullptr) return;
    // Activating alone would leave a view faded to opacity 0 unseen.
    view->setOpacity(1.0f);
    view->setActive(true);
}

int32_t SetItemZOrderView::ConfiguredZOrder(ItemType itemType) {
    const auto* config = ViewDataConfig::ItemViewConfigDic.find(itemType);
    return config != nullptr ? EngineViewZOrder::getZOrder((*config)->viewId) : 0;
}

void SetItemZOrderView::Play(int32_t hashCode, ItemType itemType, int32_t subItemHashCode, ItemType subItemType,
                             int32_t z) {
    // A nonzero z goes to the main piece only, and the sub piece keeps its present order. With z 0
    // each takes the order configured for its own kind.
    if (View* view = NewViewManager::FindItemViewByHashCode(hashCode))
        view->setZOrder(z != 0 ? z : ConfiguredZOrder(itemType));
    // A sub type of -1 means there is no second piece.
    if (static_cast<int32_t>(subItemType) == -1) return;
    if (View* sub = NewViewManager::FindItemViewByHashCode(subItemHashCode))
        sub->setZOrder(z != 0 ? sub->zOrder() : ConfiguredZOrder(subItemType));
}

}  // namespace Core
