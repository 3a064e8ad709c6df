/*
 * Loads the character tables in steps and answers lookups on them through native indexes.
 * PrepareTable opens the character and avatar tables itself; CollectTablePaths then adds the paths
 * of the tables still wanted to a batch list and notes each one's position under a key.
 * ProcessTable uses those positions to open the loaded tables and index them, and
 * TableReadyAndClearTmp drops the positions. The steps must run in this order with the same list.
 * Where ids repeat in an index, the first row wins.
 */
#include "storyworld/world/table_batch_npc_data.h"

#include <string_view>

#include "content/modules/ab_dlc_manager.h"
#include "data/storage/archive.h"
#include "runtime/core/singleton.h"
#include "engine/log_console.h"

namespace storyworld {

namespace {

// The outfit the player's character data holds for a character (0: none, or no data yet).
int32_t StoredAvatarId(int32_t npcId) {
    // Asks whether the manager exists before fetching it, so a lookup made before there is player
    // data simply finds no outfit.
    if (!Global::Singleton::IsCreateInstance<storage::CharacterDataManager>()) return 0;
    return Global::Singleton::GetInstance<storage::CharacterDataManager>()->GetAvatarId(npcId);
}

void LogNpcTableError(const std::string& text) { engine::LogConsole::Write(engine::LogType::Error, "TableBatchNpcData: " + text); }

// Flatbuffers gives a null pointer for a string field that was not written; it reads as empty
// here.
std::string NpcText(const flatbuffers::String* s) { return s ? s->str() : std::string(); }

// Counts 0 for a table that is not loaded as well as for one without a row vector, so callers can
// use it as a bound without a check of their own.
template <class T>
int32_t NpcTableRows(const tables::KeptTable<T>& t) {
    if (!t || !t->table->Data()) return 0;
    return static_cast<int32_t>(t->table->Data()->size());
}

template <class T>
int32_t NpcTableBytes(const tables::KeptTable<T>& t) {
    return t ? t->CalNativeSize() : 0;
}

// Strips spaces only, no tabs or line ends. The result is a view into the caller's text and must
// not outlive it.
std::string_view TrimModuleName(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

// dlc may be null: module ids are then stored as -1 and no module counts as downloaded.
TableBatchNpcData::TableBatchNpcData(config::FlatbufferObjManager& manager, AssetBundleMgr::AbDlcManager* dlc)
    : _manager(manager), _dlc(dlc) {}

// Dispose leaves the batch positions and the animation groups alone, so they are released here.
TableBatchNpcData::~TableBatchNpcData() {
    Dispose();
    _tmpIndexToNameMap.Dispose();
    _npcMaData.clear();
}

std::string TableBatchNpcData::TaskNpcPath(int32_t worldId) {
    return std::string(NpcTaskDataPrefix) + std::to_string(worldId) + Suffix;
}

// Refuses separators and two dots in a row, so the name cannot lead to another folder: "a.b"
// passes, "a/b" and "a..b" do not.
bool TableBatchNpcData::IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Dropping the old world's task table and its ranges makes the next CollectTablePaths ask for the
// new world's table, since only a table that is not held is requested.
void TableBatchNpcData::SetTaskNpcWorldId(int32_t worldId, bool isBranchRoom) {
    if (worldId == _curWorldId) return;
    _taskNpcData.reset();
    _npcTaskId2StateRangeMap.Dispose();
    _curWorldId = worldId;
    _isBranchRoom = isBranchRoom;
}

int32_t TableBatchNpcData::NpcCount() const { return NpcTableRows(_npcData); }

const TableBatchNpcData::NpcRow* TableBatchNpcData::NpcRowOf(int32_t npcId) const {
    // The row of id n is row n - 1; an id outside the table has none.
    if (npcId < 1 || npcId > NpcCount()) return nullptr;
    return _npcData->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(npcId - 1));
}

// The lookups take row id - 1 and names as unique; a table that breaks this is
// reported row against row (the first row keeps its id and name).
void TableBatchNpcData::CheckNpcRows() const {
    // Reports only: nothing is corrected or removed, and loading goes on with the table as it is.
    const int32_t n = NpcCount();
    std::unordered_map<std::string, int32_t> names;
    for (int32_t i = 0; i < n; ++i) {
        const NpcRow* row = _npcData->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(i));
        const std::string where = std::string(NpcConfigLocation) + " row " + std::to_string(i);
        if (!row) continue;
        // NpcRowOf reads row id - 1 without comparing ids, so row 4 must hold id 5 or lookups
        // return another character.
        if (row->NpcID() != i + 1)
            LogNpcTableError(where + ": character id " + std::to_string(row->NpcID()) + " where row " +
                             std::to_string(i) + " holds id " + std::to_string(i + 1));
        // The state index uses stateId * 1000 + npcId as its key, so an id of 1000 or more would
        // run into the part that belongs to the state.
        if (row->NpcID() > kMaxNpcId)
            LogNpcTableError(where + ": character id " + std::to_string(row->NpcID()) + " is 1000 or more");
        const std::string name = NpcText(row->NpcName());
        if (name.empty()) {
            LogNpcTableError(where + ": character without a name");
            // Nameless rows stay out of the map, otherwise the second one would also be reported
            // as a repeat.
            continue;
        }
        auto [it, added] = names.try_emplace(name, i);
        if (!added)
            LogNpcTableError(where + ": name \"" + name + "\" repeats row " + std::to_string(it->second) + ", row " +
                             std::to_string(it->second) + " keeps it");
    }
}

// Stores the module ids of all characters in one flat list and gives each character a range in it.
// Modules "a, b" for character 1 and "c" for character 2 give three ids and the ranges (0, 2) and
// (2, 1).
void TableBatchNpcData::BuildDlcRanges() {
    const int32_t n = NpcCount();
    _npcNeedDlcIds.Dispose();
    _npcDlcRangeMap.Dispose();
    _npcNeedDlcIds = NativeUtility::NativeList<int32_t>(64, engine::Allocator::Persistent);
    _npcDlcRangeMap = NativeUtility::NativeHashMap<int32_t, RowRange>(n, engine::Allocator::Persistent);
    for (int32_t i = 0; i < n; ++i) {
        const NpcRow* row = _npcData->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(i));
        // A character without modules gets no range, which IsNpcDlcReady takes as ready.
        if (!row || !row->Module() || row->Module()->size() == 0) continue;
        std::vector<std::string_view> parts;
        std::string_view rest = row->Module()->string_view();
        for (;;) {
            size_t comma = rest.find(',');
            // Without a comma substr takes the whole rest, so the last part goes through the same
            // steps. "a,,b " yields a and b.
            std::string_view part = TrimModuleName(rest.substr(0, comma));
            if (!part.empty()) parts.push_back(part);
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        // The range starts at the list's present length, so it must be recorded before the ids are
        // appended. When the character already has a range, its ids are skipped too and the list
        // holds nothing without an owner.
        if (!_npcDlcRangeMap.TryAdd(row->NpcID(), RowRange{_npcNeedDlcIds.Length(), static_cast<int32_t>(parts.size())}))
            continue;
        // Appends exactly one entry per part, even for an id of -1; the count stored in the range
        // depends on it.
        for (std::string_view part : parts)
            _npcNeedDlcIds.Add(_dlc ? _dlc->GetModuleId(std::string(part)) : -1);
    }
}

// Waits for both loads with get(), so the tables are in place when it returns. It can be called
// again: tables already held are not loaded a second time.
std::future<void> TableBatchNpcData::PrepareTable() {
    if (!_npcData) {
        _npcData = tables::KeptTable<NPCData::NpcConfigTable>(
            _manager.LoadNativeBinaryTableAsync<NPCData::NpcConfigTable>(NpcConfigLocation).get());
        // An unusable table is dropped and then counts as missing, so later code needs to test the
        // pointer only.
        if (_npcData && !_npcData->isVaild()) _npcData.reset();
        if (_npcData) {
            CheckNpcRows();
            BuildDlcRanges();
        } else {
            LogNpcTableError(std::string(NpcConfigLocation) + " is missing");
        }
    }
    // Positions belong to one batch list; those of an earlier batch would point at the wrong
    // paths.
    _tmpIndexToNameMap.Dispose();
    _tmpIndexToNameMap = NativeUtility::NativeHashMap<int32_t, int32_t>(10, engine::Allocator::Persistent);
    // One slot per character row, slot i for row i. The slots are made once, so animation groups
    // already loaded survive later rounds.
    if (_npcData && !_npcMaDataCreated) {
        _npcMaData.clear();
        _npcMaData.resize(static_cast<size_t>(NpcCount()));
        _npcMaDataCreated = true;
        _npcId2AnimGroupIndexMap.Dispose();
        _npcId2AnimGroupIndexMap = NativeUtility::NativeHashMap<int32_t, int32_t>(NpcCount(), engine::Allocator::Persistent);
    }
    if (!_avatarTable) {
        _avatarTable = tables::KeptTable<NPCData::AvatarConfigTable>(
            _manager.LoadNativeBinaryTableAsync<NPCData::AvatarConfigTable>(AvatarConfigLocation).get());
        if (_avatarTable && !_avatarTable->isVaild()) _avatarTable.reset();
        if (!_avatarTable) LogNpcTableError(std::string(AvatarConfigLocation) + " is missing");
    }
    // Made empty here with room for every avatar row; CollectTablePaths fills it.
    if (_avatarTable) {
        _avatarIdToIdxMap.Dispose();
        _avatarIdToIdxMap = NativeUtility::NativeHashMap<int32_t, int32_t>(NpcTableRows(_avatarTable), engine::Allocator::Persistent);
    }
    return CompletedTableTask();
}

// The position is taken after the push, so it is right even when the list already holds other
// paths: with three entries before, this path gets position 3.
void TableBatchNpcData::AddPath(BatchTableList& list, int32_t key, const std::string& path) {
    list.push_back(path);
    _tmpIndexToNameMap.TryAdd(key, static_cast<int32_t>(list.size()) - 1);
}

void TableBatchNpcData::CollectTablePaths(BatchTableList& list) {
    // Allows collecting without a preceding PrepareTable; AddPath needs the map.
    if (!_tmpIndexToNameMap.IsCreated())
        _tmpIndexToNameMap = NativeUtility::NativeHashMap<int32_t, int32_t>(10, engine::Allocator::Persistent);
    if (_npcData && _npcMaDataCreated) {
        const int32_t n = std::min(NpcCount(), static_cast<int32_t>(_npcMaData.size()));
        for (int32_t i = 0; i < n; ++i) {
            // Groups loaded in an earlier round are not requested again.
            if (_npcMaData[static_cast<size_t>(i)]) continue;
            const NpcRow* row = _npcData->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(i));
            if (!row) continue;
            const std::string name = NpcText(row->AddressableName());
            // The name becomes a table name: it must stay one catalogue entry.
            if (!IsPlainName(name)) {
                LogNpcTableError(std::string(NpcConfigLocation) + " row " + std::to_string(i) + ": AddressableName \"" +
                                 name + "\" is no plain name, its animation groups are not loaded");
                // Without an index entry GetNpcAnimationTable returns null for this character; the
                // remaining rows are still collected.
                continue;
            }
            AddPath(list, i, NpcAnimPrefix + name + Suffix);
            // Entered when the table is requested, not when it arrives, so an entry does not prove
            // that the group is loaded.
            _npcId2AnimGroupIndexMap.TryAdd(row->NpcID(), i);
        }
    }
    // The fixed keys of these tables share the position map with the row numbers used above, so
    // they must stay outside the range of row numbers.
    if (!_isBranchRoom && !_taskNpcData) AddPath(list, kTaskNpcKey, TaskNpcPath(_curWorldId));
    if (!_npcStateData) AddPath(list, kNpcStateKey, NpcStateLocation);
    if (!_handObjectData) AddPath(list, kHandObjectKey, HandObjectLocation);
    // The avatar table is already open and needs no batch; only its index is filled here.
    if (_avatarIdToIdxMap.IsCreated() && _avatarTable) {
        const int32_t n = NpcTableRows(_avatarTable);
        for (int32_t i = 0; i < n; ++i)
            if (const AvatarRow* row = _avatarTable->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(i)))
                _avatarIdToIdxMap.TryAdd(row->AvatarID(), i);
    }
}

