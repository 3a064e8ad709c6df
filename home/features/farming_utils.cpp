#include "home/features/farming_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "home/features/field.h"
#include "home/features/func_data_adapter_base.h"
#include "home/features/home_feature_host.h"
#include "home/render/instance_object.h"
#include "home/scene/placement_utility.h"
#include "home/scene/scene_world.h"
#include "home/world/func_data_adapter_manager.h"
#include "home/world/world_data.h"

namespace home {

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

Field* FarmingUtils::GetFieldByFuncInstanceId(uint64_t id) {
    home::FieldManager* m = FieldManagerOf();
    return m != nullptr ? m->GetBuild(id) : nullptr;
}

Field* FarmingUtils::GetFieldByFuncId(int32_t funcId) {
    home::FieldManager* m = FieldManagerOf();
    return m != nullptr ? m->GetBuildByFuncId(funcId) : nullptr;
}

Field* FarmingUtils::GetFieldByInstanceObjDatas(const std::vector<InstanceObjData>& records) {
    for (const InstanceObjData& r : records)
        if (Utility::UnpackFuncId(r.data.funcInstanceId, FuncUnpackMode::FuncType).funcType == ProductionBuildType::Field)
            return GetFieldByFuncInstanceId(r.data.funcInstanceId);
    return nullptr;
}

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

bool FarmingUtils::TrySelectNextWaitAcceleratePlant(uint64_t id) {
    home::FieldManager* m = FieldManagerOf();
    return m != nullptr && TrySelectNextWaitAcceleratePlant(*m, id);
}

bool FarmingUtils::TrySelectNextWaitAcceleratePlant(home::FieldManager& fields, uint64_t id) {
    Field* handled = fields.GetBuild(id);
    if (handled == nullptr || handled->InstanceObject() == nullptr) return false;
    const int4 box = handled->InstanceObject()->Data().data.aabb;
    const int2 t{box.x, box.y};
    auto corner = [](Field* f) {
        const int4 b = f->InstanceObject()->Data().data.aabb;
        return int2{b.x, b.y};
    };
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
        if (d < best) {
            best = d;
            candidates.clear();
        }
        if (d == best) candidates.push_back(f);
    }
    if (candidates.empty()) return false;
    std::stable_sort(candidates.begin(), candidates.end(), [&](Field* a, Field* b) {
        const int2 ca = corner(a), cb = corner(b);
        const int32_t pa = GetQuadrantPriority(ca, t), pb = GetQuadrantPriority(cb, t);
        if (pa != pb) return pa < pb;
        // Row-like quadrants by x distance, column-like ones by y distance.
        if (pa >= 0 && pa % 2 == 0) return std::abs(ca.x - t.x) < std::abs(cb.x - t.x);
        return std::abs(ca.y - t.y) < std::abs(cb.y - t.y);
    });
    candidates.front()->OnClick();
    return true;
}

std::optional<engine::Vector2> FarmingUtils::EdgeNudgeDirection(engine::Vector2 pos, engine::Vector2 screen) {
    const float mx = screen.x * kEdgeShare, my = screen.y * kEdgeShare;
    const bool nearEdge = pos.x <= mx || pos.x >= screen.x - mx || pos.y <= my || pos.y >= screen.y - my;
    if (!nearEdge) return std::nullopt;
    const engine::Vector2 d{pos.x - screen.x * 0.5f, pos.y - screen.y * 0.5f};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len < 0.00001f) return engine::Vector2{0, 0};
    return engine::Vector2{d.x / len, d.y / len};
}

bool FarmingUtils::CheckGridPosCanPutField(SceneWorld& scene, int2 cell) {
    SupportSurfaceType support = SupportSurfaceType::Any;
    bool sidewalk = true;
    if (scene.WorldData() != nullptr && scene.WorldData()->BuildRestrictionAttributesManager() != nullptr) {
        FmBuildRestrictionAttributesManager& r = *scene.WorldData()->BuildRestrictionAttributesManager();
        support = r.Surface(farmFieldConfigObjectId);
        sidewalk = r.AllowsRoad(farmFieldConfigObjectId);
    }
    return PlacementUtility::CheckGridPosCanPutBuilding(scene, cell, {2, 2}, support, sidewalk);
}

std::pair<bool, engine::Vector3> FarmingUtils::SearchOnePosCanPutField(int32_t startGridX, int32_t startGridY,
                                                                      int32_t searchR) {
    home::SceneWorld* world = IHomeFeatureHost::Current().MainWorld();
    if (world == nullptr || world->WorldData() == nullptr) return {false, {}};
    FmBuildRestrictionAttributesManager* r = world->WorldData()->BuildRestrictionAttributesManager();
    if (r == nullptr) return {false, {}};
    const PutBuildingSearchResult found = PlacementUtility::SearchOnePosCanPutBuilding(
        *world, *r, startGridX, startGridY, Utility::PackConfigObjectIdToObjectId(farmFieldConfigObjectId), {2, 2},
        searchR);
    return {found.found, found.found ? found.scenePosition : engine::Vector3{}};
}

}  // namespace home
