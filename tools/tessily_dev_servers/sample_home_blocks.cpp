/*
 * Re-encodes the sample home from its content files into the byte blocks a game server hands out.
 * Read loads the world setting, walks the grid of blocks covering the world's range and opens each
 * area file the first time a block needs it. For each block it takes the terrain, wall and build
 * parts, turns their flatbuffer records into plain objects and payload bytes through the helpers,
 * and serializes them with PersistentData. The first failure stops the walk, with its reason in
 * error.
 */
#include "tools/tessily_dev_servers/sample_home_blocks.h"

#include <map>
#include <memory>
#include <optional>

#include "engine/file_reader.h"
#include "home/format/area_file.h"
#include "home/format/persistent_data.h"
#include "home/format/terrain_extend_payload.h"
#include "home/format/wall_extend_payload.h"
#include "home/format/world_setting_file.h"
#include "home/world_data/utility.h"
#include "home/world_data/world_setting.h"

namespace tools {

namespace {

namespace IE = IsometricEngine;


// The instance id is computed from the object id and its box, and every record is stamped with the
// caller's block type. A null list gives no objects.
std::vector<home::InstanceObjData> Objects(const flatbuffers::Vector<const IE::ObjectData*>* list,
                                           home::ObjectBlockType type) {
    std::vector<home::InstanceObjData> out;
    if (list == nullptr) return out;
    for (const home::ObjectData& data : home::AreaFile::ReadObjects(list))
        out.push_back({data, home::Utility::GetInstanceCRC64ID(data.objectId, data.aabb), type});
    return out;
}

// Flatbuffers returns null for a vector that was not written, so null becomes an empty vector
// here.
template <class T>
std::vector<T> Copy(const flatbuffers::Vector<T>* v) {
    return v == nullptr ? std::vector<T>() : std::vector<T>(v->begin(), v->end());
}

// Without surface data the three surface arrays stay empty, but the surface object id, roads,
// zones and road type are still written.
std::vector<uint8_t> TerrainPayload(const IE::TerrainBlockData& t) {
    home::TerrainExtendPayload p;
    p.SurfaceObjectId = t.SurfaceObjectId();
    if (const IE::SurfaceCellData* s = t.SurfaceData()) {
        p.Data = Copy(s->Data());
        p.UvData = Copy(s->UvData());
        p.ColorData = Copy(s->ColorData());
    }
    if (t.RoadData() != nullptr)
        for (const IE::RoadCellData* r : *t.RoadData()) p.Roads.push_back({r->RoadID(), Copy(r->UvData())});
    if (t.ForbiddenZoneData() != nullptr)
        for (const IE::ForbiddenZone* z : *t.ForbiddenZoneData()) p.ForbiddenZones.push_back({z->X(), z->Y(), z->State()});
    p.RoadObjectTypeID = t.RoadObjectTypeID();
    return p.ToBytes();
}

// An entry without a box is dropped, so the payload can hold fewer wallpapers than the file lists.
std::vector<uint8_t> WallPayload(const IE::WallBlockData& w) {
    home::WallExtendPayload p;
    if (w.Wallpapers() != nullptr)
        for (const IE::WallpaperInfo* i : *w.Wallpapers())
            if (i->Aabb() != nullptr) p.Wallpapers.push_back({home::IEAABBToInt4(*i->Aabb()), i->WallpaperId()});
    return p.ToBytes();
}

}  // namespace

// Appends to blocks without clearing it. After false, the entries added before the failure are
// still there, so use the list only on true.
bool SampleHomeBlocks::Read(const std::string& homeFolder, std::vector<SampleHomeBlock>& blocks, std::string& error) {
    std::vector<uint8_t> bytes;
    const std::string settingPath = homeFolder + "/" + home::WorldSettingFile::Path(kWorld);
    if (const auto read = engine::FileReader::ReadAll(settingPath, bytes); !read)
        return error = "cannot read " + settingPath + ": " + read.reason, false;
    const auto data = home::WorldSettingFile::Read(bytes, &error);
    // The right side is built before the assignment, so the reader's own reason survives behind
    // the path.
    if (!data) return error = settingPath + ": " + error, false;
    home::WorldSetting world;
    world.Init(*data);
    // Keyed by area index; an empty optional means not opened yet. Blocks that share an area reuse
    // the one opened file.
    std::map<uint32_t, std::optional<home::AreaFile>> areas;
    const home::int2 range = world.WorldRange();
    // A block counts when its lower edge is inside the range, so a partly covered last block is
    // included: with size 16 and range 40, bx takes 0, 1 and 2.
    for (int32_t bx = 0; bx * world.BlockSize() < range.x; ++bx)
        for (int32_t by = 0; by * world.BlockSize() < range.y; ++by) {
            const uint64_t blockId = world.LogicBlockPosToBlockId({bx, by});
            uint32_t areaBlockIndex = 0, areaIndex = 0;
            home::WorldSetting::BlockIdToLogicAreaIndex(blockId, areaBlockIndex, areaIndex);
            auto& area = areas[areaIndex];
            if (!area) {
                const std::string path = homeFolder + "/" + home::AreaFile::AreaFilePath(kWorld, true, areaIndex);
                std::vector<uint8_t> areaBytes;
                if (const auto read = engine::FileReader::ReadAll(path, areaBytes); !read)
                    return error = "cannot read " + path + ": " + read.reason, false;
                area = home::AreaFile::Open(std::move(areaBytes), areaIndex, &error);
                if (!area) return error = path + ": " + error, false;
            }
            const uint32_t local = world.AreaBlockIndexToLocalAreaBlockIndex(areaBlockIndex);
            for (home::ObjectBlockType type : {home::ObjectBlockType::Terrain, home::ObjectBlockType::Wall,
                                               home::ObjectBlockType::Build}) {
                home::PersistentData d;
                d.Init(kWorld, type, blockId, kVersion);
                std::vector<home::InstanceObjData> objects;
                // Stays unset for build blocks, which get no extend data; a terrain or wall
                // payload is attached even when it lists nothing.
                std::optional<std::vector<uint8_t>> payload;
                home::PersistentExtendDataType extend = home::PersistentExtendDataType::None;
                if (type == home::ObjectBlockType::Build) {
                    const auto b = area->BuildBlock(local);
                    // A part the area file lacks is skipped, not an error, so a block adds from
                    // zero to three entries.
                    if (!b || b->root == nullptr) continue;
                    objects = Objects(b->root->Objects(), type);
                } else if (type == home::ObjectBlockType::Terrain) {
                    const auto t = area->TerrainBlock(local);
                    if (!t || t->root == nullptr) continue;
                    objects = Objects(t->root->Objects(), type);
                    payload = TerrainPayload(*t->root);
                    extend = home::PersistentExtendDataType::TerrainExtend;
                } else {
                    const auto w = area->WallBlock(local);
                    if (!w || w->root == nullptr) continue;
                    objects = Objects(w->root->Objects(), type);
                    payload = WallPayload(*w->root);
                    extend = home::PersistentExtendDataType::WallExtend;
                }
                d.SetObjects(objects, engine::Allocator::Temp);
                if (payload) {
                    auto e = std::make_unique<home::PersistentExtendBytes>(extend);
                    if (!e->Convert(*payload, engine::Allocator::Temp))
                        return error = "block " + std::to_string(blockId) + ": its payload does not convert", false;
                    d.SetExtendDatas(std::move(e));
                }
                const auto out = d.ToBytes(&error);
                if (!out) return error = "block " + std::to_string(blockId) + ": " + error, false;
                // The type is 10001 for every entry, so the id, made from block, world and part,
                // has to tell them apart. The string is built from a range, which keeps zero bytes
                // in the data.
                blocks.push_back({kWorld + 10000,
                                  static_cast<int64_t>(home::Utility::GetPersistentBlockId(blockId, kWorld, type)),
                                  std::string(out->begin(), out->end())});
            }
        }
    return true;
}

}  // namespace tools