// Opens the table requested under a key. The result is empty when the key was not requested in
// this round or its position lies outside the list, so passing another list than the one collected
// gives wrong or no tables.
template <class T>
tables::KeptTable<T> TableBatchNpcData::Take(const BatchTableList& list, int32_t key) const {
    int32_t pos = -1;
    if (!_tmpIndexToNameMap.IsCreated() || !_tmpIndexToNameMap.TryGetValue(key, pos)) return {};
    if (pos < 0 || pos >= static_cast<int32_t>(list.size())) return {};
    return tables::KeptTable<T>::Open(_manager, list[static_cast<size_t>(pos)]);
}

void TableBatchNpcData::ProcessTable(BatchTableList& list) {
    if (_isBranchRoom) return;
    if (_npcMaDataCreated) {
        for (size_t i = 0; i < _npcMaData.size(); ++i) {
            // A slot stays empty when its table was not requested or did not open; a later round
            // can still fill it.
            if (_npcMaData[i]) continue;
            auto table = Take<NpcAnimGroup::Table>(list, static_cast<int32_t>(i));
            // The group takes over the table reference, so the local one is empty afterwards.
            if (table) _npcMaData[i] = std::make_unique<NpcAnimGroup>(std::move(table));
        }
    }
    if (!_taskNpcData) {
        _taskNpcData = Take<NPCTaskState::TaskNpcStateTable>(list, kTaskNpcKey);
        if (_taskNpcData) {
            const int32_t n = NpcTableRows(_taskNpcData);
            _npcTaskId2StateRangeMap.Dispose();
            _npcTaskId2StateRangeMap = NativeUtility::NativeHashMap<int32_t, RowRange>(n / 5, engine::Allocator::Persistent);
            const auto* rows = _taskNpcData->table->Data();
            int32_t runStart = 0;
            // Runs one step past the last row so that the final run is closed as well. Task ids 7,
            // 7, 9 give 7 -> (0, 2) and 9 -> (2, 1); an empty table skips the loop.
            for (int32_t i = 1; i <= n; ++i) {
                const auto* a = rows->Get(static_cast<flatbuffers::uoffset_t>(runStart));
                const auto* b = i < n ? rows->Get(static_cast<flatbuffers::uoffset_t>(i)) : nullptr;
                // A missing row ends the run before it, and a run that starts with a missing row
                // is not recorded.
                if (b && a && b->TaskID() == a->TaskID()) continue;
                if (a) _npcTaskId2StateRangeMap.TryAdd(a->TaskID(), RowRange{runStart, i - runStart});
                runStart = i;
            }
        }
    }
    if (!_npcStateData) {
        _npcStateData = Take<NPCTaskState::NpcStateTable>(list, kNpcStateKey);
        // Points into the table held by _npcStateData, so the two must be set and cleared
        // together.
        _npcStateRows = _npcStateData ? _npcStateData->table->Data() : nullptr;
        if (_npcStateData) {
            const int32_t n = NpcTableRows(_npcStateData);
            _npcId2IndexMap.Dispose();
            _npcId2IndexMap = NativeUtility::NativeHashMap<int32_t, int32_t, StateKeyHash>(n, engine::Allocator::Persistent);
            for (int32_t i = 0; i < n; ++i) {
                const auto* row = _npcStateData->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(i));
                if (!row) continue;
                // Outside these bounds two states would share a key.
                if (row->NpcID() < 0 || row->NpcID() > kMaxNpcId || row->NPCStateID() < 0 ||
                    row->NPCStateID() > (INT32_MAX - kMaxNpcId) / 1000) {
                    LogNpcTableError(std::string(NpcStateLocation) + " row " + std::to_string(i) + ": state " +
                                     std::to_string(row->NPCStateID()) + " of character " + std::to_string(row->NpcID()) +
                                     " has no state key, row left out");
                    continue;
                }
                // State 12 of character 34 gets key 12034. The bounds checked above keep the
                // product and sum within int32_t.
                const int32_t key = row->NPCStateID() * 1000 + row->NpcID();
                int32_t first = -1;
                // Looks the key up before adding it, so that the message can name the row that
                // keeps it.
                if (_npcId2IndexMap.TryGetValue(key, first)) {
                    LogNpcTableError(std::string(NpcStateLocation) + " row " + std::to_string(i) + " repeats state key " +
                                     std::to_string(key) + " of row " + std::to_string(first) + ", row " +
                                     std::to_string(first) + " kept");
                    continue;
                }
                _npcId2IndexMap.TryAdd(key, i);
            }
        }
    }
    if (!_handObjectData) {
        _handObjectData = Take<HandObject::HandObjectConfigTable>(list, kHandObjectKey);
        if (_handObjectData) {
            const int32_t n = NpcTableRows(_handObjectData);
            _handObjectIdMap.Dispose();
            _handObjectIdMap = NativeUtility::NativeHashMap<int32_t, int32_t>(n, engine::Allocator::Persistent);
            // A repeated hand object id keeps its first row; missing rows are passed over and the
            // indexes of the others do not shift.
            for (int32_t i = 0; i < n; ++i)
                if (const auto* row = _handObjectData->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(i)))
                    _handObjectIdMap.TryAdd(row->HandObjectID(), i);
        }
    }
}

