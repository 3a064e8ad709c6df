/*
 * Places click templates under a click root, indexes the click objects inside them, keeps one
 * active object per furniture node and turns a tap into an area, a furniture fid or a character.
 * AddClickArea feeds CollectClickFurObject, which fills the by-fid and basic maps;
 * OnSettingFnAttchment chooses from those two and records the node's current object, which the
 * enable and disable calls then walk. The maps are keyed by fid or by area * 1000 + node. Picking
 * works from colliders and sorting values, not from the maps. Dispose has to come between two
 * additions of the same area.
 */
#include "storyworld/camera/home_click_mgr.h"

#include "storyworld/world/virtual_world.h"

#include "content/requests/asset_request_pack.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/instantiate.h"
#include "engine/layer_mask.h"
#include "engine/log_console.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/furniture/furniture_world.h"

namespace storyworld {

namespace {
void ConsoleLog(const std::string& text) { engine::LogConsole::Write(engine::LogType::Log, text); }

// With orParent the search goes one level up and no further, so a hit collider may sit on a direct
// child of the object that carries the value.
ClickFurIDValue* ClickValueOf(engine::GameObject* go, bool orParent) {
    if (go == nullptr) return nullptr;
    if (auto* v = go->GetComponent<ClickFurIDValue>()) return v;
    if (!orParent) return nullptr;
    engine::Transform* parent = go->transform()->parent();
    return parent ? parent->gameObject()->GetComponent<ClickFurIDValue>() : nullptr;
}
// Gives an empty name when the referenced object is gone, so the duplicate messages can still be
// written.
std::string FirstName(const engine::ObjectRef<ClickFurIDValue>& v) {
    return v && v->gameObject() ? v->gameObject()->name() : std::string();
}
}  // namespace

// Copies the authored values only. The collider pointer and its looked-up flag start fresh,
// because a copied pointer would make the clone switch the collider of its source.
std::unique_ptr<engine::Component> ClickFurIDValue::CloneComponent() const {
    auto c = std::make_unique<ClickFurIDValue>();
    c->FnID = FnID;
    c->FurnitureID = FurnitureID;
    c->SortingOrder = SortingOrder;
    c->SortingLayerID = SortingLayerID;
    c->TouchPositions = TouchPositions;
    return c;
}

void ClickFurIDValue::SetCollider(bool enable) {
    // The lookup runs once, even when it finds nothing, so a PolygonCollider2D added after the
    // first call is not noticed. OnEnable makes such a call, which means the collider should be in
    // place before the object is enabled.
    if (!colliderLooked_) {
        colliderLooked_ = true;
        collider_ = gameObject() ? gameObject()->GetComponent<engine::PolygonCollider2D>() : nullptr;
    }
    if (collider_ != nullptr) collider_->SetEnabled(enable);
}

void ClickFurIDValue::EnableCollider() {
    // gameObjCache gives null once the component has been destroyed, which turns a late call into
    // a no-op.
    engine::GameObject* go = gameObjCache();
    if (go != nullptr && go->activeSelf()) SetCollider(true);
}

void ClickFurIDValue::DisableCollider() {
    engine::GameObject* go = gameObjCache();
    if (go != nullptr && !go->activeSelf()) SetCollider(false);
}

void ClickFurSortingValue::SaveClickObjectPath() { ClickObjectPath = GetPath(ClickObject); }

// Walks from the object up to its root and puts each parent's name in front: "sofa" becomes
// "AreaClick_2_1/sofa". A null object gives an empty path.
std::string ClickFurSortingValue::GetPath(const engine::GameObject* obj) {
    std::string path;
    for (engine::Transform* t = obj ? const_cast<engine::GameObject*>(obj)->transform() : nullptr; t != nullptr;
         t = t->parent())
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    return path;
}

// Finds the object again by its saved path. An empty path, or one that matches nothing, leaves
// ClickObject as it was; the second case is also logged.
void ClickFurSortingValue::RefreshClickObject() {
    if (ClickObjectPath.empty()) return;
    if (engine::GameObject* found = engine::GameObject::Find(ClickObjectPath)) {
        ClickObject = found;
        return;
    }
    ConsoleLog(GetPath(gameObject()) + "  无法刷新 clickObject , " + ClickObjectPath);
}

// The masks are resolved from layer names once, here, so the three layers must be named before a
// manager is constructed.
HomeClickMgr::HomeClickMgr()
    : clickAreaLayerMask(engine::LayerMask::GetMask({"ClickArea"})),
      clickFurnitureLayerMask(engine::LayerMask::GetMask({"ClickFurniture"})),
      clickRoleLayerMask(engine::LayerMask::GetMask({"Role"})) {}

// Gives back the asset references that are still held.
HomeClickMgr::~HomeClickMgr() { Dispose(); }

engine::GameObject* HomeClickMgr::ClickWorld() const {
    if (clickWorld_) return clickWorld_.get();
    VirtualWorld* world = VirtualWorld::Root();
    return world != nullptr ? world->GetClickWorld() : nullptr;
}

// Returns the live instance for a template, reusing one already placed, or null when there is no
// root to place it under.
engine::GameObject* HomeClickMgr::AddHomeClickWorld(const engine::GameObject* tmpl) {
    // The switcher keeps its tap areas by name and removes them at each switch.
    if (!clickWorld_)
        if (VirtualWorld* world = VirtualWorld::Root()) return world->AddHomeClickWorld(tmpl);
    engine::GameObject* root = ClickWorld();
    if (root == nullptr) return nullptr;
    engine::Transform* rt = root->transform();
    for (int i = 0; i < rt->childCount(); ++i) {
        engine::GameObject* child = rt->GetChild(i)->gameObject();
        // Matching by name lets an area added again after Dispose pick up its old instance instead
        // of stacking a second one. It also means that two templates under one root need different
        // names, or they would share an instance.
        if (child->name() == tmpl->name()) {
            child->SetActive(true);
            return child;
        }
    }
    engine::GameObject* made = engine::Instantiate(tmpl, rt);
    if (made != nullptr) {
        // The lookup above compares names, so the instance has to carry exactly the template's
        // name to be found next time.
        made->SetName(tmpl->name());
        made->SetActive(true);  // a template kept inactive still places a live instance
    }
    return made;
}

void HomeClickMgr::AddClickArea(int32_t areaId, const std::string& key, engine::AssetRequestPtr assetRequest,
                                AssetBundleMgr::AssetRequestPack* assetRequestPack) {
    // The template stays null for a missing request, a failed one, and an asset that is not a
    // GameObject; the three are handled alike below.
    auto* tmpl = assetRequest && assetRequest->succeeded() ? dynamic_cast<engine::GameObject*>(assetRequest->asset())
                                                          : nullptr;
    if (!IsEnable || tmpl == nullptr) {
        if (assetRequestPack != nullptr) assetRequestPack->RevertUseCount(key);
        return;
    }
    auto stored = clikAssetRequests.find(areaId);
    // The older request of this area is released before it is overwritten, since the map holds the
    // last pointer through which Dispose could do so.
    if (stored != clikAssetRequests.end() && stored->second) stored->second->Release();
    clikAssetRequests[areaId] = std::move(assetRequest);
    // The request is stored first, so Dispose releases it even if the template finds no root and
    // is not placed.
    AddClickArea(areaId, tmpl);
}

void HomeClickMgr::AddClickArea(int32_t areaId, const engine::GameObject* tmpl) {
    if (!IsEnable || tmpl == nullptr) return;
    engine::GameObject* instance = AddHomeClickWorld(tmpl);
    if (instance == nullptr) {
        ConsoleLog("Click area " + std::to_string(areaId) + " has no click root to go under");
        return;
    }
    // A repeated area is reported but still processed: its cover entry is replaced, while the
    // object maps keep their first entries. If the instance was reused by name, its objects are
    // then logged as duplicates of themselves.
    if (AddedClickAreas.count(areaId) != 0)
        engine::LogConsole::Write(engine::LogType::Error,
                                  "Click area " + std::to_string(areaId) + " was added twice without Dispose");
    AddedClickAreas.insert(areaId);
    // May store none when the template has no CoverInfo; GetAreaCoverInfo then returns null, just
    // as it does for an unknown area.
    CoverInfoDic[areaId] = instance->GetComponentInChildren<CoverInfo>(true);
    CollectClickFurObject(instance);
}

// Sorts each click object into one map. A fid of 1 or more takes precedence, so an object with
// both ids is indexed by fid alone, and one with neither is skipped. Inactive objects are
// included, because templates keep theirs switched off until a style needs them.
void HomeClickMgr::CollectClickFurObject(engine::GameObject* instance) {
    for (ClickFurIDValue* v : instance->GetComponentsInChildren<ClickFurIDValue>(true)) {
        const std::string& name = v->gameObject()->name();
        if (v->FurnitureID >= 1) {
            // emplace does not overwrite, so the first object met keeps the fid and the later one
            // is only named in the log.
            auto [it, added] = FIDToClickObj.emplace(v->FurnitureID, v);
            if (!added)
                ConsoleLog("Click 错误  ： " + name + "  的 FID 与 " + FirstName(it->second) + "  的 FID 重复了");
        } else if (v->FnID >= 1) {
            auto [it, added] = AFNIDToBasicClickObj.emplace(v->FnID, v);
            if (!added)
                ConsoleLog("Click 错误  ： " + name + "  的 区域槽位 ID 与 " + FirstName(it->second) +
                           "  的 区域槽位 ID 重复了");
        }
    }
}

CoverInfo* HomeClickMgr::GetAreaCoverInfo(int32_t areaID) const {
    auto it = CoverInfoDic.find(areaID);
    return it == CoverInfoDic.end() ? nullptr : it->second.get();
}

// Switches a node to the click object for its new style. Fid 0 empties the node, a negative Fid is
// ignored, and a positive one selects the style's own object or else the node's basic one.
void HomeClickMgr::OnSettingFnAttchment(int32_t areaID, int64_t Fid, int32_t attachmentIndex) {
    if (!IsEnable) return;
    // Area 2 with attachment 1 gives 2001. The attachment index must stay below 1000, or it would
    // run into the next area's keys.
    const int32_t node = areaID * 1000 + attachmentIndex;
    ClickFurIDValue* current = GetClickObjWithAFNID(node);
    if (Fid == 0) {
        if (current != nullptr) {
            if (auto* go = current->gameObjCache()) go->SetActive(false);
            AFNIDToClickObj.erase(node);
            AFNIDTOFid.erase(node);
        }
        return;
    }
    if (Fid < 0) return;
    ClickFurIDValue* wanted = ComputeClickObj(node, Fid);
    // Two styles without objects of their own share the basic one, so moving between them ends
    // here and GetFidByAFNID goes on returning the earlier fid.
    if (wanted == current) return;
    if (current != nullptr) {
        // The old object is switched off before the new one goes on, so the node never has both
        // taking taps.
        if (auto* go = current->gameObjCache()) go->SetActive(false);
        AFNIDToClickObj.erase(node);
    }
    if (wanted != nullptr) {
        if (auto* go = wanted->gameObjCache()) go->SetActive(true);
        AFNIDToClickObj[node] = wanted;
        AFNIDTOFid[node] = Fid;
    }
}

int32_t HomeClickMgr::GetClickArea(engine::Vector3 pos) {
    if (!IsEnable) return InvalidClickAreaID;
    // Only x and y matter: the test is a 2D point in world space, and z is dropped.
    engine::Collider2D* hit = engine::Physics2D::OverlapPoint({pos.x, pos.y}, clickAreaLayerMask);
    if (hit == nullptr) return InvalidClickAreaID;
    auto* value = hit->gameObject()->GetComponent<ClickAreaIDValue>();
    // A click-area collider without its id is taken as no area.
    return value ? value->AreaID : InvalidClickAreaID;
}

// True when A is in front or level with B. Layer ids are turned into layer values first, as the
// ids themselves carry no order. The layer decides before the order does: Front 0 beats Default 9,
// and Default 3 against Default 3 goes to A. Callers therefore pass the side that should win a tie
// as A.
bool HomeClickMgr::CompareSortingOrder(int32_t layerA, int32_t orderA, int32_t layerB, int32_t orderB) {
    const int a = engine::SortingLayer::GetLayerValueFromID(layerA);
    const int b = engine::SortingLayer::GetLayerValueFromID(layerB);
    return a > b || (a == b && orderA >= orderB);
}

// Picks in two rounds: the 2D and 3D furniture hits compete first, then the winner meets the
// character hit. pos serves the 2D test and ray the 3D ones, so the caller must derive both from
// the same tap.
void HomeClickMgr::GetClickItem(engine::Vector3 pos, const engine::Ray3& ray, ClickItem& clickItem) {
    clickItem.Reset();
    // Cleared before the IsEnable check, so a disabled pick does not leave pointers from an
    // earlier one.
    clickFurIDValue = clickFurIDValue2D = clickFurIDValue3D = nullptr;
    if (!IsEnable) return;

    if (engine::Collider2D* hit2D = engine::Physics2D::OverlapPoint({pos.x, pos.y}, clickFurnitureLayerMask))
        clickFurIDValue2D = ClickValueOf(hit2D->gameObject(), false);
    if (engine::Physics::Raycast(ray, hit3D_, 1e30f, clickFurnitureLayerMask))
        clickFurIDValue3D = ClickValueOf(hit3D_.collider->gameObject(), true);

    // The 2D hit goes in as A and so wins when layer and order are equal.
    if (clickFurIDValue2D != nullptr && clickFurIDValue3D != nullptr)
        clickFurIDValue = CompareSortingOrder(clickFurIDValue2D->SortingLayerID, clickFurIDValue2D->SortingOrder,
                                              clickFurIDValue3D->SortingLayerID, clickFurIDValue3D->SortingOrder)
                              ? clickFurIDValue2D
                              : clickFurIDValue3D;
    else
        clickFurIDValue = clickFurIDValue2D != nullptr ? clickFurIDValue2D : clickFurIDValue3D;

    if (clickFurIDValue != nullptr) {
        int32_t area = 0, node = 0;
        int64_t fallback = InvalidClickFurnitureID;
        // A style's own object names its area and node through its fid. A basic object has them in
        // FnID: 2001 splits into area 2 and node 1, and its fallback stays -1.
        if (clickFurIDValue->FurnitureID >= 1) {
            FidStruct s = IsometricSceneUtility::ParseFidToStruct(clickFurIDValue->FurnitureID);
            area = s.AreaId;
            node = s.FNodeId;
            fallback = clickFurIDValue->FurnitureID;
        } else {
            area = clickFurIDValue->FnID / 1000;
            node = clickFurIDValue->FnID % 1000;
        }
        // With scene data the answer is the node's current style rather than the fid on the
        // object, so a basic object shared by several styles still reports the one on show.
        clickItem.FurnitureID =
            sceneData_ != nullptr ? sceneData_->GetFnProperty(area, node, FnPropertyType::Style) : fallback;
    }

    engine::RaycastHit roleHit;
    if (!engine::Physics::Raycast(ray, roleHit, 1e30f, clickRoleLayerMask)) return;
    engine::GameObject* role = roleHit.collider->gameObject();
    auto* group = role->GetComponent<engine::SortingGroup>();
    // Without a sorting group the character cannot be ranked, so the furniture result already in
    // clickItem stands.
    if (group == nullptr) {
        ConsoleLog(role->name() + "  身上没有 sortingGroup 组件");
        return;
    }
    NPCSortingOrder = group->sortingOrder;
    NPCSortingLayerID = group->sortingLayerID;
    // Furniture is A here, so it keeps the tap when it is level with the character.
    if (clickFurIDValue != nullptr && CompareSortingOrder(clickFurIDValue->SortingLayerID, clickFurIDValue->SortingOrder,
                                                          NPCSortingLayerID, NPCSortingOrder))
        return;
    auto* cover = role->GetComponent<HomeNPCCover>();
    clickItem.NPCID = cover ? cover->NpcID : InvalidClickNPCID;
    // 0 marks furniture beaten by a character, while -1 means that nothing was found. A winning
    // character without a cover component thus reports 0 and -1.
    clickItem.FurnitureID = 0;
}

int64_t HomeClickMgr::GetFidByAFNID(int32_t afnid) const {
    auto it = AFNIDTOFid.find(afnid);
    return it == AFNIDTOFid.end() ? InvalidClickFurnitureID : it->second;
}

ClickFurIDValue* HomeClickMgr::GetClickObjWithAFNID(int32_t afnid) const {
    auto it = AFNIDToClickObj.find(afnid);
    return it == AFNIDToClickObj.end() ? nullptr : it->second.get();
}

ClickFurIDValue* HomeClickMgr::GetBaseClickObjWithAFNID(int32_t afnid) const {
    auto it = AFNIDToBasicClickObj.find(afnid);
    return it == AFNIDToBasicClickObj.end() ? nullptr : it->second.get();
}

// Prefers the style's own object. A fid that is unknown, or whose object has been removed, falls
// back to the node's basic object, which may be null too.
ClickFurIDValue* HomeClickMgr::ComputeClickObj(int32_t afnid, int64_t fid) const {
    auto it = FIDToClickObj.find(fid);
    if (it != FIDToClickObj.end() && it->second) return it->second.get();
    return GetBaseClickObjWithAFNID(afnid);
}

// Reaches only the objects currently chosen for a node, not everything that was collected;
// references to removed objects are skipped.
void HomeClickMgr::EnableClickObject() {
    for (auto& [node, obj] : AFNIDToClickObj)
        if (obj) obj->EnableCollider();
}

void HomeClickMgr::DisableClickObject() {
    for (auto& [node, obj] : AFNIDToClickObj)
        if (obj) obj->DisableCollider();
}

// Forgets the areas and releases their asset requests, but leaves the placed instances in the
// scene, where the next AddClickArea finds them by name. The click root and scene data stay set.
void HomeClickMgr::Dispose() {
    for (auto& [area, request] : clikAssetRequests)
        if (request) request->Release();
    clikAssetRequests.clear();
    FIDToClickObj.clear();
    AFNIDToBasicClickObj.clear();
    AFNIDToClickObj.clear();
    AFNIDTOFid.clear();
    AddedClickAreas.clear();
    CoverInfoDic.clear();
    clickFurIDValue = clickFurIDValue2D = clickFurIDValue3D = nullptr;
}

// Must run before click content is checked or built, because the kinds and fields are looked up by
// these strings. They have to match the keys in the content exactly.
void RegisterClickComponentKinds() {
    using engine::ComponentFields;
    engine::ComponentRegistry::Register<ClickFurIDValue>("ClickFurIDValue");
    ComponentFields::Add("ClickFurIDValue", "FnID", &ClickFurIDValue::FnID);
    ComponentFields::Add("ClickFurIDValue", "SortingOrder", &ClickFurIDValue::SortingOrder);
    ComponentFields::Add("ClickFurIDValue", "SortingLayerID", &ClickFurIDValue::SortingLayerID);
    ComponentFields::Add("ClickFurIDValue", "FurnitureID", &ClickFurIDValue::FurnitureID);
    ComponentFields::Add("ClickFurIDValue", "TouchPositions", &ClickFurIDValue::TouchPositions);
    // A click template's areas, their cover bounds and the style-dedicated objects' sorting.
    engine::ComponentRegistry::Register<ClickAreaIDValue>("ClickAreaIDValue");
    ComponentFields::Add("ClickAreaIDValue", "WorldID", &ClickAreaIDValue::WorldID);
    ComponentFields::Add("ClickAreaIDValue", "AreaID", &ClickAreaIDValue::AreaID);
    engine::ComponentRegistry::Register<CoverInfo>("CoverInfo");
    ComponentFields::Add("CoverInfo", "minMax", &CoverInfo::minMax);
    engine::ComponentRegistry::Register<ClickFurSortingValue>("ClickFurSortingValue");
    // Content gives this pointer as an object name, which is resolved when the tree is built.
    ComponentFields::Add("ClickFurSortingValue", "ClickObject", &ClickFurSortingValue::ClickObject);
    ComponentFields::Add("ClickFurSortingValue", "ClickObjectPath", &ClickFurSortingValue::ClickObjectPath);
    engine::ComponentRegistry::Register<engine::BoxCollider2D>("BoxCollider2D");
    ComponentFields::Add("BoxCollider2D", "size", &engine::BoxCollider2D::size);
}

}  // namespace storyworld
