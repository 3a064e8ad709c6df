#pragma once
// The feature unlock service over "FunctionUnlock/FunctionUnlock.bin": rows by
// feature name, and the level-and-task rule that says whether a feature is
// open. The rows are read in place, so the holder stays open with them; a
// failed reload keeps the map and holder it had.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "tables/function_unlock_table_generated.h"
#include "tables/table_open.h"

namespace tables {

// The feature names the code itself keys features by; each value is its name.
struct FunctionName {
    static constexpr const char* Team = "Team";
    static constexpr const char* Safe = "Safe";
    static constexpr const char* Everyday = "Everyday";
    static constexpr const char* Gift = "Gift";
    static constexpr const char* Mail = "Mail";
    static constexpr const char* UpdateMail = "UpdateMail";
    static constexpr const char* TaskMail = "TaskMail";
    static constexpr const char* ClearanceReward = "ClearanceReward";
    static constexpr const char* BranchRoom = "BranchRoom";
    static constexpr const char* Score = "Score";
    static constexpr const char* PiggyBank = "PiggyBank";
    static constexpr const char* TeamPreview = "TeamPreview";
    static constexpr const char* Friends = "Friends";
    static constexpr const char* FanPage = "FanPage";
    static constexpr const char* Questionnaire = "Questionnaire";
    static constexpr const char* TeamMail = "TeamMail";
    static constexpr const char* Leaderboard = "Leaderboard";
    static constexpr const char* WorldMap = "WorldMap";
    static constexpr const char* Coffer = "Coffer";
    static constexpr const char* FurnitureStore = "FurnitureStore";
    static constexpr const char* NewHome = "NewHome";
    static constexpr const char* Monopoly = "Monopoly";
    static constexpr const char* All[] = {Team, Safe, Everyday, Gift, Mail, UpdateMail, TaskMail, ClearanceReward, BranchRoom, Score, PiggyBank, TeamPreview, Friends, FanPage, Questionnaire, TeamMail, Leaderboard, WorldMap, Coffer, FurnitureStore, NewHome, Monopoly};
};

enum class FunctionUnlockType : int32_t { And = 1, Or = 2 };

// One unlock row as the scripts see it (copies).
struct FunctionUnlockItem {
    std::string functionName;
    int32_t type = 0;
    std::vector<int32_t> levels;
    int32_t levelsCount = 0;
    int32_t task_id = 0;
    std::vector<int32_t> popCDTime;
    std::string ModuleName;
    // Level entry j; 0 past the end.
    int32_t levelsElement(int32_t j) const { return j >= 0 && j < levelsCount ? levels[static_cast<size_t>(j)] : 0; }
};

class FunctionUnlockData {
public:
    static constexpr const char* kTableName = "FunctionUnlock/FunctionUnlock.bin";

    explicit FunctionUnlockData(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    // Replaces the map from the table under that name; a repeated name keeps
    // its first row. No table: a warning, and the old map and holder stay.
    bool LoadConfig(const std::string& tableName);
    bool Loaded() const { return static_cast<bool>(holder_); }
    bool IsLoaded() const { return Loaded(); }
    // The feature names in table order; none before a load.
    std::optional<std::vector<std::string>> GetFunctionUnlockNames() const;
    const FunctionUnlockTables::FunctionUnlock* Find(const std::string& functionName) const;
    std::optional<FunctionUnlockItem> Item(const std::string& functionName) const;

private:
    config::FlatbufferObjManager* manager_;
    KeptTable<FunctionUnlockTables::FunctionUnlockTable> holder_;
    std::unordered_map<std::string, const FunctionUnlockTables::FunctionUnlock*> map_;
    std::vector<std::string> names_;
};

class FunctionUnlockManager {
public:
    explicit FunctionUnlockManager(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : data_(manager) {}

    // The player's current level and whether a story task is completed.
    void SetLevelProvider(std::function<int32_t()> currentLevel) { currentLevel_ = std::move(currentLevel); }
    void SetTaskCompleted(std::function<bool(int32_t)> taskCompleted) { taskCompleted_ = std::move(taskCompleted); }
    // Whether some story task line answers the task condition (none: a row with a task stays shut).
    bool HasTaskCompleted() const { return static_cast<bool>(taskCompleted_); }

    void LoadConfig(const std::string& tableName, const std::string& text = {});
    bool CheckFunctionUnlock(const std::string& functionName);
    // The first level entry plus 1; 0 for a feature without a row or levels.
    int32_t GetUnlockLevel(const std::string& functionName) const;
    std::optional<FunctionUnlockItem> GetUnlockItem(const std::string& functionName) const {
        return data_.Item(functionName);
    }
    // Whether some downloadable feature opens at this level: the first row in
    // table order whose first level + 1 is curLevel decides, unless
    // "ClearanceReward" comes first (false). A row without a module counts;
    // one with a module counts when its content is downloaded.
    bool CheckIsCurrentLevelDlc(int32_t curLevel) const;
    void ClearUnlockRecord() { unlocked_.clear(); }
    // Whether the table is loaded; the name plays no part.
    bool IsDataDownLoaded(const std::string& = {}) const { return data_.Loaded(); }
    // Whether a content module's area is downloaded (the content manager installs it).
    void SetModuleDownloaded(std::function<bool(const std::string&)> downloaded) {
        moduleDownloaded_ = std::move(downloaded);
    }
    const FunctionUnlockData& Data() const { return data_; }
    FunctionUnlockData& Data() { return data_; }

private:
    FunctionUnlockData data_;
    std::function<int32_t()> currentLevel_;
    std::function<bool(int32_t)> taskCompleted_;
    std::function<bool(const std::string&)> moduleDownloaded_;
    std::unordered_set<std::string> unlocked_;
    std::unordered_set<std::string> reportedNoLevel_;
};

}  // namespace tables