// Call it after ProcessTable: Take finds nothing once the positions are gone. There is nothing to
// wait for, so the answer is always true.
bool TableBatchNpcData::TableReadyAndClearTmp() {
    _tmpIndexToNameMap.Dispose();
    return true;
}

// Releases the state, task, hand object and avatar tables with their indexes. The character table
// and the animation groups stay, so character names can still be looked up.
void TableBatchNpcData::Dispose() {
    _npcStateData.reset();
    // The pointer would dangle once the state table is released; null makes GetNpcState return
    // early.
    _npcStateRows = nullptr;
    _taskNpcData.reset();
    _handObjectData.reset();
    _avatarTable.reset();
    _handObjectIdMap.Dispose();
    _npcId2AnimGroupIndexMap.Dispose();
    _npcId2IndexMap.Dispose();
    _npcTaskId2StateRangeMap.Dispose();
    _npcDlcRangeMap.Dispose();
    _npcNeedDlcIds.Dispose();
    _avatarIdToIdxMap.Dispose();
}

// Tables not held and maps not created add 0, so it can be called at any stage of loading.
int32_t TableBatchNpcData::CalNativeSize() const {
    return NpcTableBytes(_npcData) + NpcTableBytes(_npcStateData) + NpcTableBytes(_taskNpcData) + NpcTableBytes(_handObjectData) +
           NpcTableBytes(_avatarTable) + NativeMapBytes(_handObjectIdMap) + NativeMapBytes(_npcId2AnimGroupIndexMap) +
           NativeMapBytes(_tmpIndexToNameMap) + NativeMapBytes(_npcId2IndexMap) + NativeMapBytes(_npcTaskId2StateRangeMap) +
           NativeMapBytes(_avatarIdToIdxMap);
}

