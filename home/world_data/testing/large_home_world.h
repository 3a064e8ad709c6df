#pragma once
// A home world at a game's size, generated in memory in the stored area
// format: 8 x 8 areas of 2 x 2 blocks of 16 x 16 cells (16 times the sample
// world's area), each block with two houses, a terrain object and a wall
// with its wallpaper, as the sample's blocks hold them. It lives under its
// own world id, so that its area files never share a path with the sample's.
#include <string>
#include <utility>
#include <vector>

#include "home/format/area_file.h"
#include "home/format/home_file_writer.h"
#include "home/world_data/testing/sample_world_setting.h"
#include "home/world_data/utility.h"
#include "home/world_data/world_setting.h"

namespace home::world_testing {

constexpr int32_t kLargeWorldId = 9;
constexpr int32_t kLargeAreaSide = 8;
constexpr int32_t kLargeObjectsPerBlock = 4;  // two houses, a terrain object, a wall object

inline WorldSettingData LargeWorldSetting() {
    WorldSettingData d = SampleWorld1Setting();
    d.areaCountSize = {kLargeAreaSide, kLargeAreaSide};
    d.defaultBeginPoint = {128, 128};
    return d;
}

inline uint64_t LargeObjectId(uint32_t objectType) {
    ObjectUnpackData d;
    d.typeId = 1;
    d.objectTypeId = objectType;
    d.objectAssetId = 1;
    return Utility::PackObjectId(d);
}

// The area files (static and server-backed alike) as bundle entries.
inline std::vector<std::pair<std::string, std::string>> LargeWorldFiles() {
    WorldSetting world;
    world.Init(LargeWorldSetting());
    std::vector<std::pair<std::string, std::string>> files;
    for (int32_t ax = 0; ax < kLargeAreaSide; ++ax)
        for (int32_t ay = 0; ay < kLargeAreaSide; ++ay) {
            AreaContent content;
            for (int32_t lx = 0; lx < 2; ++lx)
                for (int32_t ly = 0; ly < 2; ++ly) {
                    const int4 cells = world.LogicAreaToLogicBlockGridAABB(LogicArea{{ax, ay}, {lx, ly}});
                    const int32_t x = cells.x, y = cells.y;
                    std::vector<ObjectData> builds;
                    for (int32_t k = 0; k < 2; ++k)
                        builds.push_back({0, LargeObjectId(1001 + static_cast<uint32_t>((x / 16 + y / 16 + k) % 3)),
                                          {x + 2 + 6 * k, y + 2, x + 5 + 6 * k, y + 4}});
                    content.BuildDatas.push_back({0, 2, HomeFileWriter::ObjectBlock(builds)});
                    TerrainBlockContent terrain;
                    terrain.Objects.push_back({0, LargeObjectId(3001), {x + 12, y + 12, x + 13, y + 13}});
                    content.TerrainDatas.push_back({0, 1, HomeFileWriter::TerrainBlock(terrain)});
                    const std::vector<ObjectData> walls = {{0, LargeObjectId(4001), {x, y + 15, x + 4, y + 16}}};
                    content.WallDatas.push_back({0, 1, HomeFileWriter::WallBlock(walls, {{{x, y + 15, x + 4, y + 16}, 1}})});
                }
            const std::vector<uint8_t> bytes = HomeFileWriter::AreaFile(content);
            const auto areaId = static_cast<uint32_t>(WorldSetting::LogicAreaPosToAreaIndex({ax, ay}));
            for (bool serverBacked : {false, true})
                files.emplace_back(AreaFile::AreaFilePath(kLargeWorldId, serverBacked, areaId),
                                   std::string(bytes.begin(), bytes.end()));
        }
    return files;
}

}  // namespace home::world_testing
