/*
 * Finds farm fields by id, record or screen point, places buttons over them, picks the next one to
 * accelerate and steers the camera. Field lookups go from the host's current main world through
 * the production adapter to its field manager, and are repeated on every call instead of being
 * cached, so they follow a change of world. Screen lookups convert a pixel to a grid cell and
 * query the buildings there; button positions take the opposite way from a box's centre to a
 * pixel. A missing link on these paths yields null, -1, an empty list or a zero vector.
 */
#include "home/features/farming_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/camera.h"
#include "engine/screen.h"
#include "engine/ui_graphics.h"

#include "home/features/field.h"
#include "home/features/func_data_adapter_base.h"
#include "home/features/home_feature_host.h"
#include "home/features/subsystem_utils.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/iso_scene_slots.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/render/instance_object.h"
#include "home/scene_world/placement_utility.h"
#include "home/scene_world/scene_world.h"
#include "home/world_data/func_data_adapter_manager.h"
#include "home/world_data/world_data.h"

namespace home {

// The conditions exclude one another, so just one can hold, and -1 is left for equal cells. With t
// = (10, 10), (12, 10) gives 0, (10, 12) gives 1, (12, 12) gives 4 and (8, 12) gives 7. The
// numbers are a sort key in TrySelectNextWaitAcceleratePlant, which also reads their parity;
// renumbering them changes its choice.
int32_t FarmingUtils::GetQuadrantPriority(int2 p, int2 t) {
    if (p.y == t.y && p.x > t.x) return 0;
    if (p.x == t.x && p.y > t.y) return 1;
    if (p.y == t.y && p.x < t.x) return 2;
    if (p.x == t.x && p.y < t.y) return 3;
    if (p.x > t.x && p.y > t.y) return 4;
    if (p.x > t.x && p.y < t.y) return 5;
    if (p.x < t.x && p.y < t.y) return 6;
    if (p.x < t.x && p.y > t.y) return 7;
    return -1;
}

// Each link may be absent, for example before a world is loaded. The dynamic_cast also turns an
// adapter of another type into null, so callers need just one check.
ProductionManagerFuncDataAdapter* FarmingUtils::GetFarmingManagerFuncDataAdapter() {
    home::SceneWorld* world = IHomeFeatureHost::Current().MainWorld();
    if (world == nullptr || world->WorldData() == nullptr) return nullptr;
    FuncDataAdapterManager* adapters = world->WorldData()->FuncDataAdapterManager();
    if (adapters == nullptr) return nullptr;
    return dynamic_cast<ProductionManagerFuncDataAdapter*>(adapters->GetFuncDataAdapter(FuncBuildType::Production));
}

home::FieldManager* FarmingUtils::FieldManagerOf() {
    ProductionManagerFuncDataAdapter* a = GetFarmingManagerFuncDataAdapter();
    return a != nullptr ? a->FieldManager() : nullptr;
}

// Takes the full packed id that records carry. GetFieldByFuncId takes only the function id
// contained in it; the two are not interchangeable.
Field* FarmingUtils::GetFieldByFuncInstanceId(uint64_t id) {
    home::FieldManager* m = FieldManagerOf();
    return m != nullptr ? m->GetBuild(id) : nullptr;
}

Field* FarmingUtils::GetFieldByFuncId(int32_t funcId) {
    home::FieldManager* m = FieldManagerOf();
    return m != nullptr ? m->GetBuildByFuncId(funcId) : nullptr;
}

// The first record of the field kind decides. If its field is not known to the manager the result
// is null, and later records are not tried.
Field* FarmingUtils::GetFieldByInstanceObjDatas(const std::vector<InstanceObjData>& records) {
    for (const InstanceObjData& r : records)
        if (Utility::UnpackFuncId(r.data.funcInstanceId, FuncUnpackMode::FuncType).funcType == ProductionBuildType::Field)
            return GetFieldByFuncInstanceId(r.data.funcInstanceId);
    return nullptr;
}

// A field can exist without an instance object, so null here does not prove that the field is
// missing.
InstanceObject* FarmingUtils::GetInstanceObjectByFieldInstanceId(uint64_t id) {
    Field* f = GetFieldByFuncInstanceId(id);
    return f != nullptr ? f->InstanceObject() : nullptr;
}
bool FarmingUtils::CheckExistInstanceObjectByFieldInstanceId(uint64_t id) {
    return GetInstanceObjectByFieldInstanceId(id) != nullptr;
}
bool FarmingUtils::CheckExistInstanceObjectByFieldId(int32_t funcId) {
    Field* f = GetFieldByFuncId(funcId);
    return f != nullptr && f->InstanceObject() != nullptr;
}
void FarmingUtils::DoClickFieldByFuncId(int32_t funcId) {
    if (Field* f = GetFieldByFuncId(funcId)) f->OnClick();
}

// Resolves the main world's manager and hands over to the overload below, which works on whatever
// manager it is given.
bool FarmingUtils::TrySelectNextWaitAcceleratePlant(uint64_t id) {
    home::FieldManager* m = FieldManagerOf();
    return m != nullptr && TrySelectNextWaitAcceleratePlant(*m, id);
}

// Keeps the fields at the smallest distance from the handled one, orders these by quadrant and
// clicks the first. With the handled field at (10, 10) and others at (12, 10), (10, 12) and (14,
// 10), the squared distances are 4, 4 and 16; the first two remain, and (12, 10) wins with
// quadrant 0 against 1.
bool FarmingUtils::TrySelectNextWaitAcceleratePlant(home::FieldManager& fields, uint64_t id) {
    Field* handled = fields.GetBuild(id);
    // The handled field's box is the reference for all distances, so without its object there is
    // nothing to measure from.
    if (handled == nullptr || handled->InstanceObject() == nullptr) return false;
    const int4 box = handled->InstanceObject()->Data().data.aabb;
    const int2 t{box.x, box.y};
    auto corner = [](Field* f) {
        const int4 b = f->InstanceObject()->Data().data.aabb;
        return int2{b.x, b.y};
    };
    // Squared distance between the minimum corners. It orders fields as the real distance would,
    // without a square root.
    auto dist = [&](Field* f) {
        const int2 c = corner(f);
        const float dx = static_cast<float>(c.x - t.x), dy = static_cast<float>(c.y - t.y);
        return dx * dx + dy * dy;
    };
    std::vector<Field*> candidates;
    float best = std::numeric_limits<float>::max();
    for (Field* f : fields.GetAllCanAccelerateField()) {
        if (f == handled) continue;
        const float d = dist(f);
        // A strictly nearer field discards the earlier ties and then passes the equality test
        // below, so it starts the new list itself.
        if (d < best) {
            best = d;
            candidates.clear();
        }
        // Exact float equality works because the values are whole numbers, which a float holds
        // exactly up to 16777216. Taking a square root first would lose that guarantee.
        if (d == best) candidates.push_back(f);
    }
    if (candidates.empty()) return false;
    // Candidates of one quadrant can still tie: offsets (3, 4) and (4, 3) both have distance 25
    // and quadrant 4. That quadrant is even, so the smaller x offset, (3, 4), comes first. A
    // remaining tie keeps the manager's order, as the sort is stable.
    std::stable_sort(candidates.begin(), candidates.end(), [&](Field* a, Field* b) {
        const int2 ca = corner(a), cb = corner(b);
        const int32_t pa = GetQuadrantPriority(ca, t), pb = GetQuadrantPriority(cb, t);
        if (pa != pb) return pa < pb;
        // Row-like quadrants by x distance, column-like ones by y distance.
        if (pa >= 0 && pa % 2 == 0) return std::abs(ca.x - t.x) < std::abs(cb.x - t.x);
        // Odd quadrants, and -1 for a field on the same corner: in quadrant 5, offset (4, -3) goes
        // before (3, -4).
        return std::abs(ca.y - t.y) < std::abs(cb.y - t.y);
    });
    // Selection goes through the field's own click handler, so it has the same effects as
    // DoClickFieldByFuncId.
    candidates.front()->OnClick();
    return true;
}

// On a 1000 x 500 screen the margins are 30 and 15 pixels. A drag at (980, 250) is past 970 and
// gives (480, 0) from the centre, normalised to (1, 0); one at (900, 250) gives nothing. Positions
// beyond the screen count as near the edge.
std::optional<engine::Vector2> FarmingUtils::EdgeNudgeDirection(engine::Vector2 pos, engine::Vector2 screen) {
    const float mx = screen.x * kEdgeShare, my = screen.y * kEdgeShare;
    const bool nearEdge = pos.x <= mx || pos.x >= screen.x - mx || pos.y <= my || pos.y >= screen.y - my;
    if (!nearEdge) return std::nullopt;
    const engine::Vector2 d{pos.x - screen.x * 0.5f, pos.y - screen.y * 0.5f};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Avoids a division by zero when the point is the centre itself, which can pass the edge test
    // only if the screen has no extent in some direction.
    if (len < 0.00001f) return engine::Vector2{0, 0};
    return engine::Vector2{d.x / len, d.y / len};
}

// Reads the field's ground rule from the restriction table. Without the table the loosest rule
// stays in force: any surface, sidewalks allowed.
bool FarmingUtils::CheckGridPosCanPutField(SceneWorld& scene, int2 cell) {
    SupportSurfaceType support = SupportSurfaceType::Any;
    bool sidewalk = true;
    if (scene.WorldData() != nullptr && scene.WorldData()->BuildRestrictionAttributesManager() != nullptr) {
        FmBuildRestrictionAttributesManager& r = *scene.WorldData()->BuildRestrictionAttributesManager();
        support = r.Surface(farmFieldConfigObjectId);
        sidewalk = r.AllowsRoad(farmFieldConfigObjectId);
    }
    return CheckGridPosCanPutField(scene, cell, support, sidewalk);
}

bool FarmingUtils::CheckGridPosCanPutField(SceneWorld& scene, int2 cell, SupportSurfaceType support, bool sidewalkAllowed) {
    // The 2 x 2 footprint here must agree with the one SearchOnePosCanPutField passes, or the
    // search would offer cells that this check refuses.
    return PlacementUtility::CheckGridPosCanPutBuilding(scene, cell, {2, 2}, support, sidewalkAllowed);
}

std::pair<bool, engine::Vector3> FarmingUtils::SearchOnePosCanPutField(int32_t startGridX, int32_t startGridY,
                                                                      int32_t searchR) {
    home::SceneWorld* world = IHomeFeatureHost::Current().MainWorld();
    if (world == nullptr || world->WorldData() == nullptr) return {false, {}};
    // Without the restriction table: any ground, sidewalks allowed.
    FmBuildRestrictionAttributesManager none;
    FmBuildRestrictionAttributesManager* r = world->WorldData()->BuildRestrictionAttributesManager();
    // The search expects a packed object id, while the table lookups above take the bare config
    // id. The order of kFieldSteps decides which of several equally near cells is found first.
    const PutBuildingSearchResult found = PlacementUtility::SearchOnePosCanPutBuilding(
        *world, r != nullptr ? *r : none, startGridX, startGridY, Utility::PackConfigObjectIdToObjectId(farmFieldConfigObjectId), {2, 2},
        searchR, kFieldSteps);
    // On failure the position is forced to zero, so whatever the search left in its result does
    // not reach the caller.
    return {found.found, found.found ? found.scenePosition : engine::Vector3{}};
}

}  // namespace home

