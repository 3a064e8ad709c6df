/*
 * Loads one fragment table per task area of the adjacency order and answers state, style, area
 * state and area ability lookups from it. Loading runs in steps: size the arrays, append paths to
 * the batch list, open the tables from that list, then drop the temporary path map. Opening a
 * table also builds two indexes, one from tag task to fragment position and one from task area to
 * level. Queries use a table position, a level or a record index, and answer -1 or an empty index
 * where nothing is found.
 */
#include "storyworld/task_areas/area_task_fragment_manager.h"

#include "storyworld/task_areas/task_area_adjacency.h"
#include "tables/table_open.h"
#include "tables/task_fn_state_table_generated.h"

namespace storyworld {

namespace {
// FnPropertyType values a fragment answers.
constexpr int32_t kFragmentFnState = 1;
constexpr int32_t kFragmentFnStyle = 2;
constexpr int32_t kFragmentAreaState = 6;
constexpr int32_t kFragmentAreaAbility = 7;
}  // namespace

AreaTaskFragmentReference::AreaTaskFragmentReference(int32_t length) {
    _sort2BlobTableIndex.reserve(static_cast<size_t>(length > 0 ? length : 0));
    _taskWorldArea2SortIndex.reserve(static_cast<size_t>(length > 0 ? length : 0));
}

// The level is the vector's size before the push, so the map entry has to be made first. Call
// order therefore decides the level: the first call gives level 0, the second level 1.
void AreaTaskFragmentReference::AddSort(int32_t taskWorldAreaId, int32_t blobTableIndex) {
    _taskWorldArea2SortIndex.emplace(taskWorldAreaId, static_cast<int32_t>(_sort2BlobTableIndex.size()));
    _sort2BlobTableIndex.push_back(blobTableIndex);
}

int32_t AreaTaskFragmentReference::GetLevel(int32_t taskWorldAreaId) const {
    auto it = _taskWorldArea2SortIndex.find(taskWorldAreaId);
    return it == _taskWorldArea2SortIndex.end() ? -1 : it->second;
}

int32_t AreaTaskFragmentReference::GetLevelToBlobIndex(int32_t level) const {
    if (level < 0 || level >= Levels()) return -1;
    return _sort2BlobTableIndex[static_cast<size_t>(level)];
}

int32_t AreaTaskFragmentReference::CalNativeSize() const {
    // An approximation: each map entry is counted as five 32-bit values, 20 bytes, rather than
    // measured.
    return static_cast<int32_t>(_sort2BlobTableIndex.capacity() * sizeof(int32_t) + _taskWorldArea2SortIndex.size() * sizeof(int32_t) * 5);
}

void AreaTaskFragmentReference::Dispose() {
    _sort2BlobTableIndex.clear();
    _taskWorldArea2SortIndex.clear();
}

// The adjacency is held by reference and read again by later queries, so it must outlive this
// object.
AreaTaskFragmentManager::AreaTaskFragmentManager(const TaskAreaAdjacency& adjacency, config::FlatbufferObjManager* manager)
    : _taskAreaAdjacency(adjacency), _manager(manager) {}

AreaTaskFragmentManager::~AreaTaskFragmentManager() { Dispose(); }

std::future<void> AreaTaskFragmentManager::PrepareTable() {
    if (_taskAreaAdjacency.Initialized()) {
        const auto n = static_cast<size_t>(_taskAreaAdjacency.Length());
        _tmpIndexToNameMap.reserve(n);
        // Both vectors get the same length, so a position accepted by Table() is also a valid
        // index into the level references.
        _areaAllFragments.assign(n, nullptr);
        _areaAllFragmentRefs.assign(n, AreaTaskFragmentReference());
        _areaId2FragmentIndex.reserve(n);
    }
    return CompletedTableTask();
}

void AreaTaskFragmentManager::CollectTablePaths(BatchTableList& list) {
    if (!_taskAreaAdjacency.Initialized()) return;
    const int32_t n = _taskAreaAdjacency.Count();
    for (int32_t p = 0; p < n; ++p) {
        const int32_t id = _taskAreaAdjacency.GetTaskAreaId(p);
        list.push_back(TaskAreaAdjacency::AreaTablePath(TaskAreaAdjacency::AreaTaskFragmentBaseBytes,
                                                        TaskAreaAdjacency::AreaTaskFragmentABaseBytes, id));
        // Stores the absolute index in the batch list, which may already hold other paths: with
        // three present, the first path added here gets index 3. ProcessTable needs the list in
        // this same order.
        _tmpIndexToNameMap.emplace(id, static_cast<int32_t>(list.size()) - 1);
        // The key is the last two decimal digits of the id, so 10201 is found as scene area 1. If
        // two ids share those digits, the earlier position stays.
        _areaId2FragmentIndex.emplace(id % 100, p);
    }
}

void AreaTaskFragmentManager::ProcessTable(BatchTableList& list) {
    if (!_taskAreaAdjacency.Initialized()) return;
    if (_areaAllFragments.size() < static_cast<size_t>(_taskAreaAdjacency.Length())) PrepareTable();
    const int32_t n = _taskAreaAdjacency.Count();
    for (int32_t p = 0; p < n; ++p) {
        auto it = _tmpIndexToNameMap.find(_taskAreaAdjacency.GetTaskAreaId(p));
        if (it == _tmpIndexToNameMap.end() || it->second < 0 || it->second >= static_cast<int32_t>(list.size())) continue;
        InitTaskFragment(p, list[static_cast<size_t>(it->second)]);
    }
    // Set even if some tables failed to open. Their positions keep a null holder, and lookups on
    // them give -1.
    _initialized = true;
}

void AreaTaskFragmentManager::InitTaskFragment(int32_t p, const std::string& name) {
    config::FlatbufferObjManager& manager = _manager ? *_manager : config::FlatbufferObjManager::Instance();
    auto holder = tables::OpenTable<TaskFnState::AreaFragment>(manager, name, true, true);
    if (!holder) return;
    _areaAllFragments[static_cast<size_t>(p)] = holder;
    const auto* areas = holder->table->TaskAreaFragments();
    const int32_t count = areas ? static_cast<int32_t>(areas->size()) : 0;
    // Maps a task area id to its record's index in this table, because records may be stored in
    // another order than the adjacency. A repeated id keeps its first record.
    std::unordered_map<int32_t, int32_t> blobOfTaskArea;
    blobOfTaskArea.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const auto* area = areas->Get(static_cast<flatbuffers::uoffset_t>(i));
        if (!area) continue;
        blobOfTaskArea.emplace(area->TaskWorldAreaId(), i);
        const auto* fragments = area->TaskFragments();
        const int32_t fc = fragments ? static_cast<int32_t>(fragments->size()) : 0;
        for (int32_t j = 0; j < fc; ++j) {
            const auto* fragment = fragments->Get(static_cast<flatbuffers::uoffset_t>(j));
            if (!fragment) continue;
            auto [entry, fresh] = _taskId2FragmentMap.try_emplace(fragment->FragmentTagTaskId());
            for (FragmentIndex& slot : entry->second.AreaFragments) {
                if (slot.x >= 0) continue;
                // The triple is table position, task area record and fragment within that record.
                // Slots fill in load order, so lower table positions come first.
                slot = FragmentIndex{p, i, j};
                break;  // a fifth scene area finds no empty slot and is ignored
            }
            (void)fresh;
        }
    }
    // Levels follow the adjacency order and skip task areas without a record, which keeps them
    // dense. With order A, B, C and records C at 0 and A at 1, A becomes level 0 (record 1), C
    // level 1 (record 0), and B has no level.
    AreaTaskFragmentReference ref(_taskAreaAdjacency.Count());
    const int32_t n = _taskAreaAdjacency.Count();
    for (int32_t s = 0; s < n; ++s) {
        const int32_t id = _taskAreaAdjacency.GetTaskAreaId(s);
        if (auto it = blobOfTaskArea.find(id); it != blobOfTaskArea.end()) ref.AddSort(id, it->second);
    }
    _areaAllFragmentRefs[static_cast<size_t>(p)] = std::move(ref);
}

