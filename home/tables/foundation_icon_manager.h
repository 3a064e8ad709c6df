#pragma once
// The foundation icons ("Farm/FoundationIcon.bytes") by icon id; the file's
// first row answers ids it does not list.

#include <cstdint>

#include "home/tables/farm_row_index.h"
#include "tables/farm_tables_generated.h"

namespace home {

class FoundationIconManager {
public:
    static constexpr const char* TableName = "Farm/FoundationIcon.bytes";

    explicit FoundationIconManager(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    void Init() {
        index_.Init(*manager_, TableName, "FoundationIconManager",
                    "FoundationIconManager LoadTable\xEF\xBC\x9A" "Farm/FoundationIcon.bytes Failed!!!!",
                    [](const Farm::FoundationIcon& r) { return r.IconID(); }, DefaultRowRule::FirstRow);
    }
    const Farm::FoundationIcon* GetAttributes(int32_t configObjectId) {
        if (!index_.inited()) Init();
        return index_.Get(configObjectId);
    }
    void Dispose() { index_.Dispose(); }

private:
    config::FlatbufferObjManager* manager_;
    FarmRowIndex<Farm::FoundationIconTable, Farm::FoundationIcon, int32_t> index_;
};

}  // namespace home
