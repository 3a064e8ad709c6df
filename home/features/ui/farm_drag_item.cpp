/*
 * Turns pointer events on a farming tool into callbacks, and for the harvest tool into harvests. A
 * press arms the long tap, which Update raises; the start of a drag disarms it, hides the tool and
 * takes the depth used to turn screen points into world points. While dragging, FarmHarvestItem
 * looks up the field under the finger, asks the field data to harvest it and acts on the answer.
 * Ending the drag shows the tool again.
 */
#include "home/features/ui/farm_drag_item.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "home/features/field.h"
#include "home/features/home_feature_host.h"
#include "home/features/ui/farm_seed_item.h"
#include "home/features/ui/warehouse_hud.h"

namespace home {

void FarmDragItem::Awake() {
    rectTransform = gameObject()->GetComponent<engine::RectTransform>();
    canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    if (engine::Transform* p = transform()->parent()) parentRectTransform = p->gameObject()->GetComponent<engine::RectTransform>();
}

void FarmDragItem::OnDestroy() {
    onBeginDrag = onEndDrag = onLongTap = onLongTapOver = onMoved = nullptr;
    onDrag = nullptr;
}

void FarmDragItem::SetAlpha(float a) {
    if (canvasGroup != nullptr) canvasGroup->alpha = a;
}

void FarmDragItem::OnPointerDown(engine::PointerEventData& /*e*/) {
    tapTime = engine::Time::realtimeSinceStartup();
    startLongTap = true;
}

// With no hold time the long tap comes at the first frame after the press.
void FarmDragItem::Update() {
    // isLongTap keeps the callback to one per press, however many frames the press lasts.
    if (!startLongTap || isMoved || isLongTap) return;
    if (engine::Time::realtimeSinceStartup() - tapTime < longTapTime) return;
    isLongTap = true;
    if (onLongTap) onLongTap();
}

void FarmDragItem::OnPointerUp(engine::PointerEventData& /*e*/) {
    startLongTap = false;
    isLongTap = false;
    // Raised at each release, also when no long tap came before it.
    if (onLongTapOver) onLongTapOver();
}

void FarmDragItem::OnBeginDrag(engine::PointerEventData& e) {
    cancelDrag = false;
    SetAlpha(0);
    isLongTap = isMoved = startLongTap = false;
    depth.Take(e, transform());
    if (onBeginDrag) onBeginDrag();
}

void FarmDragItem::OnDrag(engine::PointerEventData& e) {
    const engine::Vector3 p = depth.WorldPoint(e.position);
    if (!isMoved) {
        // Set before the callback, so onMoved comes once per drag, ahead of the first onDrag.
        isMoved = true;
        if (onMoved) onMoved();
    }
    if (onDrag) onDrag(p);
}

void FarmDragItem::OnEndDrag(engine::PointerEventData& /*e*/) {
    cancelDrag = true;
    SetAlpha(1);
    isLongTap = isMoved = startLongTap = false;
    if (onEndDrag) onEndDrag();
}

void FarmHarvestItem::OnBeginDrag(engine::PointerEventData& e) { FarmDragItem::OnBeginDrag(e); }

void FarmHarvestItem::OnDrag(engine::PointerEventData& e) {
    if (cancelDrag) return;
    FarmDragItem::OnDrag(e);
    const engine::Vector2 d = e.position - prePos;
    // Squared distance: a step from x 600 to 600.5 gives 0.25 and is ignored, one to 602 gives 4
    // and looks up again.
    if (d.x * d.x + d.y * d.y <= 1) return;
    prePos = e.position;
    FarmScreenLookup::Current().FollowEdge(e.position);
    HarvestAt(e.position);
}

void FarmHarvestItem::HarvestAt(engine::Vector2 screen) {
    IHomeFeatureHost& host = IHomeFeatureHost::Current();
    IFieldDataManager* fields = host.FieldDataManager(host.FriendAccess());
    if (fields == nullptr) return;
    const FarmScreenLookup& lookup = FarmScreenLookup::Current();
    Field* field = lookup.FieldAt(screen);
    if (field == nullptr || !field->IsCanHarvest()) {
        fields->SetStayHarvestFieldId(0);
        return;
    }
    // Harvesting may be limited to the one selected field.
    const int32_t only = fields->GetCurSelectFieldId();
    // 0 sets no limit; with 8 selected, field 3 is passed over without a request.
    if (only != 0 && only != field->FunctionId()) return;
    // -2 changes nothing, -1 blinks the field red, 0 only refreshes its plant, and another value
    // is used as the harvested crop's id.
    const int32_t result = fields->TryPlantingHarvest(field->FunctionId());
    if (result == -2) return;
    if (result == -1) {
        field->PlayRedBlink();
        return;
    }
    if (result == 0) {
        field->RefreshPlant();
        return;
    }
    field->TryHarvest();
    const engine::Vector2 at = lookup.AccelerateBtnScreenPos(*field);
    engine::Vector3 start = depth.WorldPoint(at);
    start.z = transform()->position().z;
    IFarmingConfigManager* config = host.FarmingConfigManager();
    IWarehouseDataManager* warehouse = host.WarehouseDataManager();
    // The harvest is done by now; anything missing here costs only the flying icon and the
    // counter.
    if (config == nullptr || warehouse == nullptr || WarehouseHud::Inst == nullptr) return;
    const std::string icon = config->GetFarmCropIconPath(result);
    const int32_t yield = config->GetFarmCropYield(result);
    const int32_t count = warehouse->GetCurCapacity(), max = warehouse->GetCurMaxCapacity();
    // The count is taken to include the yield: 30 with a yield of 2 runs the bar from 28 to 30.
    WarehouseHud::Inst->PlayHarvestEff(icon, start, count - yield, count, max);
}

void FarmHarvestItem::OnEndDrag(engine::PointerEventData& e) {
    // A second end of the same drag is dropped.
    if (!cancelDrag) FarmDragItem::OnEndDrag(e);
}

}  // namespace home