bool AreaTaskFragmentManager::TableReadyAndClearTmp() {
    if (!_taskAreaAdjacency.Initialized()) return false;
    // The paths' indexes are gone after this, so another ProcessTable needs CollectTablePaths to
    // run again first.
    _tmpIndexToNameMap.clear();
    return _initialized;
}

// The common gate for queries: null covers both a position out of range and a table that did not
// open.
const TaskFnState::AreaFragment* AreaTaskFragmentManager::Table(int32_t p) const {
    if (p < 0 || p >= static_cast<int32_t>(_areaAllFragments.size())) return nullptr;
    const auto& h = _areaAllFragments[static_cast<size_t>(p)];
    return h ? h->table : nullptr;
}

int32_t AreaTaskFragmentManager::GetFragmentTableIndex(int32_t sceneArea) const {
    auto it = _areaId2FragmentIndex.find(sceneArea);
    return it == _areaId2FragmentIndex.end() ? -1 : it->second;
}

int32_t AreaTaskFragmentManager::GetLevel(int32_t tableIndex, int32_t taskAreaId) const {
    if (!Table(tableIndex)) return -1;
    return _areaAllFragmentRefs[static_cast<size_t>(tableIndex)].GetLevel(taskAreaId);
}

// Reports in stored order and does not filter repeats, so a task tagged on two fragments of the
// level is reported twice.
void AreaTaskFragmentManager::ReportFragmentTagTaskIds(int32_t tableIndex, int32_t level, const std::function<void(int32_t)>& report) const {
    const auto* table = Table(tableIndex);
    if (!table || !report) return;
    const int32_t blob = _areaAllFragmentRefs[static_cast<size_t>(tableIndex)].GetLevelToBlobIndex(level);
    const auto* areas = table->TaskAreaFragments();
    if (blob < 0 || !areas || blob >= static_cast<int32_t>(areas->size())) return;
    const auto* area = areas->Get(static_cast<flatbuffers::uoffset_t>(blob));
    if (!area || !area->TaskFragments()) return;
    for (const auto* fragment : *area->TaskFragments())
        if (fragment) report(fragment->FragmentTagTaskId());
}

