#include "runtime/core/world_config_table_instance.h"

namespace Global {

namespace {
WorldConfigTableInstance::TableLoader& Loader() {
    static WorldConfigTableInstance::TableLoader loader;
    return loader;
}
}  // namespace

void WorldConfigTableInstance::SetTableLoader(TableLoader loader) { Loader() = std::move(loader); }

Framework::Tasks::Task<void> WorldConfigTableInstance::InitAsync() {
    if (TableReady()) co_return;
    std::shared_ptr<IWorldConfigTable> table;
    if (Loader()) {
        auto tableTask = Loader()(WorldTableLocation);
        table = co_await tableTask;
    }
    _worldTables = table;
    if (!table) co_return;
    std::unordered_map<int, int> map;
    const int n = table->DataLength();
    map.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) {
        auto row = table->Data(i);
        if (row) map.try_emplace(row->WorldID, i);
    }
    _worldId2IndexMap = std::move(map);
    _isInitialized = true;
}

std::optional<WorldConfigRow> WorldConfigTableInstance::GetWorldConfig(int worldId) const {
    if (!TableReady() || !_worldId2IndexMap) return std::nullopt;
    auto it = _worldId2IndexMap->find(worldId);
    if (it == _worldId2IndexMap->end()) return std::nullopt;
    return _worldTables->Data(it->second);
}

std::optional<std::string> WorldConfigTableInstance::GetWorldLocation(int worldId) const {
    auto row = GetWorldConfig(worldId);
    return row ? row->AreaLocation : std::nullopt;
}

std::optional<std::string> WorldConfigTableInstance::GetWorldLinkPointLocation(int worldId) const {
    auto row = GetWorldConfig(worldId);
    return row ? row->NavLinkPoint : std::nullopt;
}

std::vector<int> WorldConfigTableInstance::GetValidWorldIds() const {
    std::vector<int> ids;
    if (!TableReady()) return ids;
    for (int i = 0; i < _worldTables->DataLength(); ++i) {
        auto row = _worldTables->Data(i);
        if (row && row->WorldID != 99 && row->AreaLocation && !row->AreaLocation->empty()) ids.push_back(row->WorldID);
    }
    return ids;
}

void WorldConfigTableInstance::OnDestroy() {
    if (TableReady()) _worldTables->Dispose();
    _worldTables.reset();
    _worldId2IndexMap.reset();
    _isInitialized = false;
}

}  // namespace Global
