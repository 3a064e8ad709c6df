/*
 * Reads the fly path name table into a list of curve names and their asset keys, in row order.
 * Each call opens the table anew and returns copies, so nothing here outlives the call. The
 * preload gets its names through a source that InstallTableHooks sets, so that must run first.
 */
#include "tables/fly_path_names.h"

#include "runtime/motion/fly_path_manager.h"
#include "tables/fly_path_name_table_generated.h"
#include "tables/table_accessor.h"
#include "tables/table_check.h"
#include "tables/table_open.h"

namespace tables {

std::vector<std::string> FlyPathNames::Names(config::FlatbufferObjManager& manager) {
    std::vector<std::string> names;
    auto holder = KeptTable<FlyPathNameDataTables::FlyPathNameDataTable>::Open(manager, kTableName);
    if (!holder) return names;
    const auto* data = holder->table->Data();
    names.reserve(Length(data));
    for (uint32_t i = 0; i < Length(data); ++i) {
        std::string_view name = View(data->Get(i)->FlyPathName());
        // An absent name still gives its key ".asset".
        if (!name.empty() && !CheckAssetName(name, kTableName, std::to_string(i), "FlyPathName")) continue;
        names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> FlyPathNames::Keys(config::FlatbufferObjManager& manager) {
    std::vector<std::string> keys = Names(manager);
    for (std::string& k : keys) k += ".asset";
    return keys;
}

void InstallTableHooks(config::FlatbufferObjManager& manager) {
    // The source keeps this address and opens the table only when asked, so the manager must
    // outlive the hook.
    config::FlatbufferObjManager* m = &manager;
    Core::FlyPathManager::SetFlyPathNameSource([m] { return FlyPathNames::Names(*m); });
    // A refused table's log line names its first bad field.
    config::BlobTableBase::SetFaultExplainer([](const std::type_info& type, std::span<const uint8_t> bytes) {
        const TableRoot* root = TableRegistry::Find(type);
        // A type without a registered root gives an empty explanation.
        return root ? TableCheck::FindFault(*root, bytes) : std::string();
    });
}

}  // namespace tables
