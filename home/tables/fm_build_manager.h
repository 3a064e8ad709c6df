#pragma once
// The building catalogue ("Farm/FMBuild.bytes") by config object id; the
// file's first row answers ids it does not list.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "home/tables/farm_row_index.h"
#include "tables/farm_tables_generated.h"

namespace home {

class FMBuildManager {
public:
    static constexpr const char* TableName = "Farm/FMBuild.bytes";

    explicit FMBuildManager(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    void Init();
    // The key's row, else the default row; none without a table.
    const Farm::FMBuild* GetAttributes(uint32_t configObjectId);
    // True with the key's row when the id is listed; false otherwise, with
    // `fmBuild` left at the default row.
    bool GetAttributes(uint32_t configObjectId, const Farm::FMBuild*& fmBuild);
    // The IconPath of the object's row (none when the row has none or names
    // an unsafe path); "" when there is no row.
    std::optional<std::string> GetIconPathByObjectId(uint64_t objectId);
    void Dispose() { index_.Dispose(); }
    // The table was read (after Init).
    bool Loaded() const { return index_.loaded(); }

    static constexpr int32_t kDefaultType = 3;
    static constexpr int32_t kStorageHouseType = 17;
    // The categories of a row: decimal integers separated by ","; absent or
    // empty is the single category 3; a bad token is skipped and logged.
    static std::vector<int32_t> Types(const Farm::FMBuild& row);
    static bool IsStorageHouse(const Farm::FMBuild& row);
    // Whether one more object may be added while the player owns `owned`.
    bool CanAddMore(uint32_t configObjectId, int32_t owned);

private:
    config::FlatbufferObjManager* manager_;
    FarmRowIndex<Farm::FMBuildTable, Farm::FMBuild, uint32_t> index_;
};

}  // namespace home