// Counts loaded groups, not slots; the vector's size would also include characters whose group is
// still missing.
int32_t TableBatchNpcData::AnimGroupCount() const {
    int32_t n = 0;
    for (const auto& g : _npcMaData) n += g ? 1 : 0;
    return n;
}

// Lists name, row count, loaded flag and bytes including the index. Tables that are not loaded
// appear too, with 0 rows and a false flag, which shows what is still missing.
std::vector<TableBatchNpcData::TableInfo> TableBatchNpcData::Tables() const {
    std::vector<TableInfo> out;
    out.push_back({NpcConfigLocation, NpcTableRows(_npcData), static_cast<bool>(_npcData),
                   NpcTableBytes(_npcData) + NativeMapBytes(_npcId2AnimGroupIndexMap)});
    out.push_back({AvatarConfigLocation, NpcTableRows(_avatarTable), static_cast<bool>(_avatarTable),
                   NpcTableBytes(_avatarTable) + NativeMapBytes(_avatarIdToIdxMap)});
    out.push_back({NpcStateLocation, NpcTableRows(_npcStateData), static_cast<bool>(_npcStateData),
                   NpcTableBytes(_npcStateData) + NativeMapBytes(_npcId2IndexMap)});
    // A branch room requests no task table, so none is listed as missing.
    if (!_isBranchRoom)
        out.push_back({TaskNpcPath(_curWorldId), NpcTableRows(_taskNpcData), static_cast<bool>(_taskNpcData),
                       NpcTableBytes(_taskNpcData) + NativeMapBytes(_npcTaskId2StateRangeMap)});
    out.push_back({HandObjectLocation, NpcTableRows(_handObjectData), static_cast<bool>(_handObjectData),
                   NpcTableBytes(_handObjectData) + NativeMapBytes(_handObjectIdMap)});
    // Either side can be 0 before loading, and the smaller count keeps both accesses in range.
    const int32_t n = std::min(NpcCount(), static_cast<int32_t>(_npcMaData.size()));
    for (int32_t i = 0; i < n; ++i) {
        const NpcRow* row = _npcData->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(i));
        const NpcAnimGroup* g = _npcMaData[static_cast<size_t>(i)].get();
        out.push_back({NpcAnimPrefix + NpcText(row ? row->AddressableName() : nullptr) + Suffix, g ? g->Length() : 0, g != nullptr,
                       0});
    }
    return out;
}

