/*
 * Builds the unlock order of a world's task areas by following each configuration row's link to
 * the next area, starting at the row of area 0. PrepareTable opens the table and hands it to
 * Initialize, which copies what it needs into an order array and two maps, one from area id to
 * position and one from area id to head and end task. The getters read those copies, and give -1
 * for an unknown area or position. With a room id set, the order is that single room instead.
 */
#include "storyworld/task_areas/task_area_adjacency.h"

#include <cstdio>

#include "tables/table_open.h"
#include "tables/task_data_table_generated.h"

namespace storyworld {

TaskAreaAdjacency::TaskAreaAdjacency(int32_t worldId, int32_t roomId, config::FlatbufferObjManager* manager)
    : _worldId(worldId), _roomId(roomId), _manager(manager) {}

TaskAreaAdjacency::~TaskAreaAdjacency() = default;

std::string TaskAreaAdjacency::TablePath(int32_t worldId) {
    return std::string(TaskAreaAdjacencyBaseBytes) + std::to_string(worldId) + ".bin";
}

// Takes the world from the hundreds of the id and the area from its last two digits: 10203 with
// prefix "TFNS_W" and "A" gives "TFNS_W02A03.bin".
std::string TaskAreaAdjacency::AreaTablePath(std::string_view prefix, std::string_view a, int32_t taskWorldAreaId) {
    char digits[8];
    std::string name(prefix);
    std::snprintf(digits, sizeof digits, "%02d", (taskWorldAreaId / 100) % 100);
    name += digits;
    name += a;
    std::snprintf(digits, sizeof digits, "%02d", taskWorldAreaId % 100);
    name += digits;
    name += ".bin";
    return name;
}

// The future is complete on return whether or not the table opened, so callers have to check
// Initialized().
std::future<void> TaskAreaAdjacency::PrepareTable() {
    std::promise<void> done;
    if (!_initialized) {
        config::FlatbufferObjManager& manager = _manager ? *_manager : config::FlatbufferObjManager::Instance();
        auto table = tables::KeptTable<StoryTask::TaskConfigInWorldTable>::Open(manager, TablePath(_worldId));
        if (table) Initialize(*table->table);
    }
    done.set_value();
    return done.get_future();
}

void TaskAreaAdjacency::Initialize(const StoryTask::TaskConfigInWorldTable& table) {
    Dispose();
    const auto* rows = table.Data();
    const int32_t count = rows ? static_cast<int32_t>(rows->size()) : 0;
    std::unordered_map<int32_t, int32_t> rowOfArea;
    rowOfArea.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const auto* row = rows->Get(static_cast<flatbuffers::uoffset_t>(i));
        if (!row) continue;
        // emplace keeps the first row when an area id appears twice, in both maps.
        rowOfArea.emplace(row->TaskAreaId(), i);
        _areaIdToConfigMap.emplace(row->TaskAreaId(), TaskAreaConfigRow{row->TaskHeadId(), row->TaskEndId()});
    }
    if (_roomId != 0) {
        _areaAdjacency.assign(2, 0);
        // World 2 with room 5 gives 10205. The second entry stays 0 as the terminator, so Length
        // is 2 and Count is 1.
        _areaAdjacency[0] = 10000 + _worldId * 100 + _roomId;
        _areaIdToSortIndexMap.emplace(_areaAdjacency[0], 0);
    } else {
        _areaAdjacency.assign(static_cast<size_t>(count), 0);
        auto start = rowOfArea.find(0);
        int32_t at = start == rowOfArea.end() ? -1 : start->second;
        int32_t n = 0;
        while (at >= 0 && n < count) {
            const auto* row = rows->Get(static_cast<flatbuffers::uoffset_t>(at));
            const int32_t post = row ? row->PostTaskAreaId() : 0;
            // The order ends at a zero link, at an area of another world, or at an area already
            // listed, which stops a circular chain. In world 2, the links 0 to 10201, 10201 to
            // 10202 and 10202 to 0 over three rows give {10201, 10202, 0}.
            if (post == 0 || (post / 100) % 100 != _worldId || _areaIdToSortIndexMap.count(post)) break;
            _areaAdjacency[static_cast<size_t>(n)] = post;
            _areaIdToSortIndexMap.emplace(post, n);
            ++n;
            auto next = rowOfArea.find(post);
            // The area just listed stays in the order, but the walk ends there if it has no row of
            // its own or its row is the table's first.
            if (next == rowOfArea.end() || next->second == 0) break;
            at = next->second;
        }
    }
    _initialized = true;
}

int32_t TaskAreaAdjacency::GetTaskAreaSortIndex(int32_t taskWorldAreaId) const {
    auto it = _areaIdToSortIndexMap.find(taskWorldAreaId);
    return it == _areaIdToSortIndexMap.end() ? -1 : it->second;
}

int32_t TaskAreaAdjacency::GetTaskHeadId(int32_t taskWorldAreaId) const {
    auto it = _areaIdToConfigMap.find(taskWorldAreaId);
    return it == _areaIdToConfigMap.end() ? -1 : it->second.TaskHeadId;
}

int32_t TaskAreaAdjacency::GetTaskEndId(int32_t taskWorldAreaId) const {
    auto it = _areaIdToConfigMap.find(taskWorldAreaId);
    return it == _areaIdToConfigMap.end() ? -1 : it->second.TaskEndId;
}

int32_t TaskAreaAdjacency::GetTaskAreaId(int32_t sortIndex) const {
    if (sortIndex < 0 || sortIndex >= Count()) return -1;
    return _areaAdjacency[static_cast<size_t>(sortIndex)];
}

// Counts up to the first zero, so it can be less than Length: 2 against 3 for {10201, 10202, 0}.
// It scans on each call, so loops do better to read it once.
int32_t TaskAreaAdjacency::Count() const {
    int32_t n = 0;
    while (n < Length() && _areaAdjacency[static_cast<size_t>(n)] != 0) ++n;
    return n;
}

int32_t TaskAreaAdjacency::CalNativeSize() const {
    return static_cast<int32_t>(_areaAdjacency.size() * sizeof(int32_t) + _areaIdToSortIndexMap.size() * sizeof(int32_t) * 5 +
                                _areaIdToConfigMap.size() * sizeof(int32_t) * 6);
}

// Also the first step of Initialize, so a second table replaces the order instead of adding to it.
// Afterwards PrepareTable loads again.
void TaskAreaAdjacency::Dispose() {
    _areaAdjacency.clear();
    _areaIdToSortIndexMap.clear();
    _areaIdToConfigMap.clear();
    _initialized = false;
}

}  // namespace storyworld
