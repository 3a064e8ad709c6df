#pragma once
// The placement restrictions ("Farm/FMBuildRestrictionAttributes.bytes") by
// config object id; the last row with ObjectID 0 answers ids the file does
// not list, and without such a row they answer none.

#include <cstdint>

#include "home/tables/farm_row_index.h"
#include "tables/farm_tables_generated.h"

namespace home {

class FmBuildRestrictionAttributesManager {
public:
    static constexpr const char* TableName = "Farm/FMBuildRestrictionAttributes.bytes";

    explicit FmBuildRestrictionAttributesManager(
        config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    void Init() {
        index_.Init(*manager_, TableName, "FmBuildRestrictionAttributesManager",
                    "FmBuildRestrictionAttributesManager LoadTable\xEF\xBC\x9A"
                    "Farm/FMBuildRestrictionAttributes.bytes Failed!!!!",
                    [](const Farm::FMBuildRestrictionAttributes& r) { return r.ObjectID(); },
                    DefaultRowRule::LastZeroKey);
    }
    const Farm::FMBuildRestrictionAttributes* GetAttributes(uint32_t configObjectId) {
        if (!index_.inited()) Init();
        return index_.Get(configObjectId);
    }
    void Dispose() { index_.Dispose(); }

private:
    config::FlatbufferObjManager* manager_;
    FarmRowIndex<Farm::FMBuildRestrictionAttributesTable, Farm::FMBuildRestrictionAttributes, uint32_t> index_;
};

}  // namespace home