namespace home {
namespace {

// Also sets the caller's world pointer, even when it returns null. A camera that is not null
// proves that both the world and its renderer exist, which is why callers test the camera alone.
engine::Camera* FarmingMainCamera(SceneWorld*& world) {
    world = IHomeFeatureHost::Current().MainWorld();
    if (world == nullptr || world->Renderer() == nullptr) return nullptr;
    return world->Renderer()->Camera();
}

// The camera that gets moved comes from the world switcher, not from the main world's renderer, so
// either can be missing while the other is there.
IIsoBaseCamera* FarmingIsoCamera() {
    IIsoWorldSwitcher* switcher = CurrentIsoWorldSwitcher();
    return switcher != nullptr ? switcher->BaseCamera() : nullptr;
}

}  // namespace

// The four offsets are added to the touched cell to form the queried box. With the cell (12, 7),
// offsets 0, 0, 1, 1 ask for (12, 7, 13, 8), the single cell itself.
std::vector<InstanceObjData> FarmingUtils::GetInstObjectDatasByScreenPos(engine::Vector2 pos, int32_t offSizeX,
                                                                         int32_t offSizeY, int32_t offSizeZ,
                                                                         int32_t offSizeW) {
    SceneWorld* world = nullptr;
    engine::Camera* cam = FarmingMainCamera(world);
    if (cam == nullptr || world->Operator() == nullptr || world->WorldData() == nullptr) return {};
    const engine::Vector3 w = cam->ScreenToWorldPoint({pos.x, pos.y, 0});
    // Two conversions are needed: the scene plane is isometric, so the point is first brought to
    // logic coordinates and only then to a whole cell.
    const int2 g = world->WorldData()->Setting().LogicPosToLogicGrid(world->Renderer()->ScreenPosToLogicPos(w));
    return world->Operator()->QueryArea(ObjectBlockType::Build,
                                        {g.x + offSizeX, g.y + offSizeY, g.x + offSizeZ, g.y + offSizeW});
}

Field* FarmingUtils::GetFieldByScreenPos(engine::Vector2 pos) {
    return GetFieldByInstanceObjDatas(GetInstObjectDatasByScreenPos(pos, 0, 0, 1, 1));
}

// Reads the id straight from the record, without the field manager. It can therefore return an id
// for a field that GetFieldByScreenPos does not find.
int32_t FarmingUtils::GetFieldIdByScreenPos(engine::Vector2 pos) {
    for (const InstanceObjData& r : GetInstObjectDatasByScreenPos(pos, 0, 0, 1, 1)) {
        const FuncUnpackData f = Utility::UnpackFuncId(r.data.funcInstanceId, FuncUnpackMode::All);
        if (f.funcType == ProductionBuildType::Field) return f.funtionId;
    }
    return -1;
}

// The way back from GetInstObjectDatasByScreenPos: box centre, logic position, scene position,
// pixel. The box (4, 4, 6, 6) is placed by its centre (5, 5). Without a camera the result is the
// zero vector, which looks the same as the screen's origin.
engine::Vector3 FarmingUtils::GetAABBCenterScreenPos(int4 aabb, bool needOffset, float offsetX, float offsetY) {
    SceneWorld* world = nullptr;
    engine::Camera* cam = FarmingMainCamera(world);
    if (cam == nullptr) return {};
    const float2 c = SubsystemUtils::GetAABBCenterLogicPos(aabb, needOffset, offsetX, offsetY);
    return cam->WorldToScreenPoint(world->Renderer()->LogicPosToScreenPos(c));
}

engine::Vector3 FarmingUtils::GetAccelerateBtnScreenPos(const InstanceObject& object) {
    const ObjectData& d = object.Data().data;
    // Records store packed object ids, so the id is unpacked before it is compared with the port's
    // config id. The port's button is shifted off the centre; other buildings use the plain
    // centre.
    if (Utility::UnpackObjectIdToConfigObjectId(d.objectId) == SubsystemUtils::PortConfigObjectId) {
        const float2 o = SubsystemUtils::PortAABBAccelerateBtnOffset;
        return GetAABBCenterScreenPos(d.aabb, true, o.x, o.y);
    }
    return GetAABBCenterScreenPos(d.aabb);
}

engine::Vector3 FarmingUtils::GetFieldScreenPosByFieldId(int32_t funcId) {
    Field* f = GetFieldByFuncId(funcId);
    return f != nullptr && f->InstanceObject() != nullptr ? GetAccelerateBtnScreenPos(*f->InstanceObject())
                                                          : engine::Vector3{};
}

engine::Vector2 FarmingUtils::ScreenPointToLocalPointInRectangle(const engine::RectTransform* rect, engine::Vector2 screen) {
    engine::Vector2 local{};
    if (rect == nullptr || !rect->ScreenPointToLocal(screen, local)) return {};
    return local;
}

// The local point is computed only to learn whether the conversion succeeds. Since the interface
// is drawn directly over the screen, the pixel's x and y already are world coordinates, and just
// the depth comes from the rectangle.
engine::Vector3 FarmingUtils::ScreenPointToWorldPointInRectangle(const engine::RectTransform* rect, engine::Vector2 screen) {
    engine::Vector2 local{};
    if (rect == nullptr || !rect->ScreenPointToLocal(screen, local)) return {};
    return {screen.x, screen.y, rect->transform()->position().z};
}

engine::Vector3 FarmingUtils::GetFieldUIPosByFieldId(int32_t funcId, const engine::RectTransform* rect) {
    // Checked first because a missing field would give the screen point (0, 0), which the
    // conversion could turn into a local point other than zero.
    if (GetFieldByFuncId(funcId) == nullptr) return {};
    const engine::Vector3 screen = GetFieldScreenPosByFieldId(funcId);
    const engine::Vector2 local = ScreenPointToLocalPointInRectangle(rect, {screen.x, screen.y});
    return {local.x, local.y, 0};
}

engine::Vector3 FarmingUtils::GetFieldUIWorldPosByFieldId(int32_t funcId, const engine::RectTransform* rect) {
    if (GetFieldByFuncId(funcId) == nullptr) return {};
    const engine::Vector3 screen = GetFieldScreenPosByFieldId(funcId);
    return ScreenPointToWorldPointInRectangle(rect, {screen.x, screen.y});
}

engine::Vector3 FarmingUtils::GetFieldPosInScreen(uint64_t funcInstanceId) {
    Field* f = GetFieldByFuncInstanceId(funcInstanceId);
    return f != nullptr && f->InstanceObject() != nullptr ? GetAccelerateBtnScreenPos(*f->InstanceObject())
                                                          : engine::Vector3{};
}

// The direction has length 1, so the nudge is equally strong wherever along the edge the finger
// is. Away from the edges nothing happens.
void FarmingUtils::TryMoveIsoCameraWhenOutScreen(engine::Vector2 pos) {
    const engine::Vector2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    const std::optional<engine::Vector2> dir = EdgeNudgeDirection(pos, screen);
    if (!dir) return;
    if (IIsoBaseCamera* cam = FarmingIsoCamera()) cam->ModifyCameraPosByDirection({dir->x, dir->y, 0}, 1.0f);
}

// Aims at the centre of the field's box. If the field, its object or the renderer is missing, the
// method returns without calling done, so a caller must not depend on it for clean-up.
void FarmingUtils::TryMoveIsoCameraToField(Field* field, float speed, std::function<void()> done) {
    if (field == nullptr || field->InstanceObject() == nullptr) return;
    SceneWorld* world = IHomeFeatureHost::Current().MainWorld();
    if (world == nullptr || world->Renderer() == nullptr) return;
    const float2 c = SubsystemUtils::GetAABBCenterLogicPos(field->InstanceObject()->Data().data.aabb);
    SubsystemUtils::MainWorldCameraDoMoveBySpeed(world->Renderer()->LogicPosToScreenPos(c), speed, std::move(done), false);
}

void FarmingUtils::DoMoveCameraToFieldByFuncId(int32_t funcId, float speed, std::function<void()> done) {
    // A failed lookup needs no check here, since a null field is handled by the callee.
    TryMoveIsoCameraToField(GetFieldByFuncId(funcId), speed, std::move(done));
}

}  // namespace home
