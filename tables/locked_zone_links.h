#pragma once
// The locked-zone links of the new home world's farm tables, opened once.
// The five keyed farm files are read by the managers of home/tables.

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tables/farm_tables_generated.h"
#include "tables/table_open.h"

namespace tables {

// The locked zones by link id ("Farm/LFZInfo.bin"), their connections
// ("Farm/ConnectionInfo.bin", both ways, only between listed zones) and the
// links this version does not open ("Farm/FZVersionLimitInfo.bin"). Set up
// only when all three open.
class LockedZoneLinks {
public:
    static constexpr const char* kZoneTable = "Farm/LFZInfo.bin";
    static constexpr const char* kConnectionTable = "Farm/ConnectionInfo.bin";
    static constexpr const char* kVersionLimitTable = "Farm/FZVersionLimitInfo.bin";

    explicit LockedZoneLinks(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    bool Init();
    bool IsInitialized() const { return initialized_; }
    std::optional<int32_t> LinkAt(int32_t x, int32_t y) const;
    std::optional<std::pair<int32_t, int32_t>> PositionOf(int32_t linkId) const;
    // The zones connected to a zone, in connection-table order.
    const std::vector<int32_t>* Neighbours(int32_t linkId) const;
    // Every zone position with its link id, by position.
    const std::map<std::pair<int32_t, int32_t>, int32_t>& Zones() const { return byPosition_; }
    bool IsVersionLimited(int32_t linkId) const { return initialized_ && limited_.count(linkId) != 0; }

private:
    config::FlatbufferObjManager* manager_;
    bool initialized_ = false;
    std::map<std::pair<int32_t, int32_t>, int32_t> byPosition_;
    std::unordered_map<int32_t, std::pair<int32_t, int32_t>> positions_;
    std::unordered_map<int32_t, std::vector<int32_t>> neighbours_;
    std::unordered_set<int32_t> limited_;
};

}  // namespace tables