// Returns 0 for an empty name or before the character table is loaded. Any other unknown name is
// registered, so asking again gives the same id; the call therefore changes state.
int32_t TableBatchNpcData::GetNpcIdByName(const std::string& name) {
    if (name.empty() || !_npcData) return 0;
    // Built on the first request; try_emplace keeps the first row of a repeated name, as
    // CheckNpcRows reports it.
    if (_npcName2Id.empty()) {
        const int32_t rows = NpcCount();
        for (int32_t i = 0; i < rows; ++i)
            if (const NpcRow* row = _npcData->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(i)))
                _npcName2Id.try_emplace(NpcText(row->NpcName()), row->NpcID());
    }
    if (auto it = _npcName2Id.find(name); it != _npcName2Id.end()) return it->second;
    // Speakers no row carries get ids past every table id.
    const int32_t id = NpcCount() + static_cast<int32_t>(_npcName2Id.size());
    _npcName2Id.emplace(name, id);
    _runtimeNames.emplace(id, name);
    return id;
}

// An id within the table gives that row's AddressableName, not its NpcName. A higher id gives the
// name GetNpcIdByName registered for it, or an empty string.
std::string TableBatchNpcData::GetNpcName(int32_t npcId) const {
    if (npcId < 1) return {};
    if (npcId <= NpcCount()) {
        const NpcRow* row = NpcRowOf(npcId);
        return row ? NpcText(row->AddressableName()) : std::string();
    }
    auto it = _runtimeNames.find(npcId);
    return it != _runtimeNames.end() ? it->second : std::string();
}

