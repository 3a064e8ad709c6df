/*
 * Turns the fids set on nodes into cover items in one quad tree per area, and answers point
 * queries from those trees. A change enters through OnSettingFnAttchment, which updates the node
 * records with RemoveFn and AddFn; these create or drop a cover when its first node arrives or its
 * last one leaves. isCovered takes candidates from the trees, tests their polygons and picks one
 * sorting layer and order. The area states own the items while the trees are handed raw pointers
 * to them, which fixes the order of steps in RemoveCover and Dispose. Init has to come before any
 * placement, as it creates the area states.
 */
#include "storyworld/cover/unsafe_new_cover_manager.h"

#include <cmath>
#include <string>

#include "data/blob/home_data_blob.h"
#include "engine/log_console.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/scene/i_cover_scene_table.h"
#include "storyworld/scene/isometric_area_table.h"

namespace storyworld {

std::ostream& operator<<(std::ostream& os, const GridQuadTreeCoverItem& item) {
    return os << "cover " << item.coverIndex << " of area " << item.areaOwnCover;
}

// Both functions hold clickMgr by reference, so it must outlive the router and any manager the
// router is given to.
CoverTapRouter CoverTapRouter::Of(HomeClickMgr& clickMgr) {
    CoverTapRouter r;
    r.GetClickArea = [&clickMgr](engine::Vector3 p) { return clickMgr.GetClickArea(p); };
    r.GetAreaCoverInfo = [&clickMgr](int32_t area) -> const CoverInfo* { return clickMgr.GetAreaCoverInfo(area); };
    return r;
}

int32_t UnsafeNewCoverManager::DefaultNpcSortingLayerId() { return engine::SortingLayer::NameToID("TopLayer"); }

UnsafeNewCoverManager::~UnsafeNewCoverManager() { Dispose(); }

void UnsafeNewCoverManager::Init(const ICoverSceneTable* sceneTable) {
    if (sceneTable == nullptr) return;
    _sceneTable = sceneTable;
    // try_emplace leaves the state of an area that is already known untouched. Areas at or beyond
    // Length() get no state, which makes OnSettingFnAttchment ignore them.
    for (int32_t i = 0; i < sceneTable->Length(); ++i) areas_.try_emplace(i);
}

UnsafeNewCoverManager::AreaState* UnsafeNewCoverManager::State(int32_t areaIndex) {
    auto it = areas_.find(areaIndex);
    return it == areas_.end() ? nullptr : &it->second;
}

const IsometricAreaTable* UnsafeNewCoverManager::AreaTable(int32_t areaIndex) const {
    return _sceneTable ? _sceneTable->Item(areaIndex) : nullptr;
}

void UnsafeNewCoverManager::OnSettingFnAttchment(int32_t areaIndex, int64_t fid, int32_t nodeIndex) {
    if (!IsEnable || fid < 0) return;
    AreaState* state = State(areaIndex);
    if (state == nullptr) return;
    if (fid == 0) {
        RemoveFn(areaIndex, nodeIndex);
        return;
    }
    auto it = state->nodeFids.find(nodeIndex);
    if (it != state->nodeFids.end()) {
        if (it->second == fid) return;
        // The old fid has to go first: RemoveFn finds the covers to release through the recorded
        // fid, which AddFn overwrites. A cover listed by both fids is dropped and built again if
        // no other node holds it.
        RemoveFn(areaIndex, nodeIndex);
    }
    AddFn(areaIndex, nodeIndex, fid);
}

void UnsafeNewCoverManager::AddFn(int32_t area, int32_t node, int64_t fid) {
    AreaState& state = *State(area);
    // Recorded even when the fid has no row of covers, so that NodeFid reports it and a repeated
    // call with the same fid stops early.
    state.nodeFids[node] = fid;
    const IsometricAreaTable* table = AreaTable(area);
    const flatbuffers::Vector<int64_t>* covers = table ? table->CoversOf(fid) : nullptr;
    if (covers == nullptr) return;
    for (int64_t c : *covers) {
        auto it = state.coverNodes.find(c);
        if (it != state.coverNodes.end()) {
            it->second.insert(node);
        } else {
            // The node is noted whether or not AddCover manages to file an item. A cover that was
            // skipped or not found is therefore not tried again for a second node, and RemoveFn
            // can release it like the others.
            state.coverNodes[c] = {node};
            AddCover(area, c);
        }
    }
}

void UnsafeNewCoverManager::RemoveFn(int32_t area, int32_t node) {
    AreaState& state = *State(area);
    auto fidIt = state.nodeFids.find(node);
    if (fidIt == state.nodeFids.end()) return;
    const IsometricAreaTable* table = AreaTable(area);
    if (const flatbuffers::Vector<int64_t>* covers = table ? table->CoversOf(fidIt->second) : nullptr) {
        for (int64_t c : *covers) {
            auto it = state.coverNodes.find(c);
            // Reached when a row names the same cover twice: the first pass may already have
            // dropped the entry.
            if (it == state.coverNodes.end()) continue;
            it->second.erase(node);
            // With nodes 1 and 2 both needing a cover, clearing node 1 leaves {2} and the item
            // stays; clearing node 2 empties the set and removes it.
            if (it->second.empty()) {
                state.coverNodes.erase(it);
                RemoveCover(area, c);
            }
        }
    }
    // Erased last, because the lookup of the covers above reads the fid through this iterator.
    state.nodeFids.erase(fidIt);
}

void UnsafeNewCoverManager::AddCover(int32_t area, int64_t coverId) {
    if (!IsEnable) return;
    // The tree is built on an area's first cover, before the record is looked up, so an area can
    // have a tree with no items in it.
    if (!IsCreateTree(area)) CreateTreeData(area);
    AreaState& state = *State(area);
    if (state.coverItems.count(coverId) != 0) return;
    int32_t owner = -1, index = -1;
    // The listing area's own table has precedence; otherwise the first other area that holds the
    // cover, in ascending order, becomes the owner. CoverRow returns an optional, so row 0 counts
    // as found.
    if (const IsometricAreaTable* own = AreaTable(area); own && own->CoverRow(coverId)) {
        owner = area;
        index = *own->CoverRow(coverId);
    } else {
        for (int32_t o = 0; _sceneTable && o < _sceneTable->Length() && owner < 0; ++o) {
            const IsometricAreaTable* t = _sceneTable->Item(o);
            if (o == area || t == nullptr) continue;
            if (std::optional<int32_t> k = t->CoverRow(coverId)) {
                owner = o;
                index = *k;
            }
        }
    }
    if (owner < 0) return;
    const HomeDataBlob::HomeDataCoverBlob* record = AreaTable(owner)->CoverAt(index);
    if (record == nullptr) return;
    const HomeDataBlob::Float3* pos = record->Position();
    const HomeDataBlob::Float2* size = record->Size();
    const engine::Vector2 centre = pos ? engine::Vector2(pos->X(), pos->Y()) : engine::Vector2();
    const engine::Vector2 extent = size ? engine::Vector2(size->X(), size->Y()) : engine::Vector2();
    if (extent.x == 0.0f && extent.y == 0.0f) {
        // The tree refuses such an item; skipping it keeps the node's other covers.
        engine::LogConsole::Write(engine::LogType::Error, "cover " + std::to_string(coverId) + " of area " +
                                                              std::to_string(area) + " has size 0, skipped");
        return;
    }
    auto item = std::make_unique<CoverItem>(GridQuadTreeCoverItem{index, owner}, centre, extent);
    // The item goes into the tree of the area that lists the cover, even when another area owns
    // the record. HoldObject keeps the owner, so that isCovered can find the record again.
    for (auto& [a, tree] : _coverQuadTreeMap)
        if (a == area) tree->Insert(item.get());
    state.coverItems.emplace(coverId, std::move(item));
}

void UnsafeNewCoverManager::RemoveCover(int32_t area, int64_t coverId) {
    AreaState& state = *State(area);
    auto it = state.coverItems.find(coverId);
    if (it == state.coverItems.end()) return;
    // The tree was given a raw pointer, so Delete runs while the item still exists; the erase
    // below frees it.
    it->second->Delete();
    state.coverItems.erase(it);
}

void UnsafeNewCoverManager::CreateTreeData(int32_t area) {
    // Marks the area so that AddCover builds its tree only once. Later changes to the cover bounds
    // have no effect until Dispose clears the mark.
    createdarealist[area] = true;
    float cx = 0, cy = 0, side = kDefaultTreeSide, minLength = kDefaultTreeSide;
    const CoverInfo* info = router_.GetAreaCoverInfo ? router_.GetAreaCoverInfo(area) : nullptr;
    if (info != nullptr) {
        const engine::Vector3 p = info->transform() ? info->transform()->position() : engine::Vector3();
        // The x extent gives the side and the y extent the least length: bounds of -10 to 30 and 0
        // to 5 give 40 and 5.
        const float s = std::fabs(info->minMax[2] - info->minMax[0]);
        const float m = std::fabs(info->minMax[3] - info->minMax[1]);
        bool capped = false;
        // Unusable bounds replace centre, side and least length together with the defaults, while
        // a capped depth is only logged and keeps the area's own bounds.
        if (GridQuadTree::DepthFor(s, m, &capped) < 0 || !std::isfinite(p.x) || !std::isfinite(p.y)) {
            engine::LogConsole::Write(engine::LogType::Error, "cover bounds of area " + std::to_string(area) + " (side " +
                                                                  std::to_string(s) + ", least length " + std::to_string(m) +
                                                                  ") are unusable, the default tree is used");
        } else {
            if (capped)
                engine::LogConsole::Write(engine::LogType::Warning,
                                          "cover tree of area " + std::to_string(area) + " is capped at depth " +
                                              std::to_string(GridQuadTree::kMaxLevel));
            cx = p.x;
            cy = p.y;
            side = s;
            minLength = m;
        }
    }
    _coverQuadTreeMap.emplace_back(area, std::make_unique<CoverTree>(std::make_unique<GridQuadTree>(cx, cy, side, minLength)));
}

bool UnsafeNewCoverManager::isCovered(float x, float y, int32_t& sortingOrder, int32_t& sortingLayerId) {
    // Set before any return, so a point that is not covered reports the values IsOnTop recognises.
    sortingOrder = DefaultNpcSortingOrder;
    sortingLayerId = DefaultNpcSortingLayerId();
    // The click area only decides whether to search at all. Its number selects no tree, since a
    // cover may be filed under another area than the one the point falls in.
    if (!IsEnable || !router_.GetClickArea || router_.GetClickArea(engine::Vector3(x, y, 0)) == -1) return false;
    bool result = false;
    int32_t best = DefaultNpcSortingLayer;
    // The records of one owning area are looked up once per query: the
    // items of a tree nearly always share it.
    int32_t listOwner = -1;
    const flatbuffers::Vector<flatbuffers::Offset<HomeDataBlob::HomeDataCoverBlob>>* records = nullptr;
    // The winner is the lowest layer, then the lowest order, whatever order
    // the items come in.
    for (auto& [area, tree] : _coverQuadTreeMap) {
        tree->ForEachItemAt(engine::Vector2(x, y), [&](CoverItem* item) {
            const GridQuadTreeCoverItem& at = item->HoldObject;
            if (at.areaOwnCover != listOwner || listOwner < 0) {
                listOwner = at.areaOwnCover;
                const IsometricAreaTable* t = AreaTable(listOwner);
                const HomeDataBlob::HomeDataCoverListBlob* list = t ? t->CoverList() : nullptr;
                records = list ? list->CoverList() : nullptr;
            }
            const HomeDataBlob::HomeDataCoverBlob* record =
                records && at.coverIndex >= 0 && static_cast<uint32_t>(at.coverIndex) < records->size()
                    ? records->Get(static_cast<uint32_t>(at.coverIndex))
                    : nullptr;
            // The tree only offers candidates; the record's polygons decide. A hit counts as
            // covered even if it then loses the sorting comparison.
            if (record == nullptr || !HomeDataBlob::PolyArrayContains(record->PolyArray(), x, y)) return;
            result = true;
            const int32_t v = engine::SortingLayer::GetLayerValueFromID(record->SortingLayerID());
            // With orders 120 and 80 on one layer, 80 wins either way: after 120 the test 120 >=
            // 80 passes, and after 80 the test 80 >= 120 fails.
            if (CompareSortingOrder(best, sortingOrder, v, record->SortingOrder())) {
                sortingLayerId = record->SortingLayerID();
                sortingOrder = record->SortingOrder();
                best = v;
            }
        });
    }
    return result;
}

void UnsafeNewCoverManager::AddDynamicCover(const void* track, int64_t oldFid, bool destroyWhenSkip) {
    // The first entry for a track wins; later calls change nothing until RemoveDynamicCover. The
    // address serves only as a key and is not dereferenced.
    _dynamicCoverInfos.try_emplace(track, DynamicCoverInfo{oldFid, destroyWhenSkip});
}

const DynamicCoverInfo* UnsafeNewCoverManager::GetDynamicCoverInfo(const void* track) const {
    auto it = _dynamicCoverInfos.find(track);
    return it == _dynamicCoverInfos.end() ? nullptr : &it->second;
}

int32_t UnsafeNewCoverManager::CalNativeSize() const {
    int32_t total = 0;
    for (const auto& [area, tree] : _coverQuadTreeMap) total += tree->CalNativeSize();
    return total;
}

void UnsafeNewCoverManager::Dispose() {
    // The trees are disposed of while the items they point to are alive; clearing areas_ then
    // frees the items. The router stays set, so Init alone makes the manager usable again, and a
    // second call finds nothing left to do.
    for (auto& [area, tree] : _coverQuadTreeMap) tree->Dispose();
    areas_.clear();
    _coverQuadTreeMap.clear();
    createdarealist.clear();
    _dynamicCoverInfos.clear();
    _sceneTable = nullptr;
}

const UnsafeNewCoverManager::CoverTree* UnsafeNewCoverManager::AreaTree(int32_t areaIndex) const {
    for (const auto& [area, tree] : _coverQuadTreeMap)
        if (area == areaIndex) return tree.get();
    return nullptr;
}

bool UnsafeNewCoverManager::IsCoverActive(int32_t areaIndex, int64_t coverId) const {
    auto it = areas_.find(areaIndex);
    return it != areas_.end() && it->second.coverItems.count(coverId) != 0;
}

int64_t UnsafeNewCoverManager::NodeFid(int32_t areaIndex, int32_t nodeIndex) const {
    auto it = areas_.find(areaIndex);
    if (it == areas_.end()) return 0;
    auto f = it->second.nodeFids.find(nodeIndex);
    // 0 can stand for no fid because OnSettingFnAttchment treats it as a removal and does not
    // store it.
    return f == it->second.nodeFids.end() ? 0 : f->second;
}

}  // namespace storyworld
