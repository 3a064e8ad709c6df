/*
 * Loads the area tables of one world through a shared batch list and then answers lookups by area
 * number. PrepareTable reads the area configuration, CollectTablePaths appends file names to the
 * list, ProcessTable builds the tables from them, and TableReadyAndClearTmp drops the temporary
 * data; they must run in that order. Collecting and processing share only a slot map: both compute
 * the same key for a row and file kind, and the map gives that name's list position. Music choice
 * reads the finished tables.
 */
#include "storyworld/scene/isometric_scene_table.h"

#include <random>

#include "runtime/logging/debug.h"
#include "services/audio/audio_manager.h"
#include "storyworld/navigation/navigation_map_manager.h"

namespace storyworld {

IsometricSceneTable::IsometricSceneTable(int32_t worldId, int32_t roomId, bool isBranchRoom, NavigationMapManager* navManager,
                                         config::FlatbufferObjManager& manager, std::optional<std::string> areaCfgLocation)
    : _worldId(worldId),
      _roomId(roomId),
      _isBranchRoom(isBranchRoom),
      _navigationManager(navManager),
      _manager(manager),
      _tmpAreaCfgLocation(std::move(areaCfgLocation)) {
    // The engine lives inside the mutable lambda, so successive draws continue one sequence. The
    // bound must be at least 1, or the distribution's range is invalid; RangeBGM checks for that
    // before drawing.
    RandomRange = [engine = std::mt19937(std::random_device{}())](int32_t bound) mutable {
        return std::uniform_int_distribution<int32_t>(0, bound - 1)(engine);
    };
}

IsometricSceneTable::~IsometricSceneTable() { Dispose(); }

std::future<void> IsometricSceneTable::PrepareTable() {
    // Without a location no configuration is held, so the later steps return early and the table
    // never becomes initialized.
    if (!_tmpAreaCfgLocation) return CompletedTableTask();
    tables::AreaConfigIndex index(_manager);
    std::optional<int32_t> room;
    if (_isBranchRoom) room = _roomId;
    if (!index.Load(*_tmpAreaCfgLocation, _worldId, room)) {
        Debug::LogError("IsometricSceneTable: world " + std::to_string(_worldId) + ": cannot load " + *_tmpAreaCfgLocation + ".bin");
        return CompletedTableTask();
    }
    _tmpAreaCfgTable = std::move(index);
    // Seven slots for the world default, then seven for each row: six rows give 6 * 7 + 7 = 49,
    // all starting as -1.
    _tmpIndexToNameMap.assign(static_cast<size_t>(_tmpAreaCfgTable->RowCount()) * collectPathTypeCount + collectPathTypeCount, -1);
    return _navigationManager ? _navigationManager->PrepareLinkPointTable() : CompletedTableTask();
}

void IsometricSceneTable::CollectTablePaths(BatchTableList& list) {
    if (!_tmpAreaCfgTable) return;
    auto add = [&](int32_t key, const std::optional<std::string>& name) {
        if (!name || name->empty()) return;
        // The position is taken before the push, so it is the index the name is about to get, even
        // when the list already holds other entries.
        _tmpIndexToNameMap[static_cast<size_t>(key)] = static_cast<int32_t>(list.size());
        list.push_back(*name);
    };
    if (auto set = tables::RuntimeFidTable::WorldSetName(_worldId)) {
        add(0, *set + ".bin");
        add(1, *tables::RuntimeFidTable::WorldPairName(_worldId) + ".bin");
    } else {
        // The default tables' names hold the world in two digits.
        Debug::LogError("IsometricSceneTable: world " + std::to_string(_worldId) +
                        " is outside 0..99, so it has no default area tables");
    }
    const auto& areas = _tmpAreaCfgTable->Areas();
    for (size_t i = 0; i < areas.size(); ++i) {
        const tables::AreaTables& a = areas[i];
        // Such a row gets no names, yet ProcessTable still creates its area table, which stays
        // uninitialized.
        if (a.furnitureTables.size() < 2) continue;
        // Keys follow the row's position, not its area number: row 2 starts at 2 * 7 + 7 = 21 and
        // uses 21 to 27. ProcessTable must use the same formula and offsets.
        const int32_t k = static_cast<int32_t>(i) * collectPathTypeCount + collectPathTypeCount;
        add(k, a.furnitureTables[0]);
        add(k + 1, a.furnitureTables[1]);
        add(k + 2, a.cover);
        add(k + 3, a.fidToCover);
        add(k + 4, a.navigation);
        add(k + 5, a.furnitureIcon);
        add(k + 6, a.furnitureRG);
    }
}

// The result points into the list, so it holds only while the list is unchanged. Null covers a key
// out of range, a slot never filled and a position past the list's end.
const std::string* IsometricSceneTable::Name(const BatchTableList& list, int32_t key) const {
    if (key < 0 || static_cast<size_t>(key) >= _tmpIndexToNameMap.size()) return nullptr;
    const int32_t at = _tmpIndexToNameMap[static_cast<size_t>(key)];
    return at >= 0 && static_cast<size_t>(at) < list.size() ? &list[static_cast<size_t>(at)] : nullptr;
}

void IsometricSceneTable::ProcessTable(BatchTableList& list) {
    if (!_tmpAreaCfgTable) return;
    const auto& areas = _tmpAreaCfgTable->Areas();
    if (_navigationManager) {
        // try_emplace leaves an entry the navigation manager already has untouched.
        for (const tables::AreaTables& a : areas) _navigationManager->SceneToMainMapRelation.try_emplace(a.AreaID, a.MainMapIDs);
        for (const tables::AreaTables& a : areas)
            if (!_navigationManager->AreaNavIsDefaultExist.try_emplace(a.AreaID, a.IsNavDefaultExist).second)
                Debug::LogWarning(tables::AreaConfigIndex::kRepeatWarning);
    }
    // Area numbers index these arrays directly, and the extra element is area 0.
    const size_t length = static_cast<size_t>(_tmpAreaCfgTable->RowCount()) + 1;
    _areaTables.clear();
    _areaTables.resize(length);
    _renderGridNames.assign(length, std::string());
    _renderGridTable = std::make_unique<IsometricRenderGridTable>(length);
    auto str = [](const std::string* s) { return s ? *s : std::string(); };

    if (tables::RuntimeFidTable::WorldSetName(_worldId)) {
        IsometricAreaTable& t = _areaTables[0].emplace(0);
        t.SetBGM({100001, 300050, 300051});
        t.SetBGMWeight({1, 1, 1});
        const std::string* set = Name(list, 0);
        const std::string* pair = Name(list, 1);
        if (set && pair) t.Load(_manager, *set, *pair);
    }
    for (size_t i = 0; i < areas.size(); ++i) {
        const tables::AreaTables& a = areas[i];
        // The last two digits are the area number: 10203 gives 3.
        const int32_t area = a.AreaID % 100;
        // The reader keeps only rows whose area number lies within the array.
        if (area <= 0 || static_cast<size_t>(area) >= length) continue;
        // A room of 1 or more limits loading to that area even outside a branch room; 0 admits
        // every row.
        if (_roomId >= 1 && _roomId != area) continue;
        IsometricAreaTable& t = _areaTables[static_cast<size_t>(area)].emplace(area);
        t.ClickPrefab = a.click.value_or(std::string());
        t.SetBGM(a.BGM);
        if (!a.BGMWeight.empty()) t.SetBGMWeight(a.BGMWeight);
        const int32_t k = static_cast<int32_t>(i) * collectPathTypeCount + collectPathTypeCount;
        _renderGridNames[static_cast<size_t>(area)] = str(Name(list, k + 6));
        if (!_renderGridNames[static_cast<size_t>(area)].empty())
            _renderGridTable->LoadTable(_manager, area, _renderGridNames[static_cast<size_t>(area)]);
        const std::string* set = Name(list, k);
        const std::string* pair = Name(list, k + 1);
        // Missing names are passed as empty strings, so a failed area still has a table with
        // Initialized false, while an area without a row has none.
        t.Load(_manager, str(set), str(pair),
               AreaTableNames{str(Name(list, k + 2)), str(Name(list, k + 3)), str(Name(list, k + 4)), str(Name(list, k + 5))});
    }
    // Set even if single areas failed to load; their own Initialized flag tells that.
    _initialized = true;
}

bool IsometricSceneTable::TableReadyAndClearTmp() {
    _tmpIndexToNameMap = {};
    _tmpAreaCfgTable.reset();
    // With the location gone, another PrepareTable on this object loads nothing.
    _tmpAreaCfgLocation.reset();
    return _initialized;
}

// Afterwards Length() is 0 and Item returns null, so area pointers handed out earlier must no
// longer be used. The destructor runs this again after an explicit call.
void IsometricSceneTable::Dispose() {
    for (auto& t : _areaTables)
        if (t) t->Dispose();
    _areaTables.clear();
    _renderGridNames.clear();
    if (_renderGridTable) _renderGridTable->Dispose();
    _initialized = false;
}

int32_t IsometricSceneTable::CalNativeSize() const {
    // The slot map counts only until TableReadyAndClearTmp empties it.
    int32_t size = static_cast<int32_t>(_tmpIndexToNameMap.size() * sizeof(int32_t));
    for (const auto& t : _areaTables)
        if (t) size += t->CalNativeSize();
    if (_navigationManager) size += _navigationManager->CalNativeSize();
    return size;
}

const IsometricAreaTable* IsometricSceneTable::Item(int32_t areaId) const {
    if (areaId < 0 || static_cast<size_t>(areaId) >= _areaTables.size() || !_areaTables[static_cast<size_t>(areaId)]) return nullptr;
    return &*_areaTables[static_cast<size_t>(areaId)];
}

IsometricAreaTable* IsometricSceneTable::Item(int32_t areaId) {
    return const_cast<IsometricAreaTable*>(static_cast<const IsometricSceneTable*>(this)->Item(areaId));
}

const std::string& IsometricSceneTable::RenderGridName(int32_t areaId) const {
    // Static, so the returned reference stays valid for an area out of range.
    static const std::string none;
    if (areaId < 0 || static_cast<size_t>(areaId) >= _renderGridNames.size()) return none;
    return _renderGridNames[static_cast<size_t>(areaId)];
}

// With weights 1, 1, 1 a draw of 2 drops to 1, then 0, and picks index 2. An entry of weight 0 is
// passed over for any draw from 0 up.
int32_t IsometricSceneTable::PickBGMIndex(const IsometricAreaTable& table, int32_t draw) {
    int32_t r = draw;
    const size_t n = std::min(table.BGM.size(), table.BGMWeight.size());
    for (size_t i = 0; i < n; ++i) {
        if (r < table.BGMWeight[i]) return static_cast<int32_t>(i);
        r -= table.BGMWeight[i];
    }
    return -1;
}

int32_t IsometricSceneTable::RangeBGM(int32_t roomId) {
    if (roomId < 0 || roomId >= Length()) {
        // Room numbers come from downloaded tables.
        Debug::LogError("IsometricSceneTable: RangeBGM: area " + std::to_string(roomId) + " is outside the world's " +
                        std::to_string(Length()) + " areas; no music change");
        return 0;
    }
    const IsometricAreaTable* t = Item(roomId);
    if (!t || t->BGM.empty()) return 0;
    int32_t index;
    // No positive total means an even draw among the ids, which the check above guarantees are not
    // empty.
    if (t->BGMWeightTotal < 1)
        index = RandomRange(static_cast<int32_t>(t->BGM.size()));
    else
        index = PickBGMIndex(*t, RandomRange(t->BGMWeightTotal));
    // An index of -1 from exhausted weights becomes 0, meaning no music.
    return index >= 0 && static_cast<size_t>(index) < t->BGM.size() ? t->BGM[static_cast<size_t>(index)] : 0;
}

void IsometricSceneTable::PlayBGM(bool isBranchRoom, int32_t roomId) {
    const int32_t id = PlayBGMId(isBranchRoom, roomId);
    // An id of 0 makes no call, so whatever is playing is left alone.
    if (id > 0) AudioManager::Instance().playBGMusic(id);
}

}  // namespace storyworld
