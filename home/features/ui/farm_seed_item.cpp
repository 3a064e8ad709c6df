/*
 * Decides what a drag on a seed cell means and plants along it. A press resets the decision; until
 * the finger has gone far enough the list gets the drag events, then they either stay with the
 * list or go to planting. Planting looks up the field under the finger through FarmScreenLookup,
 * asks the field data to sow it, plays the effect and refreshes the field. The look-up is one
 * shared object whose functions can be replaced; an unset one falls back to FarmingUtils.
 */
#include "home/features/ui/farm_seed_item.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "home/features/farming_utils.h"
#include "home/features/field.h"
#include "home/features/home_feature_host.h"
#include "home/features/ui/farming_view.h"

namespace home {

// The one instance lives until the program ends, so a replaced function stays in force until it is
// reset.
FarmScreenLookup& FarmScreenLookup::Current() {
    static FarmScreenLookup lookup;
    return lookup;
}

Field* FarmScreenLookup::FieldAt(engine::Vector2 screen) const {
    return fieldAt ? fieldAt(screen) : FarmingUtils::GetFieldByScreenPos(screen);
}

engine::Vector2 FarmScreenLookup::AccelerateBtnScreenPos(const InstanceObject& object) const {
    if (accelerateBtnScreenPos) return accelerateBtnScreenPos(object);
    const engine::Vector3 p = FarmingUtils::GetAccelerateBtnScreenPos(object);
    return {p.x, p.y};
}

engine::Vector2 FarmScreenLookup::AccelerateBtnScreenPos(Field& field) const {
    return field.InstanceObject() != nullptr ? AccelerateBtnScreenPos(*field.InstanceObject()) : engine::Vector2{};
}

void FarmScreenLookup::FollowEdge(engine::Vector2 screen) const {
    if (followEdge) followEdge(screen);
    else FarmingUtils::TryMoveIsoCameraWhenOutScreen(screen);
}

void FarmSeedItem::Awake() {
    rectTransform = gameObject()->GetComponent<engine::RectTransform>();
    canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    if (engine::Transform* p = transform()->parent()) parentRectTransform = p->gameObject()->GetComponent<engine::RectTransform>();
}

void FarmSeedItem::OnDestroy() {
    _scrollRect = nullptr;
    _plantSprite.reset();
    onConfirmDragDirection = nullptr;
    onDrag = nullptr;
    onEndDrag = onPointerDown = onPointerUp = nullptr;
}

void FarmSeedItem::Init(int32_t plantId, std::shared_ptr<const engine::Sprite> plantSprite,
                        ::ReuseScrollRect* scrollRect) {
    _plantId = plantId;
    _plantSprite = std::move(plantSprite);
    _scrollRect = scrollRect;
}

void FarmSeedItem::SetAlpha(float a) {
    if (canvasGroup != nullptr) canvasGroup->alpha = a;
}

void FarmSeedItem::OnPointerDown(engine::PointerEventData& e) {
    depth.Take(e, transform());
    // The decision measures from here; once planting, prePos becomes the last point looked up.
    prePos = e.position;
    isDragScroll = false;
    needSetDragDirection = true;
    if (onPointerDown) onPointerDown();
    if (_scrollRect != nullptr) _scrollRect->OnPointerDown(e);
}

void FarmSeedItem::OnPointerUp(engine::PointerEventData& e) {
    if (onPointerUp) onPointerUp();
    if (_scrollRect != nullptr) _scrollRect->OnPointerUp(e);
}

void FarmSeedItem::OnBeginDrag(engine::PointerEventData& e) {
    if (_scrollRect != nullptr) _scrollRect->OnBeginDrag(e);
}

void FarmSeedItem::OnDrag(engine::PointerEventData& e) {
    if (needSetDragDirection) {
        // Upright first: a drag both tall and wide enough plants.
        const float up = std::fabs(e.position.y - prePos.y), across = std::fabs(e.position.x - prePos.x);
        // Both limits are strict. A move of 200 across and 71 up plants, 200 and 60 scrolls, and
        // 131 and 70 stays undecided.
        if (up > kPlantUp || across > kScrollAcross) {
            isDragScroll = !(up > kPlantUp);
            needSetDragDirection = false;
            if (!isDragScroll) SetAlpha(0);
            if (onConfirmDragDirection) onConfirmDragDirection(isDragScroll);
        }
    }
    // The list follows the finger from the start, so a scroll goes on without a gap once it is
    // decided.
    if (needSetDragDirection || isDragScroll) {
        if (_scrollRect != nullptr) _scrollRect->OnDrag(e);
        return;
    }
    FarmScreenLookup::Current().FollowEdge(e.position);
    if (onDrag) onDrag(depth.WorldPoint(e.position));
    const engine::Vector2 d = e.position - prePos;
    // The deciding event passes at once, as 71 upright gives 5041; later moves of a pixel or less
    // skip the look-up.
    if (d.x * d.x + d.y * d.y <= 1) return;
    prePos = e.position;
    TryPlantAt(e.position);
}

void FarmSeedItem::TryPlantAt(engine::Vector2 screen) {
    const FarmScreenLookup& lookup = FarmScreenLookup::Current();
    Field* field = lookup.FieldAt(screen);
    if (field == nullptr || !field->IsCanPlanting()) return;
    IFieldDataManager* data = IHomeFeatureHost::Current().FieldDataManager(IHomeFeatureHost::Current().FriendAccess());
    // A refused request leaves the field as it is, with neither effect nor refresh.
    if (data == nullptr || !data->TryPlantingSeeds(field->FunctionId(), _plantId)) return;
    // The effect is optional; the field is refreshed without a view too.
    if (FarmingView::Inst != nullptr) {
        const engine::Vector2 at = lookup.AccelerateBtnScreenPos(*field);
        FarmingView::Inst->PlayPlantingSeedsEff(_plantSprite, depth.WorldPoint(at));
    }
    field->RefreshPlant();
}

void FarmSeedItem::OnEndDrag(engine::PointerEventData& e) {
    // The list got the start of the drag, so it gets the end as well, even of one that planted.
    if (_scrollRect != nullptr) _scrollRect->OnEndDrag(e);
    if (!Planting()) return;
    SetAlpha(1);
    if (onEndDrag) onEndDrag();
}

void FarmLockedSeedItem::OnPointerDown(engine::PointerEventData& e) {
    if (onPointerDown) onPointerDown();
    if (_scrollRect != nullptr) _scrollRect->OnPointerDown(e);
}

void FarmLockedSeedItem::OnPointerUp(engine::PointerEventData& e) {
    if (onPointerUp) onPointerUp();
    if (_scrollRect != nullptr) _scrollRect->OnPointerUp(e);
}

void FarmLockedSeedItem::OnDestroy() {
    _scrollRect = nullptr;
    onPointerDown = onPointerUp = nullptr;
}

}  // namespace home