int32_t AreaTaskFragmentManager::GetHighestLevel(int32_t tableIndex, int32_t sortIndex) const {
    if (sortIndex < 0 || !Table(tableIndex)) return -1;
    const AreaTaskFragmentReference& ref = _areaAllFragmentRefs[static_cast<size_t>(tableIndex)];
    // A sort index past the end is clamped to the last task area. If A has level 0, B none and C
    // level 1, sort index 1 starts at B and falls back to A's level 0, while index 2 gives 1.
    for (int32_t s = std::min(sortIndex, _taskAreaAdjacency.Count() - 1); s >= 0; --s) {
        const int32_t level = ref.GetLevel(_taskAreaAdjacency.GetTaskAreaId(s));
        if (level >= 0) return level;
    }
    return -1;
}

int32_t AreaTaskFragmentManager::GetMaxLevel(int32_t tableIndex, int32_t taskWorldAreaId4Finish) const {
    return GetHighestLevel(tableIndex, _taskAreaAdjacency.GetSortIndex(taskWorldAreaId4Finish));
}

FragmentIndex AreaTaskFragmentManager::GetFragmentIndex(int32_t taskId, int32_t sceneArea) const {
    auto it = _taskId2FragmentMap.find(taskId);
    if (it == _taskId2FragmentMap.end()) return {};
    for (const FragmentIndex& f : it->second.AreaFragments)
        if (f.x == sceneArea - 1) return f;
    // The fallback can belong to a different area, so a caller that needs its own must compare x.
    // With slots at x 0 and 4, scene area 5 gets the second and scene area 3 gets the first.
    for (const FragmentIndex& f : it->second.AreaFragments)
        if (f.x >= 0) return f;
    return {};
}

