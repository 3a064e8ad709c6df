#pragma once
// The placement restrictions ("Farm/FMBuildRestrictionAttributes.bytes") by
// config object id; the last row with ObjectID 0 answers ids the file does
// not list, and without such a row they answer none.

#include <cstdint>

#include "home/tables/farm_row_index.h"
#include "tables/farm_tables_generated.h"

namespace home {

enum class SupportSurfaceType : int32_t { OnlyGround = 0, OnlyWater = 1, Any = 2 };
// The surface a ground attribute allows: 1 water, 2 to 11110 ground, else any.
inline SupportSurfaceType GetSupportSurfaceType(int32_t ground) {
    if (ground == 1) return SupportSurfaceType::OnlyWater;
    if (ground >= 2 && ground <= 11110) return SupportSurfaceType::OnlyGround;
    return SupportSurfaceType::Any;
}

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
    // Any with road cells allowed when neither a row nor a default row exists.
    SupportSurfaceType Surface(uint32_t configObjectId) {
        const auto* row = GetAttributes(configObjectId);
        return row ? GetSupportSurfaceType(row->Ground()) : SupportSurfaceType::Any;
    }
    bool AllowsRoad(uint32_t configObjectId) {
        const auto* row = GetAttributes(configObjectId);
        return row ? row->Sidewalk() : true;
    }
    void Dispose() { index_.Dispose(); }

private:
    config::FlatbufferObjManager* manager_;
    FarmRowIndex<Farm::FMBuildRestrictionAttributesTable, Farm::FMBuildRestrictionAttributes, uint32_t> index_;
};

}  // namespace home
