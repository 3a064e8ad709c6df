/*
 * Keeps one row per area index in an ordered map and answers lookups with null or an empty span
 * when a row or its data is absent. LoadArea and SetFidObstacles fill a row independently, in
 * either order, and Dispose closes the tables before dropping the rows.
 */
#include "storyworld/navigation/navigation_area_tables.h"

#include "tables/table_open.h"

namespace storyworld {

// The row is created before the file is opened, so after an empty name or a failed load
// HasAreaTable is true while NavigationData is null. Obstacle lists already set for the area
// survive a reload.
bool NavigationAreaTables::LoadArea(int32_t areaIndex, const std::string& navigation) {
    Area& area = _areas[areaIndex];
    if (area.navigation) area.navigation->Dispose();
    area.navigation.reset();
    if (navigation.empty()) return true;
    area.navigation = tables::OpenTable<HomeDataBlob::HomeNavigationDataBlob>(_tables, navigation + ".bin", true, true);
    if (!area.navigation) {
        engine::LogConsole::Write(engine::LogType::Warning, "navigation data " + navigation + ".bin of area " +
                                                                std::to_string(areaIndex) + " is missing or damaged");
        return false;
    }
    return true;
}

void NavigationAreaTables::SetFidObstacles(int32_t areaIndex, int64_t fid, std::vector<int64_t> obstacleMapIds) {
    _areas[areaIndex].fidToObstacles[fid] = std::move(obstacleMapIds);
}

void NavigationAreaTables::Dispose() {
    for (auto& [index, area] : _areas) tables::CloseTable(area.navigation);
    _areas.clear();
}

// One past the highest index, not the number of rows: areas 2 and 5 give 6, so callers looping to
// Length must test HasAreaTable.
int32_t NavigationAreaTables::Length() const { return _areas.empty() ? 0 : _areas.rbegin()->first + 1; }

bool NavigationAreaTables::HasAreaTable(int32_t areaIndex) const { return _areas.count(areaIndex) != 0; }

const HomeDataBlob::HomeNavigationDataBlob* NavigationAreaTables::NavigationData(int32_t areaIndex) const {
    auto it = _areas.find(areaIndex);
    return (it == _areas.end() || !it->second.navigation) ? nullptr : it->second.navigation->table;
}

std::span<const int64_t> NavigationAreaTables::FidToNavObs(int32_t areaIndex, int64_t fid) const {
    auto it = _areas.find(areaIndex);
    if (it == _areas.end()) return {};
    auto f = it->second.fidToObstacles.find(fid);
    if (f == it->second.fidToObstacles.end()) return {};
    return f->second;
}

}  // namespace storyworld