std::string TableBatchNpcData::GetNpcDefaultAvatar(int32_t npcId) const {
    const NpcRow* row = NpcRowOf(npcId);
    return row ? NpcText(row->AddressableName()) : std::string();
}

// Ids below 1 give an empty string and ids without a row give no value, so callers can tell the
// two apart.
std::optional<std::string> TableBatchNpcData::GetNpcAvatarPrefab(int32_t npcId) const {
    if (npcId < 1) return std::string();
    // An installed _avatarIdOf takes precedence over the player's stored data.
    const int32_t avatarId = _avatarIdOf ? _avatarIdOf(npcId) : StoredAvatarId(npcId);
    // An outfit whose module is not downloaded falls through to the character's default look.
    if (avatarId > 0 && IsAvatarDLCDownloaded(avatarId)) return GetAvatarAddressKey(avatarId);
    const NpcRow* row = NpcRowOf(npcId);
    if (!row) return std::nullopt;
    return NpcText(row->AddressableName());
}

int32_t TableBatchNpcData::GetNpcIndexInData(int32_t npcId) const {
    int32_t index = 0;
    if (_npcId2AnimGroupIndexMap.IsCreated()) _npcId2AnimGroupIndexMap.TryGetValue(npcId, index);
    return index;
}

// Null when no table was requested for the character or its group has not been loaded. The group
// still belongs to this object.
NpcAnimGroup* TableBatchNpcData::GetNpcAnimationTable(int32_t npcId) const {
    int32_t index = -1;
    if (!_npcId2AnimGroupIndexMap.IsCreated() || !_npcId2AnimGroupIndexMap.TryGetValue(npcId, index)) return nullptr;
    if (index < 0 || index >= static_cast<int32_t>(_npcMaData.size())) return nullptr;
    return _npcMaData[static_cast<size_t>(index)].get();
}

