#pragma once
// The navigation side of a story world's area tables: per area index the
// baked navigation data, opened through the table loader (verified; a file
// that fails is named and counts as missing), and the furniture ids' obstacle
// maps.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "storyworld/navigation/navigation_scene_table.h"

namespace storyworld {

class NavigationAreaTables final : public INavigationSceneTable {
public:
    explicit NavigationAreaTables(config::FlatbufferObjManager& tables) : _tables(tables) {}
    ~NavigationAreaTables() override { Dispose(); }
    NavigationAreaTables(const NavigationAreaTables&) = delete;
    NavigationAreaTables& operator=(const NavigationAreaTables&) = delete;

    // The area gets a table; its navigation data is the file `navigation` +
    // ".bin" (none for an empty name). False when the file cannot be used.
    bool LoadArea(int32_t areaIndex, const std::string& navigation);
    void SetFidObstacles(int32_t areaIndex, int64_t fid, std::vector<int64_t> obstacleMapIds);
    void Dispose();

    int32_t Length() const override;
    bool HasAreaTable(int32_t areaIndex) const override;
    const HomeDataBlob::HomeNavigationDataBlob* NavigationData(int32_t areaIndex) const override;
    std::span<const int64_t> FidToNavObs(int32_t areaIndex, int64_t fid) const override;

private:
    struct Area {
        config::FlatbufferObjManager::Holder<HomeDataBlob::HomeNavigationDataBlob> navigation;
        std::unordered_map<int64_t, std::vector<int64_t>> fidToObstacles;
    };
    config::FlatbufferObjManager& _tables;
    std::map<int32_t, Area> _areas;
};

}  // namespace storyworld
