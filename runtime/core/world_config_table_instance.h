#pragma once
// The registry service that serves the worlds table ("Worlds.bin"): a world's
// row, its area and navigation link-point table names, and the valid world
// ids. Readiness depends on InitAsync; users await it while IsInitialized
// is false. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/singleton_instance_base.h"
#include "runtime/core/task.h"

namespace Global {

struct WorldConfigRow {
    int32_t WorldID = 0;
    std::optional<std::string> AreaLocation;
    std::optional<std::string> NavLinkPoint;
    std::optional<std::string> NpcToNavType;
    std::optional<std::string> NavTypeToRegion;
};

// One loaded worlds table, as the configuration-table layer hands it over.
class IWorldConfigTable {
public:
    virtual ~IWorldConfigTable() = default;
    virtual bool IsValid() const = 0;
    virtual int DataLength() const = 0;
    // The row at the index, or nothing.
    virtual std::optional<WorldConfigRow> Data(int index) const = 0;
    // Gives the table back to its cache.
    virtual void Dispose() = 0;
};

class WorldConfigTableInstance : public SingletonInstanceBase {
public:
    static constexpr const char* WorldTableLocation = "Worlds.bin";
    // Loads a table by name (nothing when missing); installed by the
    // configuration-table layer. Without one no table is ever loaded.
    using TableLoader =
        std::function<Framework::Tasks::Task<std::shared_ptr<IWorldConfigTable>>(const std::string& tableName)>;
    static void SetTableLoader(TableLoader loader);

    void Init() override {}
    bool IsInitialized() const override { return _isInitialized; }
    void OnDestroy() override;

    // Loads and indexes the table (the first row of an id wins). Completes
    // without readiness when the table is missing; a failure faults the task
    // and a later call tries again.
    Framework::Tasks::Task<void> InitAsync();
    std::optional<WorldConfigRow> GetWorldConfig(int worldId) const;
    std::optional<std::string> GetWorldLocation(int worldId) const;
    std::optional<std::string> GetWorldLinkPointLocation(int worldId) const;
    // Row order; world 99 and rows without an area location are left out.
    std::vector<int> GetValidWorldIds() const;

private:
    bool TableReady() const { return _worldTables && _worldTables->IsValid(); }

    std::shared_ptr<IWorldConfigTable> _worldTables;
    std::optional<std::unordered_map<int, int>> _worldId2IndexMap;
    bool _isInitialized = false;
};

}  // namespace Global
