/*
 * Builds and refreshes the navigation maps of a world and answers path queries over them. Scene
 * and link tables are copied into dictionaries keyed by id; TransformSceneToNavigationId derives
 * the active main maps and obstacles, from which one region map per NPC and one single map per
 * main map are built. Changes only record ids and set flags, and FindPath performs the pending
 * rebuild before it searches. SetLocation must precede PrepareLinkPointTable, and that must
 * precede InitNavigationMapManager, or no link points are copied.
 */
#include "storyworld/navigation/navigation_map_manager.h"

#include <algorithm>

#include "data/native/native_unsafe_utility.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"

namespace storyworld {

using Core::home::HomeLinkPointData;
using Core::home::HomeMainMapData;
using Core::home::HomeObstacleMapData;
using engine::Vector2;

namespace {

template <class V, class T>
bool Has(const V& v, const T& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// One polygon from a table row's ring; no points when the ring is absent.
std::vector<Poly> RingOf(const HomeDataBlob::mapBlob* map) {
    Poly p;
    if (map != nullptr && map->PolyUV() != nullptr && map->PolyUV()->PolyUV() != nullptr) {
        const auto* pts = map->PolyUV()->PolyUV();
        p.polyUV.reserve(pts->size());
        for (const HomeDataBlob::Float2* f : *pts) p.polyUV.emplace_back(f->X(), f->Y());
    }
    return {std::move(p)};
}

// Gives the quotient fid / RegionNum modulo 100: a quotient of 1203 becomes 1203 - 12 * 100 = 3.
int32_t AreaIndexOfFid(int64_t fid) {
    return static_cast<int32_t>(fid / NavigationMapManager::RegionNum - (fid / (NavigationMapManager::RegionNum * 100)) * 100);
}

template <class T>
void Release(config::FlatbufferObjManager::Holder<T>& h) {
    if (h) h->Dispose();
    h.reset();
}

}  // namespace

NavigationMapManager::NavigationMapManager(config::FlatbufferObjManager& tables) : _tables(tables) {}

NavigationMapManager::~NavigationMapManager() { Dispose(); }

// An absent or empty name leaves the earlier location in place, and only the link point name marks
// the manager valid. World 2 gets the base id 2 * 100 + 10000 = 10200, to which UnlockRegion adds
// an area number.
void NavigationMapManager::SetLocation(const std::optional<std::string>& location, const std::optional<std::string>& npcNavLocation,
                                       const std::optional<std::string>& nav2RegionLocation, int32_t worldId) {
    if (location && !location->empty()) _worldLinkPointLocation = *location + ".bin";
    if (npcNavLocation && !npcNavLocation->empty()) _worldNpcNavLocation = *npcNavLocation + ".bin";
    if (nav2RegionLocation && !nav2RegionLocation->empty()) _worldNav2RegionLocation = *nav2RegionLocation + ".bin";
    if (location && !location->empty()) _isValid = true;
    RegionBaseId = worldId * 100 + 10000;
}

// The two hash maps hold row numbers into the NPC and type tables, so they are dropped together
// with them; a kept map would index rows of another world.
void NavigationMapManager::ReleaseTables() {
    Release(_navLinkPointTable);
    Release(_homeNpcToNavTypeTable);
    Release(_navTypeToRegionTable);
    _npcToNavTypeMap.Dispose();
    _navTypeToRegionMap.Dispose();
}

// Everything runs inside the call, blocking on each load, so the returned future is already
// complete. An exception is delivered through the future instead of being thrown here. Without a
// link point location nothing is loaded and the present tables stay.
std::future<void> NavigationMapManager::PrepareLinkPointTable() {
    std::promise<void> done;
    try {
        if (!_worldLinkPointLocation.empty()) {
            // A later world replaces the tables; the old ones are given back first.
            ReleaseTables();
            // Reduces a holder that is invalid or has no table to null, so later code needs only a
            // null test.
            auto valid = [](auto h) { return (h && h->isVaild() && h->table) ? h : nullptr; };
            _navLinkPointTable =
                valid(_tables.LoadNativeBinaryTableAsync<HomeDataBlob::HomeNavLinkPointDataBlob>(_worldLinkPointLocation).get());
            _homeNpcToNavTypeTable =
                valid(_tables.LoadNativeBinaryTableAsync<HomeDataBlob::HomeNpcToNavTypeDataBlob>(_worldNpcNavLocation).get());
            _navTypeToRegionTable =
                valid(_tables.LoadNativeBinaryTableAsync<HomeDataBlob::HomeNavTypeToRegionDataBlob>(_worldNav2RegionLocation).get());
            // The row maps are created only when all three tables are usable. InitWorldRegionMap
            // relies on this: it tests just _npcToNavTypeMap and then dereferences the NPC and
            // type tables.
            if (_navLinkPointTable && _homeNpcToNavTypeTable && _navTypeToRegionTable) {
                const auto* npcRows = _homeNpcToNavTypeTable->table->NpcToNavTypeDatas();
                const int32_t npcCount = npcRows ? static_cast<int32_t>(npcRows->size()) : 0;
                _npcToNavTypeMap = NativeUtility::NativeHashMap<int32_t, int32_t>(npcCount, engine::Allocator::Persistent);
                for (int32_t i = 0; i < npcCount; ++i)
                    if (const auto* r = npcRows->Get(static_cast<flatbuffers::uoffset_t>(i))) _npcToNavTypeMap.TryAdd(r->NpcID(), i);
                const auto* typeRows = _navTypeToRegionTable->table->NavTypeToRegionData();
                const int32_t typeCount = typeRows ? static_cast<int32_t>(typeRows->size()) : 0;
                _navTypeToRegionMap = NativeUtility::NativeHashMap<int32_t, int32_t>(typeCount, engine::Allocator::Persistent);
                for (int32_t i = 0; i < typeCount; ++i)
                    if (const auto* r = typeRows->Get(static_cast<flatbuffers::uoffset_t>(i))) _navTypeToRegionMap.TryAdd(r->NavType(), i);
            }
        }
        done.set_value();
    } catch (...) {
        done.set_exception(std::current_exception());
    }
    return done.get_future();
}

// Both pointers are kept without ownership and are read again during later refreshes and path
// queries, so the objects must outlive that use. They are set first because InitNavigationData
// reads the scene table at once.
void NavigationMapManager::InitNavigationMapManager(const INavigationSceneTable* table, const INavigationSceneData* sceneData) {
    _sceneTable = table;
    _sceneData = sceneData;
    InitNavigationData();
    EventRegisterObserver();
}

// Only the active id lists start over. The dictionaries keep their entries, and the Gen functions
// skip ids already present, so the first row read for an id stays.
void NavigationMapManager::InitNavigationData() {
    _activeMainMapIds.clear();
    _activeObsMapIds.clear();
    GenMainMapData();
    GenObstacleMapData();
    GenLinkPointData();
}

void NavigationMapManager::GenMainMapData() {
    if (_sceneTable == nullptr) return;
    for (int32_t a = 0; a < _sceneTable->Length(); ++a) {
        // Length may cover indices without a row, and an area may have a row but no data; both
        // cases end up as null and are passed over.
        const HomeDataBlob::HomeNavigationDataBlob* nav = _sceneTable->HasAreaTable(a) ? _sceneTable->NavigationData(a) : nullptr;
        if (nav == nullptr || nav->HomeMainMapDatas() == nullptr) continue;
        for (const HomeDataBlob::HomeMainMapDataBlob* row : *nav->HomeMainMapDatas()) {
            if (row == nullptr || _homeMainMapDataDic.count(row->RegionMapID())) continue;
            _homeMainMapDataDic.emplace(row->RegionMapID(), HomeMainMapData{RingOf(row->Map()), row->RegionMapID()});
        }
    }
}

void NavigationMapManager::GenObstacleMapData() {
    if (_sceneTable == nullptr) return;
    for (int32_t a = 0; a < _sceneTable->Length(); ++a) {
        const HomeDataBlob::HomeNavigationDataBlob* nav = _sceneTable->HasAreaTable(a) ? _sceneTable->NavigationData(a) : nullptr;
        if (nav == nullptr || nav->HomeObstacleMapDatas() == nullptr) continue;
        for (const HomeDataBlob::HomeObstacleMapDataBlob* row : *nav->HomeObstacleMapDatas()) {
            if (row == nullptr || _homeObstacleMapDataDic.count(row->ObstacleMapID())) continue;
            // The row's IsDefaultExist flag is not copied into this record;
            // TransformSceneToNavigationId reads it from the table itself.
            _homeObstacleMapDataDic.emplace(row->ObstacleMapID(), HomeObstacleMapData{RingOf(row->Map()), row->ObstacleMapID(), 0});
        }
    }
}

void NavigationMapManager::GenLinkPointData() {
    if (_sceneTable == nullptr || !_navLinkPointTable) return;
    // Link points are world-wide, but they are copied only once at least one area has navigation
    // data.
    bool anyArea = false;
    for (int32_t a = 0; a < _sceneTable->Length() && !anyArea; ++a)
        anyArea = _sceneTable->HasAreaTable(a) && _sceneTable->NavigationData(a) != nullptr;
    const auto* rows = _navLinkPointTable->table->HomeLinkPointDatas();
    if (!anyArea || rows == nullptr) return;
    for (const HomeDataBlob::HomeLinkPointDataBlob* row : *rows) {
        if (row == nullptr || _homeLinkPointDataDic.count(row->LinkPointID())) continue;
        HomeLinkPointData lp;
        if (row->LinkPoint()) lp.linkPoint = {row->LinkPoint()->X(), row->LinkPoint()->Y()};
        lp.linkPointID = row->LinkPointID();
        if (row->RegionMapIDs()) lp.regionMapIDs.assign(row->RegionMapIDs()->begin(), row->RegionMapIDs()->end());
        _homeLinkPointDataDic.emplace(lp.linkPointID, std::move(lp));
    }
}

void NavigationMapManager::EventRegisterObserver() {
    // A nonzero handle means the observer is registered, so repeated initialisation does not make
    // one event trigger several rebuilds.
    if (_onTaskJumpHandle != 0) return;
    _onTaskJumpHandle = Core::Event::EventManager::Instance()->RegisterObserver(Core::Event::GameEventDef::GMTaskJump,
                                                                                 [this](Core::Event::GameEvent&) { OnTaskJump(); });
}

void NavigationMapManager::OnTaskJump() {
    _taskJumpTimers.push_back(Core::Manager::TimeManager::Instance()->timer(1.0f, [this] { TaskJumpInitMap(); }));
}

void NavigationMapManager::TaskJumpInitMap() {
    // InitNavigationMap returns at once unless this flag is set, so the jump has to raise it
    // itself.
    _isNeedRefreshMap = true;
    InitNavigationMap();
}

// The span refers to storage of the scene table and must not be held across changes to it. An area
// without a row gives an empty span.
std::span<const int64_t> NavigationMapManager::ObstaclesOfFid(int64_t fid) const {
    const int32_t area = AreaIndexOfFid(fid);
    if (_sceneTable == nullptr || !_sceneTable->HasAreaTable(area)) return {};
    return _sceneTable->FidToNavObs(area, fid);
}

// A negative fid is ignored, 0 clears the fn, and a positive one sets or replaces it; setting the
// fid it already has changes nothing. No map is rebuilt here: the affected main map and obstacle
// ids are recorded and the flag makes a later refresh do the work.
void NavigationMapManager::OnSettingFnAttchment(int32_t areaId, int64_t fid, int32_t fnId) {
    if (fid < 0) return;
    if (fid == 0) {
        // Must come before RemoveFn, which erases the very entry this call looks up to find the
        // obstacles of the outgoing fid.
        RecordNeedRefreshObsMapId(areaId, fnId);
        RemoveFn(areaId, fnId);
        RecordNeedRefreshMapId(areaId);
    } else {
        auto region = _regionAndFnToFid.find(areaId);
        if (region != _regionAndFnToFid.end()) {
            auto node = region->second.find(fnId);
            if (node != region->second.end()) {
                if (node->second == fid) return;
                RecordNeedRefreshObsMapId(areaId, fnId);
                RemoveFn(areaId, fnId);
            }
        }
        AddFn(areaId, fnId, fid);
        RecordNeedRefreshMapId(areaId);
        // Recorded again after AddFn, this time for the obstacles of the new fid. Those of a
        // replaced fid were recorded above, so the refresh considers both the freed and the newly
        // covered ground.
        RecordNeedRefreshObsMapId(areaId, fnId);
    }
    _isNeedRefreshMap = true;
}

void NavigationMapManager::AddFn(int32_t regionId, int32_t fnId, int64_t fid) { _regionAndFnToFid[regionId][fnId] = fid; }

// Takes the fid's obstacles out of the active list. An obstacle that another fn still supplies
// returns with the next TransformSceneToNavigationId. The region's entry remains even when its
// last fn goes, so that function still visits the region and can activate its main maps.
void NavigationMapManager::RemoveFn(int32_t regionId, int32_t fnId) {
    auto region = _regionAndFnToFid.find(regionId);
    if (region == _regionAndFnToFid.end()) return;
    auto node = region->second.find(fnId);
    if (node == region->second.end()) return;
    for (int64_t id : ObstaclesOfFid(node->second)) {
        auto it = std::find(_activeObsMapIds.begin(), _activeObsMapIds.end(), id);
        if (it != _activeObsMapIds.end()) _activeObsMapIds.erase(it);
    }
    region.value().erase(fnId);
}

// Translates a region into its main map ids and queues each once. A region without a relation
// queues nothing, and InitSingleMap then has nothing to rebuild for it.
void NavigationMapManager::RecordNeedRefreshMapId(int32_t regionId) {
    auto it = SceneToMainMapRelation.find(regionId);
    if (it == SceneToMainMapRelation.end()) return;
    for (int32_t id : it->second)
        if (!Has(_needRefreshRegionMapIds, id)) _needRefreshRegionMapIds.push_back(id);
}

void NavigationMapManager::RecordNeedRefreshObsMapId(int32_t regionId, int32_t fnId) {
    auto region = _regionAndFnToFid.find(regionId);
    if (region == _regionAndFnToFid.end()) return;
    auto node = region->second.find(fnId);
    if (node == region->second.end()) return;
    for (int64_t id : ObstaclesOfFid(node->second))
        if (!Has(_needRefreshRegionObsMapIds, id)) _needRefreshRegionObsMapIds.push_back(id);
}

// Takes the area number within the world, while UnlockRegionById takes the full id: with base
// 10200, area 5 is region 10205.
void NavigationMapManager::UnlockRegion(int32_t areaId) {
    RecordNeedRefreshMapId(areaId + RegionBaseId);
    _isNeedUnlockMap = true;
}

void NavigationMapManager::UnlockRegionById(int32_t regionId) {
    RecordNeedRefreshMapId(regionId);
    _isNeedUnlockMap = true;
}

// The full build, which needs both a pending refresh and a valid location. The active ids must be
// derived first because both build steps filter by them.
void NavigationMapManager::InitNavigationMap() {
    if (!_isNeedRefreshMap || !_isValid) return;
    TransformSceneToNavigationId();
    InitWorldRegionMap();
    InitSingleMap();
    NavMapReadyed = true;
    _isNeedRefreshMap = false;
    _isNeedUnlockMap = false;
    _needRefreshRegionMapIds.clear();
}

void NavigationMapManager::RefreshSingleRegionMap() {
    if (!_isNeedRefreshMap) return;
    TransformSceneToNavigationId();
    InitSingleMap();
    // Region maps leave out link points covered by an active obstacle, so they need rebuilding
    // only when a changed obstacle contains a link point. The test reads the recorded obstacle ids
    // and therefore has to run before they are cleared.
    if (RefreshObsMapHaveLinkPoint()) InitWorldRegionMap();
    _isNeedRefreshMap = false;
    _needRefreshRegionMapIds.clear();
    _needRefreshRegionObsMapIds.clear();
}

void NavigationMapManager::UnlockRegionMap() {
    if (!_isNeedUnlockMap) return;
    TransformSceneToNavigationId();
    // Rebuilt without the link point test, since a newly active main map can change which regions
    // a link point joins.
    InitWorldRegionMap();
    InitSingleMap();
    _isNeedUnlockMap = false;
    _needRefreshRegionMapIds.clear();
    _needRefreshRegionObsMapIds.clear();
}

void NavigationMapManager::TransformSceneToNavigationId() {
    for (const auto& [regionId, fnToFid] : _regionAndFnToFid) {
        auto def = AreaNavIsDefaultExist.find(regionId);
        // A region counts when its navigation exists by default or when its area has the
        // Navigation ability. The remainder gives the area number: 10205 % 100 = 5.
        const bool counts = (def != AreaNavIsDefaultExist.end() && def->second) ||
                            (_sceneData != nullptr &&
                             AreaAbilityHelper::Contain(_sceneData->GetAreaAbility(regionId % 100), AreaAbility::Navigation));
        if (!counts) continue;
        if (auto rel = SceneToMainMapRelation.find(regionId); rel != SceneToMainMapRelation.end())
            for (int32_t id : rel->second)
                if (!Has(_activeMainMapIds, id)) _activeMainMapIds.push_back(id);
        for (const auto& [fnId, fid] : fnToFid)
            for (int64_t id : ObstaclesOfFid(fid)) _activeObsMapIds.push_back(id);
    }
    for (int32_t mainId : _activeMainMapIds) {
        // Drops the last two digits and keeps the next two: main map 1020503 gives 10205, then
        // area 5.
        const int32_t area = (mainId / 100) % 100;
        const HomeDataBlob::HomeNavigationDataBlob* nav =
            (_sceneTable != nullptr && _sceneTable->HasAreaTable(area)) ? _sceneTable->NavigationData(area) : nullptr;
        if (nav == nullptr) {
            // One area without data must not cost the later areas their default obstacles.
            Debug::LogWarning("_sceneTable[regionId].NavigationData 为空！！" + std::to_string(area) + "检查该区域寻路数据是否正确！！");
            continue;
        }
        if (nav->HomeObstacleMapDatas() == nullptr) continue;
        for (const HomeDataBlob::HomeObstacleMapDataBlob* row : *nav->HomeObstacleMapDatas())
            if (row != nullptr && row->IsDefaultExist() == 1) _activeObsMapIds.push_back(row->ObstacleMapID());
    }
    // The active list carries over from earlier calls and the loops above append without checking,
    // so repeats are removed here, keeping the first of each: 7, 9, 7 becomes 7, 9. Walking j
    // downwards means an erase does not shift entries still to be compared.
    for (size_t i = 0; i < _activeObsMapIds.size(); ++i)
        for (size_t j = _activeObsMapIds.size(); j-- > i + 1;)
            if (_activeObsMapIds[j] == _activeObsMapIds[i]) _activeObsMapIds.erase(_activeObsMapIds.begin() + static_cast<std::ptrdiff_t>(j));
}

// Builds one map per NPC row: its navigation types give the walkable main maps, and the link
// points that join those maps become graph nodes. An NPC left without main map data gets no new
// map, and an entry it already has stays.
void NavigationMapManager::InitWorldRegionMap() {
    if (!_npcToNavTypeMap.IsCreated()) {
        ZBDebug::LogWarning("NavigationMapManager - InitWorldRegionMap _npcToNavTypeMap is null");
        return;
    }
    std::vector<std::pair<int32_t, int32_t>> npcs;
    npcs.reserve(static_cast<size_t>(_npcToNavTypeMap.Count()));
    _npcToNavTypeMap.ForEach([&](int32_t npc, int32_t row) { npcs.emplace_back(npc, row); });
    const auto* npcRows = _homeNpcToNavTypeTable->table->NpcToNavTypeDatas();
    const auto* typeRows = _navTypeToRegionTable->table->NavTypeToRegionData();
    std::vector<int32_t> walk, barred;
    std::vector<const HomeLinkPointData*> links;
    walk.reserve(32);
    barred.reserve(32);
    links.reserve(32);
    for (const auto& [npcId, row] : npcs) {
        walk.clear();
        barred.clear();
        links.clear();
        const HomeDataBlob::NpcToNavTypeData* npc = npcRows->Get(static_cast<flatbuffers::uoffset_t>(row));
        if (npc != nullptr && npc->NavTypes() != nullptr) {
            for (int32_t type : *npc->NavTypes()) {
                int32_t typeRow = 0;
                if (!_navTypeToRegionMap.TryGetValue(type, typeRow)) continue;
                const HomeDataBlob::HomeNavTypeToRegionData* t = typeRows->Get(static_cast<flatbuffers::uoffset_t>(typeRow));
                if (t == nullptr) continue;
                // Only active main maps are taken, each once, although several types of the NPC
                // may name the same one.
                if (t->WalkingRegionIds())
                    for (int32_t id : *t->WalkingRegionIds())
                        if (Has(_activeMainMapIds, id) && !Has(walk, id)) walk.push_back(id);
                // A link point barred by one of the NPC's types is barred for the NPC as a whole,
                // even if another type would allow it.
                if (t->LimitLinkPointIds())
                    for (int32_t id : *t->LimitLinkPointIds()) barred.push_back(id);
            }
        }
        for (const auto& [id, lp] : _homeLinkPointDataDic) {
            int count = 0;
            for (int32_t m : walk)
                if (lp.PointInRegion(m)) ++count;
            // A link point is useful only if it joins two or more of the NPC's walkable maps; with
            // one it leads nowhere. It is also left out while an active obstacle covers it.
            if (count >= 2 && !PointInObsMaps(lp) && !Has(barred, id)) links.push_back(&lp);
        }
        std::vector<HomeMainMapData> mains;
        for (int32_t id : walk) {
            auto it = _homeMainMapDataDic.find(id);
            if (it == _homeMainMapDataDic.end()) {
                Debug::LogWarning("realMainMapData 添加 " + std::to_string(id) + "map id失败！！！！_homeMainMapDataDic 里不存在");
                continue;
            }
            mains.push_back(it->second);
        }
        std::vector<HomeLinkPointData> points;
        for (const HomeLinkPointData* lp : links) points.push_back(*lp);
        if (mains.empty()) {
            Debug::LogWarning("尋路主地图数据为空！！请先检查是否是场景数据丢失！！");
            continue;
        }
        auto map = std::make_unique<NavigationMap>();
        map->SetMapId(npcId);
        map->InitLinkPointMap(points, mains);
        _regionMap[npcId] = std::move(map);
    }
}

bool NavigationMapManager::PointInObsMaps(const HomeLinkPointData& point) const {
    for (int32_t r : point.regionMapIDs)
        for (int64_t o : _activeObsMapIds) {
            // An obstacle id divided by 100 is its main map id: 102050307 belongs to 1020503.
            // Obstacles of maps the point does not touch are skipped before the polygon test.
            if (o / 100 != r) continue;
            auto it = _homeObstacleMapDataDic.find(o);
            if (it != _homeObstacleMapDataDic.end() && Navigation::IsPointInPolys(point.linkPoint, it->second.map)) return true;
        }
    return false;
}

// Rebuilds only the queued main maps that are active and have data; other entries of _singleMapDic
// stay as they are. Callers clear the queue afterwards, so one queue can serve this step and the
// rest of their refresh.
void NavigationMapManager::InitSingleMap() {
    if (_needRefreshRegionMapIds.empty()) return;
    for (int32_t m : _needRefreshRegionMapIds) {
        if (!Has(_activeMainMapIds, m)) continue;
        std::vector<Poly> obstacles;
        for (int64_t o : _activeObsMapIds) {
            if (o / 100 != m) continue;
            auto it = _homeObstacleMapDataDic.find(o);
            if (it != _homeObstacleMapDataDic.end()) obstacles.insert(obstacles.end(), it->second.map.begin(), it->second.map.end());
        }
        auto main = _homeMainMapDataDic.find(m);
        if (main == _homeMainMapDataDic.end()) continue;
        auto map = std::make_unique<NavigationMap>();
        map->SetMapId(m);
        map->Init(main->second.map, &obstacles);
        _singleMapDic[main->second.regionMapID] = std::move(map);
    }
}

// Looks at the changed obstacles whether they were added or removed, because either one can alter
// which link points are usable.
bool NavigationMapManager::RefreshObsMapHaveLinkPoint() const {
    for (int64_t o : _needRefreshRegionObsMapIds) {
        auto it = _homeObstacleMapDataDic.find(o);
        if (it == _homeObstacleMapDataDic.end()) continue;
        for (const auto& [id, lp] : _homeLinkPointDataDic)
            if (Navigation::IsPointInPolys(lp.linkPoint, it->second.map)) return true;
    }
    return false;
}

// Searches all loaded main maps, active or not, and returns the first that contains the point, or
// -1.
int32_t NavigationMapManager::GetPointRegionId(Vector2 tragetPoint) const {
    for (const auto& [id, data] : _homeMainMapDataDic)
        if (Navigation::IsPointInPolys(tragetPoint, data.map)) return data.regionMapID;
    return -1;
}

// The pointer is owned by the manager and dies when this NPC's map is rebuilt, which FindPath may
// do; do not store it.
const NavigationMap* NavigationMapManager::RegionMap(int32_t npcId) const {
    auto it = _regionMap.find(npcId);
    return it == _regionMap.end() ? nullptr : it->second.get();
}

const NavigationMap* NavigationMapManager::SingleMap(int32_t mainMapId) const {
    auto it = _singleMapDic.find(mainMapId);
    return it == _singleMapDic.end() ? nullptr : it->second.get();
}

// Brings the maps up to date, moves both points into the NPC's region, then searches one single
// map if they share a main map, or else finds a route over link points and refines it leg by leg.
// It returns no value when there is no path, but a route cut short midway is returned as far as it
// got.
NavPath NavigationMapManager::FindPath(Vector2 start, Vector2 end, int32_t npcId) {
    UnlockRegionMap();
    RefreshSingleRegionMap();
    // Looked up only after the refreshes, since they replace map objects and would leave an
    // earlier reference dangling.
    auto rit = _regionMap.find(npcId);
    if (rit == _regionMap.end()) return std::nullopt;
    NavigationMap& R = *rit->second;
    // A point with nowhere walkable near it gives no path, not the origin.
    for (Vector2* p : {&start, &end}) {
        if (R.RegionPointIsValid(*p)) continue;
        std::optional<Vector2> closer = R.GetCloserEdgePoint(*p);
        if (!closer) return std::nullopt;
        *p = *closer;
    }
    // The result is read straight after the call through a captured local, so the callback has to
    // run before FindPath returns.
    auto ask = [](NavigationMap& map, Vector2 a, Vector2 b) {
        NavPath got;
        map.FindPath(a, b, [&got](const NavPath& p) { got = p; });
        return got;
    };
    int32_t m = 0;
    if (R.TowPointInOneRegion(start, end, m)) {
        auto sit = _singleMapDic.find(m);
        if (sit == _singleMapDic.end()) {
            Debug::LogWarning("根据区域ID" + std::to_string(m) + "未找到对应的单个区域地图，请检查！！！");
            return std::nullopt;
        }
        NavigationMap& S = *sit->second;
        // The end may lie inside the region outline yet under an obstacle; the path then leads to
        // the nearest edge point instead.
        if (!S.PointIsValid(end)) {
            std::optional<Vector2> closer = S.GetCloserEdgePoint(end);
            if (!closer) return std::nullopt;
            end = *closer;
        }
        NavPath p = ask(S, start, end);
        if (!p) Debug::LogWarning("can't find Path!!! 未找到单个区域内的路径！！！" + std::to_string(m));
        return p;
    }
    NavPath P;
    R.FindRegionPath(start, end, [&P](const NavPath& p) { P = p; });
    if (!P) {
        Debug::LogWarning("人物 --" + std::to_string(npcId) + "--can't find Path!!! 未找到区域间的连通路径！！！");
        return std::nullopt;
    }
    std::vector<Vector2> L;
    bool stop = false;
    for (size_t i = 0; i + 1 < P->size(); ++i) {
        int32_t leg = 0;
        R.TowPointInOneRegion((*P)[i], (*P)[i + 1], leg);
        auto sit = _singleMapDic.find(leg);
        // With no shared region the leg id is 0. A leg that has no single map is skipped, and the
        // walk goes on with the next one.
        if (sit == _singleMapDic.end()) continue;
        NavigationMap& S = *sit->second;
        Vector2 target = (*P)[i + 1];
        if (!S.PointIsValid(target)) {
            std::optional<Vector2> closer = S.GetCloserEdgePoint(target);
            // Once a waypoint has to be moved, the next leg would start from a place the path does
            // not reach, so this is the last leg. If no edge point is found, the legs collected so
            // far are kept.
            stop = true;
            if (!closer) break;
            target = *closer;
        }
        NavPath p = ask(S, (*P)[i], target);
        if (p) {
            L.insert(L.end(), p->begin(), p->end());
        } else {
            Debug::LogWarning("can't find Path!!! 未找到单个区域内的路径！！！" + std::to_string(leg));
            stop = true;
        }
        if (stop) break;
    }
    for (size_t k = 0; k + 1 < L.size(); ++k) {
        // Legs can repeat the waypoint where they meet: A, B followed by B, C would give B twice,
        // and one copy is removed. The squared limit 1e-10 corresponds to a distance of 0.00001.
        if ((L[k] - L[k + 1]).sqrMagnitude() < 1e-10f) {
            const Vector2 v = L[k];
            auto it = std::find_if(L.begin(), L.end(), [v](Vector2 q) { return q.Equals(v); });
            L.erase(it);
        }
    }
    // An empty list becomes no path, so a caller that receives a path can rely on at least one
    // point.
    if (L.empty()) return std::nullopt;
    return L;
}

// Covers the loaded tables and the two row maps; the dictionaries and the built maps are not
// counted.
int32_t NavigationMapManager::CalNativeSize() const {
    int32_t size = NativeUtility::NativeUnsafeUtility::CalNativeSize(_npcToNavTypeMap) +
                   NativeUtility::NativeUnsafeUtility::CalNativeSize(_navTypeToRegionMap);
    if (_navLinkPointTable) size += _navLinkPointTable->CalNativeSize();
    if (_homeNpcToNavTypeTable) size += _homeNpcToNavTypeTable->CalNativeSize();
    if (_navTypeToRegionTable) size += _navTypeToRegionTable->CalNativeSize();
    return size;
}

void NavigationMapManager::Dispose() {
    ReleaseTables();
    AreaNavIsDefaultExist.clear();
    SceneToMainMapRelation.clear();
    _activeMainMapIds.clear();
    _activeObsMapIds.clear();
    _regionMap.clear();
    _singleMapDic.clear();
    _needRefreshRegionMapIds.clear();
    NavMapReadyed = false;
    _isNeedRefreshMap = false;
    _isNeedUnlockMap = false;
    // The observer captures this manager, so it must be removed before the object goes away.
    // Resetting the handle lets the destructor call Dispose again without a second removal, and
    // lets a later initialisation register anew.
    if (_onTaskJumpHandle != 0) {
        Core::Event::EventManager::Instance()->UnRegisterObserver(_onTaskJumpHandle);
        _onTaskJumpHandle = 0;
    }
    // A pending task-jump rebuild must not run on a disposed manager.
    for (auto& t : _taskJumpTimers) t->cancel();
    _taskJumpTimers.clear();
}

}  // namespace storyworld
