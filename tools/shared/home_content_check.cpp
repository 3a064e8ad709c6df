/*
 * Maps a home content file's relative path to the table root it is checked against, and hands its
 * bytes to the checker that owns that root. RootOfPath tries folder markers first, then the
 * packaged table names. Home roots win over configuration table roots both in the lookup by name
 * and in the choice of checker.
 */
#include "tools/shared/home_content_check.h"

#include "data/tables/flatbuffer_obj_manager.h"
#include "home/format/home_file_check.h"
#include "tables/table_check.h"

namespace tools {

const tables::TableRoot* HomeContentCheck::FindRoot(std::string_view name) {
    if (const tables::TableRoot* r = home::HomeFileCheck::Find(name)) return r;
    return tables::TableRegistry::Find(name);
}

const tables::TableRoot* HomeContentCheck::RootOfPath(const std::string& rel) {
    constexpr std::string_view kTablesFolder = "Tables/";
    auto has = [&](std::string_view s) { return rel.find(s) != std::string::npos; };
    if (has("/WorldSetting/")) return FindRoot("WorldSettingData");
    if (has("/Room/room.bytes")) return FindRoot("WorldRoomCamRestrictionSet");
    if (has("/A_B_S/") || has("/A_B_D/")) return FindRoot("AreaData");
    if (has("/BuildingSummary/")) return FindRoot("BuildingSummaryData");
    if (rel.rfind(kTablesFolder, 0) == 0) {
        for (const tables::TableRoot& r : tables::TableRegistry::Roots())
            if (!r.file.empty() && rel == std::string(kTablesFolder) + config::FlatbufferObjManager::transKey(r.file))
                return &r;
    }
    return nullptr;
}

std::string HomeContentCheck::Check(const tables::TableRoot& root, std::span<const uint8_t> bytes) {
    // Compares addresses, not names, so a configuration table root that shares a home root's name
    // still goes to TableCheck.
    if (home::HomeFileCheck::Find(root.name) == &root) return home::HomeFileCheck::Check(root, bytes);
    return tables::TableCheck::Check(root, bytes);
}

}  // namespace tools
