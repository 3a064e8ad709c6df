/*
 * Each late update turns the target's accelerate button position on screen into a point in the
 * widget's parent rectangle and moves the widget there.
 */
#include "home/features/ui/extend_progress_item.h"

#include <memory>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "home/features/farming_utils.h"
#include "home/features/ui/farm_seed_item.h"

namespace home {

engine::Vector2 ExtendProgressItem::ScreenPointToLocalPointInRectangle(const engine::RectTransform* rect,
                                                                       engine::Vector2 screen) {
    return FarmingUtils::ScreenPointToLocalPointInRectangle(rect, screen);
}

void ExtendProgressItem::TargetObj(InstanceObject* target) {
    _targetObj = target;
    // Placed at once, without waiting for the next late update; a null target leaves the widget
    // where it is.
    if (target != nullptr) Place();
}

void ExtendProgressItem::OnDestroy() {
    _targetObj = {};
    _accelerateBtnRectTrans = nullptr;
    OnUpdate = nullptr;
}

void ExtendProgressItem::Place() {
    InstanceObject* target = _targetObj.get();
    if (target == nullptr) {
        // The building is gone: drop the reference and keep the last position.
        _targetObj = {};
        return;
    }
    if (_rectTrans == nullptr) return;
    const engine::Vector2 screen = FarmScreenLookup::Current().AccelerateBtnScreenPos(*target);
    const engine::Vector2 local = ScreenPointToLocalPointInRectangle(_rectTrans->parentRect(), screen);
    _rectTrans->SetAnchoredPosition(local);
    // The button takes the same point, measured in the widget's parent.
    if (_accelerateBtnRectTrans != nullptr) _accelerateBtnRectTrans->SetAnchoredPosition(local);
}

}  // namespace home