const TableBatchNpcData::NpcStateRow* TableBatchNpcData::GetNpcState(int32_t stateId, int32_t npcId) const {
    if (_npcStateRows == nullptr) return nullptr;
    // The same bounds as when the index was built. Without them state 1 of character 1005 would
    // form key 2005 and return state 2 of character 5.
    if (npcId < 0 || npcId > kMaxNpcId || stateId < 0 || stateId > (INT32_MAX - kMaxNpcId) / 1000) return nullptr;
    int32_t index = -1;
    // The cast turns a negative index into a huge one, so a single comparison covers both ends.
    if (!_npcId2IndexMap.TryGetValue(stateId * 1000 + npcId, index) ||
        static_cast<uint32_t>(index) >= _npcStateRows->size())
        return nullptr;
    return _npcStateRows->Get(static_cast<flatbuffers::uoffset_t>(index));
}

// Gives first row and row count for GetNpcStateInTaskData4Index: (4, 3) means rows 4, 5 and 6. An
// unknown task gives (-1, -1), so check the count before walking.
std::pair<int32_t, int32_t> TableBatchNpcData::GetNpcStateInTaskRange(int32_t taskId) const {
    RowRange r;
    if (_npcTaskId2StateRangeMap.IsCreated()) _npcTaskId2StateRangeMap.TryGetValue(taskId, r);
    return r.Pair();
}

const TableBatchNpcData::TaskNpcRow* TableBatchNpcData::GetNpcStateInTaskData4Index(int32_t index) const {
    if (index < 0 || index >= NpcTableRows(_taskNpcData)) return nullptr;
    return _taskNpcData->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(index));
}

const TableBatchNpcData::HandObjectRow* TableBatchNpcData::GetHandObject(int32_t handObjectId) const {
    int32_t index = -1;
    if (!_handObjectData || !_handObjectIdMap.IsCreated() || !_handObjectIdMap.TryGetValue(handObjectId, index)) return nullptr;
    if (index < 0 || index >= NpcTableRows(_handObjectData)) return nullptr;
    return _handObjectData->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(index));
}

// The other avatar lookups build on this one; null means an unknown id or an index that has not
// been filled yet.
const TableBatchNpcData::AvatarRow* TableBatchNpcData::GetAvatarConfig(int32_t avatarId) const {
    int32_t index = -1;
    if (!_avatarIdToIdxMap.IsCreated() || !_avatarIdToIdxMap.TryGetValue(avatarId, index)) return nullptr;
    if (index < 0 || index >= NpcTableRows(_avatarTable)) return nullptr;
    return _avatarTable->table->Data()->Get(static_cast<flatbuffers::uoffset_t>(index));
}