// blobIndex is a record index, not a level; convert with GetLevelToBlobIndex first. fnIndex
// matters only for state and style, as the area values belong to the whole fragment.
int64_t AreaTaskFragmentManager::GetValue(int32_t tableIndex, int32_t blobIndex, int32_t taskFragment, int32_t fnIndex, int32_t type) const {
    if (tableIndex < 0 || blobIndex < 0) return -1;
    const auto* table = Table(tableIndex);
    const auto* areas = table ? table->TaskAreaFragments() : nullptr;
    if (!areas || blobIndex >= static_cast<int32_t>(areas->size())) return -1;
    const auto* area = areas->Get(static_cast<flatbuffers::uoffset_t>(blobIndex));
    const auto* fragments = area ? area->TaskFragments() : nullptr;
    if (!fragments || fragments->size() == 0) return -1;
    const int32_t fc = static_cast<int32_t>(fragments->size());
    const int32_t j = taskFragment < 0 ? fc - 1 : taskFragment;
    if (j >= fc) return -1;
    const auto* fragment = fragments->Get(static_cast<flatbuffers::uoffset_t>(j));
    if (!fragment) return -1;
    switch (type) {
        case kFragmentAreaAbility: return fragment->AreaAbility();
        case kFragmentAreaState: return fragment->AreaState();
        case kFragmentFnStyle:
        case kFragmentFnState: {
            const auto* states = fragment->FnStates();
            if (!states || fnIndex < 0 || fnIndex >= static_cast<int32_t>(states->size())) return -1;
            const auto* s = states->Get(static_cast<flatbuffers::uoffset_t>(fnIndex));
            if (!s) return -1;
            const int64_t v = type == kFragmentFnStyle ? s->Style() : s->State();
            return v == -1 ? -1 : v;
        }
        default: return -1;
    }
}

int64_t AreaTaskFragmentManager::GetFinishedValue(int32_t tableIndex, int32_t level, int32_t fnIndex, int32_t type) const {
    if (!Table(tableIndex)) return -1;
    const AreaTaskFragmentReference& ref = _areaAllFragmentRefs[static_cast<size_t>(tableIndex)];
    // Starts at the table's top level at most and steps down while the answer is negative. With
    // two levels, asking for level 3 tries 1, then 0. A value of 0 counts as found and ends the
    // search.
    for (int32_t l = std::min(level, ref.Levels() - 1); l >= 0; --l) {
        const int64_t v = GetValue(tableIndex, ref.GetLevelToBlobIndex(l), -1, fnIndex, type);
        if (v >= 0) return v;
    }
    return -1;
}

int32_t AreaTaskFragmentManager::CalNativeSize() const {
    int32_t size = static_cast<int32_t>(_areaId2FragmentIndex.size() * sizeof(int32_t) * 5 +
                                        _taskId2FragmentMap.size() * (sizeof(Task4Fragments) + sizeof(int32_t) * 4));
    for (const auto& ref : _areaAllFragmentRefs) size += ref.CalNativeSize();
    for (const auto& h : _areaAllFragments)
        if (h) size += h->CalNativeSize();
    return size;
}

// Closes the tables before dropping their holders, and also runs from the destructor. Everything
// is left empty, so a second call does no harm and loading can start over with PrepareTable.
void AreaTaskFragmentManager::Dispose() {
    for (auto& h : _areaAllFragments) tables::CloseTable(h);
    _areaAllFragments.clear();
    for (auto& ref : _areaAllFragmentRefs) ref.Dispose();
    _areaAllFragmentRefs.clear();
    _areaId2FragmentIndex.clear();
    _taskId2FragmentMap.clear();
    _tmpIndexToNameMap.clear();
    _initialized = false;
}

}  // namespace storyworld
