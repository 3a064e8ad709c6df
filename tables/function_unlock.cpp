/*
 * Loads the unlock rows by feature name and decides from level and task whether a feature is open.
 * LoadConfig fills the map with pointers into the table's buffer, so map and holder are replaced
 * together. CheckFunctionUnlock asks the remembered unlocks first, then the row, and remembers
 * lasting results. The level and task callbacks are asked on each check that gets as far as the
 * row's conditions.
 */
#include "tables/function_unlock.h"

#include "tables/table_accessor.h"

namespace tables {

using FunctionUnlockTables::FunctionUnlock;

bool FunctionUnlockData::LoadConfig(const std::string& tableName) {
    auto fresh = KeptTable<FunctionUnlockTables::FunctionUnlockTable>::Open(*manager_, tableName);
    if (!fresh) {
        LogTableWarning(std::string("FlatbufferObjManager.GetObject Warning: ") + kTableName);
        return false;
    }
    if (fresh.get() == holder_.get()) return true;  // the same cached holder: one reference is enough
    std::unordered_map<std::string, const FunctionUnlock*> map;
    std::vector<std::string> names;
    const auto* data = fresh->table->Data();
    map.reserve(Length(data));
    for (uint32_t i = 0; i < Length(data); ++i) {
        const FunctionUnlock* row = data->Get(i);
        if (row->FunctionName() == nullptr) {
            LogTableWarning(tableName + ": row " + std::to_string(i) + " has no FunctionName, skipped");
            continue;
        }
        // try_emplace leaves an existing key alone, so the first row wins and each name is listed
        // once, at its first place.
        if (map.try_emplace(row->FunctionName()->str(), row).second) names.push_back(row->FunctionName()->str());
    }
    // Members change only after the new map is complete, so an early return above leaves the old
    // rows usable.
    holder_ = std::move(fresh);
    map_ = std::move(map);
    names_ = std::move(names);
    return true;
}

std::optional<std::vector<std::string>> FunctionUnlockData::GetFunctionUnlockNames() const {
    if (!Loaded()) return std::nullopt;
    return names_;
}

const FunctionUnlock* FunctionUnlockData::Find(const std::string& functionName) const {
    auto it = map_.find(functionName);
    return it == map_.end() ? nullptr : it->second;
}

std::optional<FunctionUnlockItem> FunctionUnlockData::Item(const std::string& functionName) const {
    const FunctionUnlock* row = Find(functionName);
    if (row == nullptr) return std::nullopt;
    FunctionUnlockItem item;
    item.functionName = functionName;
    item.type = row->Type();
    if (row->Level()) item.levels.assign(row->Level()->begin(), row->Level()->end());
    item.levelsCount = static_cast<int32_t>(item.levels.size());
    item.task_id = row->TaskId();
    if (row->PopCDTime()) item.popCDTime.assign(row->PopCDTime()->begin(), row->PopCDTime()->end());
    item.ModuleName = std::string(View(row->ModuleName()));
    return item;
}

void FunctionUnlockManager::LoadConfig(const std::string& tableName, const std::string&) { data_.LoadConfig(tableName); }

bool FunctionUnlockManager::CheckFunctionUnlock(const std::string& functionName) {
    if (unlocked_.count(functionName)) return true;
    if (!data_.Loaded()) return false;
    const FunctionUnlock* row = data_.Find(functionName);
    // A feature without a row is open, and is remembered as such until the record is cleared.
    if (row == nullptr) {
        unlocked_.insert(functionName);
        return true;
    }
    const auto* levels = row->Level();
    uint32_t count = Length(levels);
    if (count == 0) {
        if (reportedNoLevel_.insert(functionName).second)
            LogTableWarning(std::string(FunctionUnlockData::kTableName) + ": row " + functionName +
                            ": Level is empty, the feature never unlocks");
        return false;
    }
    // Without a provider the level counts as 0.
    int32_t current = currentLevel_ ? currentLevel_() : 0;
    bool levelOk = false;
    // A single entry is a threshold: 5 opens from level 6 on, and a negative entry is never met.
    // Several entries are exact stops: {3, 7} opens at 4 and 8 but not at 5. The sum is done in 64
    // bits because the highest int32 plus 1 would overflow.
    if (count == 1) {
        int32_t l = levels->Get(0);
        levelOk = l >= 0 && current > l;
    } else {
        for (uint32_t i = 0; i < count && !levelOk; ++i) levelOk = static_cast<int64_t>(current) == int64_t{levels->Get(i)} + 1;
    }
    int32_t task = row->TaskId();
    // A task of 0 or less counts as done; a real one needs the callback, and without it stays
    // undone.
    bool taskOk = task <= 0 || (taskCompleted_ && taskCompleted_(task));
    bool open = false;
    switch (row->Type()) {
        case static_cast<int32_t>(FunctionUnlockType::And): open = levelOk && taskOk; break;
        case static_cast<int32_t>(FunctionUnlockType::Or): open = levelOk || taskOk; break;
        default: open = false; break;
    }
    // With several levels the feature shuts again at the next level, so only a single-level unlock
    // may be remembered.
    if (open && count == 1) unlocked_.insert(functionName);
    return open;
}

bool FunctionUnlockManager::CheckIsCurrentLevelDlc(int32_t curLevel) const {
    auto names = data_.GetFunctionUnlockNames();
    if (!names) return false;
    for (const std::string& name : *names) {
        const FunctionUnlock* row = data_.Find(name);
        if (row == nullptr || Length(row->Level()) == 0) continue;
        if (static_cast<int64_t>(curLevel) != int64_t{row->Level()->Get(0)} + 1) continue;
        if (name == FunctionName::ClearanceReward) return false;
        std::string_view module = View(row->ModuleName());
        if (module.empty()) return true;
        // A module that is not downloaded does not end the search; a later row at the same level
        // may still answer true.
        if (moduleDownloaded_ && moduleDownloaded_(std::string(module))) return true;
    }
    return false;
}

int32_t FunctionUnlockManager::GetUnlockLevel(const std::string& functionName) const {
    const FunctionUnlock* row = data_.Find(functionName);
    if (row == nullptr || Length(row->Level()) == 0) return 0;
    return static_cast<int32_t>(int64_t{row->Level()->Get(0)} + 1);
}

}  // namespace tables