std::string TableBatchNpcData::GetAvatarAddressKey(int32_t avatarId) const {
    const AvatarRow* row = GetAvatarConfig(avatarId);
    return row ? NpcText(row->AddressableName()) : std::string();
}

// Without a download manager the answer is false for every module.
bool TableBatchNpcData::ModuleDownloaded(int32_t moduleId) const { return _dlc && _dlc->IsAreaDownloaded(moduleId); }

bool TableBatchNpcData::IsAvatarDLCDownloaded(int32_t avatarId) const {
    const AvatarRow* row = GetAvatarConfig(avatarId);
    // An avatar without a row names no module to wait for and counts as downloaded.
    return !row || ModuleDownloaded(row->ModuleId());
}

int32_t TableBatchNpcData::GetNpcIdByAvatarId(int32_t avatarId) const {
    const AvatarRow* row = GetAvatarConfig(avatarId);
    // -1 marks an unknown avatar, unlike GetNpcIdByName, which uses 0 for no character.
    return row ? row->NPC() : -1;
}

std::string TableBatchNpcData::GetEffectNameByAvatarId(int32_t avatarId) const {
    const AvatarRow* row = GetAvatarConfig(avatarId);
    return row ? NpcText(row->AvatarEffectName()) : std::string();
}

std::string TableBatchNpcData::GetNpcPrefabByAvatarId(int32_t avatarId) const {
    const AvatarRow* row = GetAvatarConfig(avatarId);
    return row ? NpcText(row->AddressableName()) : std::string();
}

// Ready unless a module the character needs is known to be missing; characters without a recorded
// range, or with an empty one, are ready.
bool TableBatchNpcData::IsNpcDlcReady(int32_t npcId) const {
    RowRange r;
    if (!_npcDlcRangeMap.IsCreated() || !_npcDlcRangeMap.TryGetValue(npcId, r)) return true;
    if (r.count == 0 || r.first + r.count > _npcNeedDlcIds.Length()) return true;
    // One missing module is enough to refuse.
    for (int32_t i = r.first; i < r.first + r.count; ++i)
        if (!ModuleDownloaded(_npcNeedDlcIds[i])) return false;
    return true;
}

// Slot 1 receives the body and slot 2 the head; slot 0 stays empty. A name that is not in the list
// leaves all three empty.
std::array<std::string, 3> TableBatchNpcData::GetNpsRenderName(int32_t npcId) const {
    struct Parts {
        const char* name;
        const char* body;
        const char* head;
    };
    // Matched exactly, capitals included, against what GetNpcName returns. Two names may share
    // parts, as RACCOON uses those of PROFESSOR, and an empty head means there is no separate one.
    static constexpr Parts kParts[] = {
        {"MERIN", "Merin_body", "Merin_head"},       {"PELLA", "Pella_body", "Pella_head"},
        {"OSRIK", "Osrik_body", "Osrik_head"},       {"ULBRECHT", "Ulbrecht_body", "Ulbrecht_head"},
        {"BRISA", "Brisa_body", "Brisa_head"},       {"TAVO", "Tavo_body", "Tavo_head"},
        {"FENWY", "Fenwy_body", "Fenwy_head"},       {"RUSK", "Rusk_body", "Rusk_head"},
        {"POMM", "Pomm_body", "Pomm_head"},          {"OSSEL", "Ossel_body", "Ossel_head"},
        {"PROFESSOR", "Professor_body", "Professor_head"}, {"RACCOON", "Professor_body", "Professor_head"},
        {"DOG", "Dog", "Dog_collar"},                {"CAT", "Cat", ""},
        {"PARROT", "Parrot", ""},
    };
    std::array<std::string, 3> out;
    const std::string name = GetNpcName(npcId);
    for (const Parts& p : kParts)
        if (name == p.name) {
            out[1] = p.body;
            out[2] = p.head;
            break;
        }
    return out;
}

}  // namespace storyworld
