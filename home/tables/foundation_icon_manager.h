#pragma once
// The foundation icons ("Farm/FoundationIcon.bytes") by icon id; the file's
// first row answers ids it does not list.

#include <cstdint>
#include <optional>
#include <string>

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
    // The texture path of FMBuild.FoundationIcon (0 stands for 1); nothing
    // for an unlisted id, an empty path (the shared material) or a refused one.
    std::optional<std::string> GetPath(int32_t foundationIcon) {
        const int32_t id = foundationIcon == 0 ? 1 : foundationIcon;
        if (!index_.inited()) Init();
        const Farm::FoundationIcon* row = index_.Find(id);
        const std::string_view path = row != nullptr ? tables::View(row->Path()) : std::string_view();
        if (path.empty() || !tables::CheckAssetName(path, TableName, std::to_string(id), "Path")) return std::nullopt;
        return std::string(path);
    }
    void Dispose() { index_.Dispose(); }

private:
    config::FlatbufferObjManager* manager_;
    FarmRowIndex<Farm::FoundationIconTable, Farm::FoundationIcon, int32_t> index_;
};

}  // namespace home
