// Home world files for content authors:
//   home_data_tool sample [root]                 write the sample home under root (default assets/home)
//   home_data_tool check <Root> <file>           check a file, naming the first bad field
//   home_data_tool check-all <root>              check every home file and farm table under root
//   home_data_tool json <Root> <file> [out.json] print a file as one JSON line
//   home_data_tool bin <Root> <in.json> <out>    convert JSON to a file
//   home_data_tool roots                         list the root types and their asset paths
//   home_data_tool terrain [area] [--paint x,y,Type]
//                                                one line per block of an area file, or paint one
//                                                cell of its world and print what changed
// Every record goes out as one JSON line. Exit status: 0 done, 1 a file that
// cannot be read, written or used (with the reason), 2 a bad order.
#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/json_read.h"
#include "engine/object_tree.h"
#include "engine/game_object.h"
#include "home/edit/iso_object.h"
#include "home/edit/iso_world.h"
#include "home/entry/home_scene_loader.h"
#include "home/edit/iso_terrain_edit_scope_asset.h"
#include "home/click/click_asset_file.h"
#include "home/click/polygon_collision_toolkit.h"
#include "home/format/area_file.h"
#include "home/render/instance_object.h"
#include "home/features/port.h"
#include "engine/tween_ease.h"
#include "home/features/feature_kinds.h"
#include "home/render/render_kinds.h"
#include "home/render/terrain_surface_instance_object.h"
#include "home/format/home_file_check.h"
#include "home/format/home_file_writer.h"
#include "home/format/world_setting_file.h"
#include "home/edit/object_info_base.h"
#include "home/tables/building_summary_initial_manager.h"
#include "home/tables/fm_build_manager.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/tables/foundation_icon_manager.h"
#include "home/tables/object_size_info_manager.h"
#include "home/scene_world/isometric_scene_base.h"
#include "home/tables/room_camera_restriction_manager.h"
#include "home/tables/wallpaper_style_manager.h"
#include "home/terrain/persistent_wall_extend_data.h"
#include "home/terrain/iso_world_recorder.h"
#include "home/terrain/terrain_block.h"
#include "home/terrain/terrain_block_data_operator.h"
#include "home/terrain/terrain_config_asset.h"
#include "home/terrain/terrain_road_builder.h"
#include "home/terrain/terrain_runtime_data_proxy.h"
#include "home/terrain/terrain_surface_builder.h"
#include "tables/farm_tables_generated.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tools/shared/data_file_order.h"
#include "tools/shared/home_content_check.h"
#include "tools/shared/home_package.h"
#include "tools/shared/line_writer.h"
#include "tools/shared/program_switches.h"

namespace {

namespace fs = std::filesystem;
using home::HomeFileWriter;
using Bytes = std::vector<uint8_t>;

constexpr const char* kTablesFolder = "Tables";

int Usage(std::ostream& out, int code) {
    out << "usage: home_data_tool sample [root]\n"
           "       home_data_tool check <Root> <file>\n"
           "       home_data_tool check-all <root>\n"
           "       home_data_tool json <Root> <file> [out.json]\n"
           "       home_data_tool bin <Root> <in.json> <out>\n"
           "       home_data_tool roots\n"
           "       home_data_tool terrain [area file] [--paint x,y,Type]\n"
           "       home_data_tool display-templates [root]\n"
           "       home_data_tool click-assets [root]\n"
           "Roots are the home file roots and the configuration table roots (see roots).\n"
           "Exit status: 0 done, 1 a file that cannot be read, written or used, 2 a bad order.\n";
    return code;
}

void Line(const nlohmann::json& j) { tools::LineWriter::Write(j.dump()); }

const tables::TableRoot* FindRoot(std::string_view name) { return tools::HomeContentCheck::FindRoot(name); }

std::string Check(const tables::TableRoot& root, std::span<const uint8_t> bytes) {
    return tools::HomeContentCheck::Check(root, bytes);
}

// 0, or 1 with the reason on stderr.
int Write(const fs::path& path, std::string_view bytes) { return tools::DataFileOrder::Write(path.string(), bytes); }
int Write(const fs::path& path, const Bytes& bytes) {
    return Write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The farm tables of the sample.
template <class Row, class Make>
Bytes FarmTable(size_t n, Make make) {
    flatbuffers::FlatBufferBuilder b(1024);
    std::vector<flatbuffers::Offset<Row>> rows;
    for (size_t i = 0; i < n; ++i) rows.push_back(make(b, i));
    const auto data = b.CreateVector(rows);
    flatbuffers::Offset<void> root;
    if constexpr (std::is_same_v<Row, Farm::FMBuild>) root = Farm::CreateFMBuildTable(b, data).Union();
    if constexpr (std::is_same_v<Row, Farm::FMBuildRestrictionAttributes>)
        root = Farm::CreateFMBuildRestrictionAttributesTable(b, data).Union();
    if constexpr (std::is_same_v<Row, Farm::FoundationIcon>) root = Farm::CreateFoundationIconTable(b, data).Union();
    if constexpr (std::is_same_v<Row, Farm::IsoObjectSizeInfo>) root = Farm::CreateIsoObjectSizeInfoTable(b, data).Union();
    if constexpr (std::is_same_v<Row, Farm::WallpaperStyle>) root = Farm::CreateWallpaperStyleTable(b, data).Union();
    b.Finish(root);
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

struct SampleFile {
    std::string path;  // relative to the root
    std::string root;
    Bytes bytes;
};

uint32_t ConfigId(uint32_t type, uint32_t objectType, uint32_t asset) {
    return type * 1000000000u + objectType * 100000u + asset;  // fits: type 1 keeps it below 2^32
}

uint64_t ObjectIdOf(uint32_t objectType, uint32_t asset, uint8_t flip = 0) {
    home::ObjectUnpackData d;
    d.typeId = 1;
    d.objectTypeId = objectType;
    d.objectAssetId = asset;
    d.flip = flip;
    return home::Utility::PackObjectId(d);
}

home::WorldSettingData Setting(int32_t worldId) {
    home::WorldSettingData d;
    d.gridSize = 1;
    d.gridCountSize = 16;
    d.blockCountSize = 2;
    d.areaCountSize = worldId == 1 ? home::int2{2, 2} : home::int2{1, 1};
    d.initialPosition = {0, 0};
    d.streamLoadHalfSize = 24;
    d.streamUnloadHalfSize = 40;
    d.defaultBeginPoint = {32, 32};
    d.defaultZoom = 6;
    d.minmaxZoom = {3, 12, 2.5f, 13};
    d.ForbiddenZoneSize = 8;
    d.ForbiddenZoneObjectAssetId = ConfigId(1, 9001, 1);
    d.ExtendBuildObjectAssetId = ConfigId(1, 9002, 1);
    d.ExtendBuildFuncMainType = 5;
    d.ExtendBuildSubFuncType = 1;
    d.ExtendBuildFunctionId = 1;
    d.DefaultBackgroundMusic = worldId == 1 ? 1001 : 1002;
    d.DefaultAmbientSound = 2001;
    if (worldId == 1) d.visitAabb = {0, 0, 64, 64};
    return d;
}

// The sample home's terrain plan: a base surface, boxes painted over it in
// order, and boxes of road or floor cells (boxes are min x, min y, max x,
// max y in world cells, the max side open).
const std::string_view kTerrainPlan = [] {
    static const char bytes[] = {
#include "tools/home_data_tool/home_sample_terrain.json.inc"
    };
    return std::string_view(bytes, sizeof bytes);
}();

int SurfaceTypeOf(const std::string& name) {
    static const char* const kNames[] = {"Water", "Ground", "Earth", "Grass", "Snow"};
    for (int i = 0; i < 5; ++i)
        if (name == kNames[i]) return i;
    return -1;
}

// The terrain blocks of a world in memory, seen through the terrain proxy:
// blank blocks painted cell by cell through the surface builder and laid
// with roads through the road builder (so UV ids and colour words are the
// builders' own), or the configured blocks of a folder of area files.
class TerrainWorld {
public:
    explicit TerrainWorld(const home::WorldSetting& world)
        : _world(world), _proxy(world, [this](uint64_t id) { return Block(id); }, nullptr) {}

    home::TerrainRuntimeDataProxy& Proxy() { return _proxy; }

    // The sample's terrain from the embedded plan over blank blocks.
    bool Paint(std::string& error) {
        const auto plan = nlohmann::json::parse(kTerrainPlan, nullptr, false);
        if (plan.is_discarded()) return Fail(error, "the terrain plan is not JSON");
        const home::int2 size = _world.WorldRange();
        for (int32_t bx = 0; bx * _world.BlockSize() < size.x; ++bx)
            for (int32_t by = 0; by * _world.BlockSize() < size.y; ++by) {
                auto block = std::make_unique<home::TerrainBlock>();
                std::optional<std::vector<uint8_t>> types;
                std::optional<std::vector<uint64_t>> color;
                home::TerrainSurfaceBuilder::InitSurfaceData(types);
                home::TerrainSurfaceBuilder::InitSurfaceColor(color);
                block->SetupSurfaceData(ObjectIdOf(2001, 1), 0, std::move(types),
                                        std::vector<uint64_t>(home::TerrainSurfaceBuilder::UVArrayLength,
                                                              home::TerrainSurfaceBuilder::UVArrayDefaultItem),
                                        std::move(color));
                _blocks[_world.LogicBlockPosToBlockId({bx, by})] = std::move(block);
            }
        // The type of every cell first, then every cell painted once.
        const int base = SurfaceTypeOf(plan.value("base", ""));
        if (base < 0) return Fail(error, "the terrain plan has no base surface");
        std::vector<uint8_t> cells(static_cast<size_t>(size.x * size.y), static_cast<uint8_t>(base));
        for (const auto& paint : plan.value("surfaces", nlohmann::json::array())) {
            const int type = SurfaceTypeOf(paint.value("type", ""));
            const auto box = paint.value("box", std::vector<int32_t>());
            if (type < 0 || box.size() != 4) return Fail(error, "a painted box needs a type and four numbers");
            for (int32_t x = std::max(0, box[0]); x < std::min(size.x, box[2]); ++x)
                for (int32_t y = std::max(0, box[1]); y < std::min(size.y, box[3]); ++y)
                    cells[static_cast<size_t>(y * size.x + x)] = static_cast<uint8_t>(type);
        }
        home::TerrainSurfaceBuilder surface;
        surface.Init(&_proxy);
        for (int32_t y = 0; y < size.y; ++y)
            for (int32_t x = 0; x < size.x; ++x) {
                const uint8_t type = cells[static_cast<size_t>(y * size.x + x)];
                surface.SetSurfaceType({x, y}, type);
                surface.SetSurfaceUVData({x, y}, type, nullptr, nullptr);
            }
        home::TerrainRoadBuilder roads;
        roads.Init(&_proxy);
        for (const auto& road : plan.value("roads", nlohmann::json::array())) {
            const std::string main = road.value("main", "");
            const auto mainType = main == "Road"    ? home::TerrainRoadMainType::Road
                                  : main == "Floor" ? home::TerrainRoadMainType::Floor
                                                    : home::TerrainRoadMainType::None;
            const auto box = road.value("box", std::vector<int32_t>());
            if (mainType == home::TerrainRoadMainType::None || box.size() != 4)
                return Fail(error, "a road box needs main Road or Floor and four numbers");
            const int32_t step = home::TerrainRoadBuilder::RoadSizeOf(static_cast<int32_t>(mainType));
            for (int32_t x = box[0]; x < box[2]; x += step)
                for (int32_t y = box[1]; y < box[3]; y += step)
                    roads.SetRoadType(home::TerrainRuntimeDataProxy::RoadAnchor({x, y}, static_cast<int32_t>(mainType)),
                                      road.value("objectType", int16_t{0}), mainType, road.value("sub", 0));
        }
        return true;
    }

    // Every configured terrain block of the area files in one folder.
    bool Load(const fs::path& folder, std::string& error) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) {
            if (!e.is_regular_file() || e.path().extension() != ".bytes") continue;
            uint64_t stem = 0;
            try {
                stem = std::stoull(e.path().stem().string());
            } catch (const std::exception&) {
                continue;
            }
            if (stem < 1000000000ull) continue;
            const auto areaId = static_cast<uint32_t>(stem - 1000000000ull);
            Bytes bytes;
            if (const auto read = engine::FileReader::ReadAll(e.path().string(), bytes); !read)
                return Fail(error, "cannot read " + e.path().string() + ": " + read.reason);
            auto area = home::AreaFile::Open(std::move(bytes), areaId, &error);
            if (!area) return Fail(error, e.path().string() + ": " + error);
            _areas.push_back(std::make_unique<home::AreaFile>(std::move(*area)));
        }
        if (ec) return Fail(error, "cannot read " + folder.string() + ": " + ec.message());
        const home::int2 size = _world.WorldRange();
        for (int32_t bx = 0; bx * _world.BlockSize() < size.x; ++bx)
            for (int32_t by = 0; by * _world.BlockSize() < size.y; ++by) {
                const uint64_t id = _world.LogicBlockPosToBlockId({bx, by});
                uint32_t areaBlockIndex = 0, areaIndex = 0;
                home::WorldSetting::BlockIdToLogicAreaIndex(id, areaBlockIndex, areaIndex);
                for (const auto& area : _areas) {
                    if (area->AreaId() != areaIndex) continue;
                    const auto nested = area->TerrainBlock(_world.AreaBlockIndexToLocalAreaBlockIndex(areaBlockIndex));
                    if (!nested || nested->root == nullptr) continue;
                    auto block = std::make_unique<home::TerrainBlock>();
                    if (home::TerrainBlockDataOperator::SetupTerrain(*block, *nested->root, id))
                        _blocks[id] = std::move(block);
                }
            }
        return true;
    }

    home::TerrainBlock* Block(uint64_t id) const {
        const auto it = _blocks.find(id);
        return it == _blocks.end() ? nullptr : it->second.get();
    }

    // The painted block as the area file keeps it: the block's cells and
    // the words they address.
    void Fill(uint64_t id, home::TerrainBlockContent& terrain) const {
        const home::PersistentTerrainExtendData* e = Block(id) != nullptr ? Block(id)->TerrainExtendData() : nullptr;
        if (e == nullptr) return;
        using P = home::PersistentTerrainExtendData;
        const home::TerrainSurfaceData& s = e->SurfaceData();
        terrain.SurfaceObjectId = s.SurfaceObjectId();
        terrain.HasSurface = true;
        terrain.Data.assign(s.GetData()->begin(), s.GetData()->begin() + P::BlockCellCount);
        terrain.UvData.assign(s.GetUVData()->begin(), s.GetUVData()->begin() + P::UVWordsPerBlock);
        terrain.ColorData.assign(s.GetColorData()->begin(), s.GetColorData()->begin() + P::ColorWordsPerBlock);
        terrain.RoadObjectTypeID = e->RoadObjectTypeID();
        if (const auto& map = e->RoadData().GetRoadMap())
            for (const auto& [cell, roadId] : *map) terrain.Roads.push_back({roadId, e->RoadData().GetUVData(cell)});
    }

private:
    static bool Fail(std::string& error, std::string what) {
        error = std::move(what);
        return false;
    }

    const home::WorldSetting& _world;
    std::vector<std::unique_ptr<home::AreaFile>> _areas;
    std::map<uint64_t, std::unique_ptr<home::TerrainBlock>> _blocks;
    home::TerrainRuntimeDataProxy _proxy;
};

// Where the sample scripts name their crops' sprites.
constexpr const char* kCropSpriteFolder = "Assets/Home/Sprites/Plants/";

// The unlock bubble's assets, which the cottage's and the port's templates name.
constexpr const char* kBubbleMesh = "Assets/Home/Features/UnlockBubble.mesh";
constexpr const char* kBubbleLockMat = "Assets/Home/Features/UnlockBubble_Lock.mat";
constexpr const char* kBubbleConfirmMat = "Assets/Home/Features/UnlockBubble_Confirm.mat";
constexpr std::string_view kBubbleQuad =
    R"({"vertices": [[-0.5, 0, 0], [0.5, 0, 0], [0.5, 1, 0], [-0.5, 1, 0]], "triangles": [0, 1, 2, 0, 2, 3],)"
    R"( "uv": [[0, 0], [1, 0], [1, 1], [0, 1]]})"
    "\n";
// The locked-zone markers the zone template names: a cell's quad on the
// zone's corner, a quad of two cells on its centre, and their materials.
constexpr const char* kZoneLockMesh = "Assets/Home/ForbiddenZone/Lock.mesh";
constexpr const char* kZoneCentreMesh = "Assets/Home/ForbiddenZone/Centre.mesh";
constexpr const char* kZoneLockMat = "Assets/Home/ForbiddenZone/Lock.mat";
constexpr const char* kZoneEnableUnlockMat = "Assets/Home/ForbiddenZone/EnableUnlock.mat";
constexpr const char* kZoneUnlockConfirmMat = "Assets/Home/ForbiddenZone/UnlockConfirm.mat";
constexpr std::string_view kZoneLockQuad =
    R"({"vertices": [[-0.5, -0.5, 0], [0.5, -0.5, 0], [0.5, 0.5, 0], [-0.5, 0.5, 0]], "triangles": [0, 1, 2, 0, 2, 3],)"
    R"( "uv": [[0, 0], [1, 0], [1, 1], [0, 1]]})"
    "\n";
constexpr std::string_view kZoneCentreQuad =
    R"({"vertices": [[-1, -1, 0], [1, -1, 0], [1, 1, 0], [-1, 1, 0]], "triangles": [0, 1, 2, 0, 2, 3],)"
    R"( "uv": [[0, 0], [1, 0], [1, 1], [0, 1]]})"
    "\n";

// The function buildings of the first area, by object number: the locked
// cottage, three fields, the port, an extension plot standing on the block's
// zone that is being opened, and the board-game house.
struct SampleFeature {
    int32_t objectNo;
    home::FuncUnpackData func;
    uint32_t objectType = 0, asset = 0;  // 0: the block's usual building
    bool onZone = false;
};
// The port is the configuration object the features know it by.
constexpr uint32_t kPortObjectType = 2000, kPortAsset = 1010, kRodObjectType = 1200;
// The farm field's configuration object (type 1, object type 4000, asset 1010).
constexpr uint32_t kFieldObjectType = 4000, kFieldAsset = 1010;
const SampleFeature kSampleFeatures[] = {
    {0, {1, 1, 1}},       {1, {4, 1, 2}},
    {2, {4, 1, 3}},       {3, {4, 1, 4}},
    {4, {2, 2, 1}, kPortObjectType, kPortAsset},
    {5, {5, 1, 7}, 0, 0, true},
    {6, {1, 2, 6}},
};

const SampleFeature* FeatureAt(int32_t objectNo) {
    for (const SampleFeature& f : kSampleFeatures)
        if (f.objectNo == objectNo) return &f;
    return nullptr;
}

// The locked zone of a world 1 block, by the block's first cell.
home::int2 ZoneOfBlock(home::int2 blockCell) { return {blockCell.x + 8, blockCell.y + 8}; }

// The locked-zone link tables of world 1: each block's zone has a link id
// (block by block along x, then y) and borders the zones of the blocks
// beside it, so opening a zone makes the locked zones next to it buyable.
bool LockedZoneLinkTables(const home::WorldSetting& world, nlohmann::json& zones, nlohmann::json& connections) {
    zones = nlohmann::json::array();
    connections = nlohmann::json::array();
    const int32_t size = world.BlockSize();
    const home::int2 range = world.WorldRange();
    if (size <= 0) return false;
    const int32_t columns = range.x / size, rows = range.y / size;
    auto linkOf = [&](int32_t bx, int32_t by) { return by * columns + bx + 1; };
    int32_t connection = 0;
    for (int32_t by = 0; by < rows; ++by)
        for (int32_t bx = 0; bx < columns; ++bx) {
            const home::int2 zone = ZoneOfBlock({bx * size, by * size});
            zones.push_back({{"LinkID", linkOf(bx, by)}, {"ForbiddenZoneX", zone.x}, {"ForbiddenZoneY", zone.y}});
            if (bx + 1 < columns)
                connections.push_back({{"ID", ++connection}, {"LinkID1", linkOf(bx, by)}, {"LinkID2", linkOf(bx + 1, by)}});
            if (by + 1 < rows)
                connections.push_back({{"ID", ++connection}, {"LinkID1", linkOf(bx, by)}, {"LinkID2", linkOf(bx, by + 1)}});
        }
    return true;
}

// One area of world 1: 2 x 2 blocks of 16 x 16 cells.
Bytes Area(const home::WorldSetting& world, const TerrainWorld& painted, home::int2 area) {
    home::AreaContent content;
    int32_t objectNo = 0;
    for (int32_t lx = 0; lx < 2; ++lx)
        for (int32_t ly = 0; ly < 2; ++ly) {
            const home::LogicArea logic{area, {lx, ly}};
            const home::int4 cells = world.LogicAreaToLogicBlockGridAABB(logic);
            const int32_t x = cells.x, y = cells.y;
            // Two buildings per block; the first area holds the function buildings.
            std::vector<home::ObjectData> builds;
            for (int32_t k = 0; k < 2; ++k, ++objectNo) {
                home::ObjectData build{0, ObjectIdOf(1001 + objectNo % 3, 1 + k, static_cast<uint8_t>(k)),
                                       {x + 2 + 6 * k, y + 2, x + 5 + 6 * k, y + 4}};
                const SampleFeature* feature = area == home::int2{0, 0} ? FeatureAt(objectNo) : nullptr;
                if (feature != nullptr) {
                    build.funcInstanceId = home::Utility::PackFuncId(feature->func);
                    if (feature->objectType != 0) build.objectId = ObjectIdOf(feature->objectType, feature->asset);
                    if (feature->onZone) build.aabb = {x + 10, y + 10, x + 13, y + 13};
                }
                builds.push_back(build);
            }
            content.BuildDatas.push_back({0, 2, HomeFileWriter::ObjectBlock(builds)});

            home::TerrainBlockContent terrain;
            painted.Fill(world.LogicBlockPosToBlockId({x / world.BlockSize(), y / world.BlockSize()}), terrain);
            // Locked zones in every state across the world's blocks.
            const int32_t state = (objectNo / 2) % 6;
            const home::int2 zone = ZoneOfBlock({x, y});
            terrain.ForbiddenZones.push_back({zone.x, zone.y, state});
            terrain.Objects.push_back({0, ObjectIdOf(3001, 1), {x + 12, y + 12, x + 13, y + 13}});
            content.TerrainDatas.push_back({0, 1, HomeFileWriter::TerrainBlock(terrain)});

            const std::vector<home::ObjectData> wallObjects = {{0, ObjectIdOf(4001, 1), {x, y + 15, x + 4, y + 16}}};
            const std::vector<home::WallpaperEntry> papers = {{{x, y + 15, x + 4, y + 16}, 1}};
            content.WallDatas.push_back({0, 1, HomeFileWriter::WallBlock(wallObjects, papers)});
        }
    return HomeFileWriter::AreaFile(content);
}

// The board-game room, world 2: one area of 2 x 2 blocks with a ring of the
// 40 board squares (square i has function id 100 + i: room 10001, index i)
// and the fund box inside it.
constexpr uint32_t kSquareObjectType = 1301, kFundBoxObjectType = 1302;
constexpr int32_t kBoardMin = 10, kBoardSide = 11;

Bytes BoardArea(const home::WorldSetting& world, const TerrainWorld& painted) {
    std::vector<home::ObjectData> things;
    home::int2 at{kBoardMin, kBoardMin};
    const home::int2 turns[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int32_t i = 0; i < 40; ++i) {
        things.push_back({home::Utility::PackFuncId({5, 10, 100 + i}), ObjectIdOf(kSquareObjectType, 1),
                          {at.x, at.y, at.x + 1, at.y + 1}});
        const home::int2 step = turns[i / (kBoardSide - 1)];
        at = {at.x + step.x, at.y + step.y};
    }
    things.push_back({home::Utility::PackFuncId({5, 12, 1}), ObjectIdOf(kFundBoxObjectType, 1), {14, 14, 17, 17}});
    home::AreaContent content;
    for (int32_t lx = 0; lx < 2; ++lx)
        for (int32_t ly = 0; ly < 2; ++ly) {
            const home::int4 cells = world.LogicAreaToLogicBlockGridAABB(home::LogicArea{{0, 0}, {lx, ly}});
            std::vector<home::ObjectData> builds;
            for (const home::ObjectData& t : things)
                if (t.aabb.x >= cells.x && t.aabb.x < cells.x + world.BlockSize() && t.aabb.y >= cells.y &&
                    t.aabb.y < cells.y + world.BlockSize())
                    builds.push_back(t);
            content.BuildDatas.push_back({0, static_cast<int32_t>(builds.size()), HomeFileWriter::ObjectBlock(builds)});
            home::TerrainBlockContent terrain;
            painted.Fill(world.LogicBlockPosToBlockId({lx, ly}), terrain);
            content.TerrainDatas.push_back({0, 1, HomeFileWriter::TerrainBlock(terrain)});
            content.WallDatas.push_back({0, 0, HomeFileWriter::WallBlock({}, {})});
        }
    return HomeFileWriter::AreaFile(content);
}

// A small RGBA picture as a PNG file: a road piece in two shades.
Bytes RoadTexture(uint8_t r, uint8_t g, uint8_t b) {
    constexpr uint32_t kSide = 8;
    std::string raw;
    for (uint32_t y = 0; y < kSide; ++y) {
        raw.push_back(0);  // no filter
        for (uint32_t x = 0; x < kSide; ++x) {
            const bool edge = x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1;
            raw += {static_cast<char>(edge ? r / 2 : r), static_cast<char>(edge ? g / 2 : g),
                    static_cast<char>(edge ? b / 2 : b), static_cast<char>(255)};
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto be32 = [](Bytes& to, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) to.push_back(static_cast<uint8_t>(v >> s));
    };
    auto chunk = [&](const char* type, const Bytes& data) {
        be32(out, static_cast<uint32_t>(data.size()));
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        be32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    };
    Bytes header;
    be32(header, kSide);
    be32(header, kSide);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

// The road configuration template: object type 201 lays roads from the
// lower half of its texture, 301 floors from the upper half.
Bytes RoadConfigTemplate() {
    const nlohmann::ordered_json tree = {
        {"name", "TerrainConfigAsset"},
        {"components", {"TerrainConfigAsset"}},
        {"fields",
         {{"TerrainConfigAsset",
           {{"_roadConfigAsset",
             {{"_defaultMaterial", "Road/Default"},
              {"_configs",
               {{{"objectTypeID", 201}, {"terrainTypeID", 2000}, {"material", "Road/Stone"}, {"uvOffset", 0}},
                {{"objectTypeID", 301}, {"terrainTypeID", 3000}, {"material", "Road/Plank"}, {"uvOffset", 1}}}}}}}}}}};
    const std::string text = tree.dump(2) + "\n";
    return {text.begin(), text.end()};
}

// The new home's feature content: the warehouse's stored buildings, the
// board game's two dice, the terrain test grid and the touch script that
// stores and takes out buildings, throws the dice and dumps the terrain views.
void FeatureSample(std::vector<SampleFile>& files) {
    auto text = [&files](std::string path, const nlohmann::ordered_json& doc) {
        const std::string t = doc.dump(2) + "\n";
        files.push_back({std::move(path), "", Bytes(t.begin(), t.end())});
    };
    const uint32_t house = ConfigId(1, 1001, 1), tower = ConfigId(1, 1003, 1);
    text("features/stored_buildings.json",
         nlohmann::ordered_json::array({{{"buildId", house}, {"functionId", 101}, {"count", 2}},
                                        {{"buildId", tower}, {"functionId", 301}, {"count", 1}}}));
    auto die = [](const std::string& name, double seconds) {
        nlohmann::ordered_json effects = nlohmann::ordered_json::array();
        for (const char* e : {"12", "34", "56"}) effects.push_back({{"name", e}, {"active", false}});
        return nlohmann::ordered_json{
            {"clipSeconds", seconds},
            {"tree",
             {{"name", name},
              {"children", {{{"name", "Fx"}, {"children", {{{"name", "Dice"}, {"children", effects}}}}}}}}}};
    };
    text("features/dice.json", {{"dice", {die("Dice1", 0.4), die("Dice2", 0.3)}}});
    text("Tests/TerrainSurface/surfaceInfoData.json",
         nlohmann::ordered_json::array({{1, 1, 3, 3}, {1, 4, 3, 0}, {2, 2, 0, 0}, {1, 1, 1, 4}}));
    text("touches/features.json",
         {{"steps",
           {{{"op", "editMode"}, {"on", true}},
            {{"op", "warehouse"}},
            {{"op", "tap"}, {"cell", {18, 18}}},  // a house in the start view
            {{"op", "store"}},
            {{"op", "openZone"}, {"cell", {9, 9}}},
            {{"op", "takeOut"}, {"object", tower}},
            {{"op", "create"}, {"object", tower}, {"func", 301}, {"count", 1}},
            {{"op", "tap"}, {"cell", {13, 13}}},
            {{"op", "confirm"}},
            {{"op", "end"}},
            {{"op", "dice"}, {"faces", {3, 3}}, {"to", {{2, 3}, {4, 3}}}},
            {{"op", "dice"}, {"faces", {2, 5}}, {"seed", 7}},
            {{"op", "terrainViews"}},
            {{"op", "frames"}, {"n", 10}}}}});
}

std::vector<SampleFile> Sample(std::string& error) {
    std::vector<SampleFile> files;
    for (int32_t world : {1, 2})
        files.push_back({home::WorldSettingFile::Path(world), "WorldSettingData", HomeFileWriter::WorldSetting(Setting(world))});
    home::WorldSetting world1;
    world1.Init(Setting(1));
    TerrainWorld painted(world1);
    if (!painted.Paint(error)) return {};
    for (bool serverBacked : {false, true})
        for (int32_t ax = 0; ax < 2; ++ax)
            for (int32_t ay = 0; ay < 2; ++ay) {
                const auto areaId = static_cast<uint32_t>(home::WorldSetting::LogicAreaPosToAreaIndex({ax, ay}));
                files.push_back({home::AreaFile::AreaFilePath(1, serverBacked, areaId), "AreaData", Area(world1, painted, {ax, ay})});
            }
    home::WorldSetting world2;
    world2.Init(Setting(2));
    for (bool serverBacked : {false, true})
        files.push_back({home::AreaFile::AreaFilePath(2, serverBacked, 0), "AreaData", BoardArea(world2, painted)});
    files.push_back({home::TerrainConfigAsset::AssetPath, "", RoadConfigTemplate()});
    {
        // The edit mode's data asset: what the foundation plates, the pad and the outline draw with.
        const std::string text = nlohmann::ordered_json{{"material", "EditMode/Foundation"},
                                                        {"iconMaterial", "EditMode/FoundationIcon"},
                                                        {"foundationMesh", "EditMode/FoundationMesh"},
                                                        {"arrowTexture", "EditMode/Arrow"},
                                                        {"bottomPadTexture", "EditMode/BottomPad"},
                                                        {"furnitureScale", "EditMode/FurnitureScale"}}
                                     .dump(2) + "\n";
        files.push_back({home::IsometricSceneBase::FoundationRendererPath, "", {text.begin(), text.end()}});
    }
    files.push_back({home::TerrainRoadBuilder::RoadTexturePath(201), "", RoadTexture(150, 140, 130)});
    files.push_back({home::TerrainRoadBuilder::RoadTexturePath(301), "", RoadTexture(170, 120, 70)});
    // The sample scripts' crops by growth state, and their icons on the
    // warehouse counter: small pictures the features load as sprites.
    for (const auto& [crop, shade] : {std::pair{"wheat", uint8_t{220}}, std::pair{"carrot", uint8_t{240}}})
        for (const char* state : {"1", "2", "3", "icon"})
            files.push_back({std::string(kCropSpriteFolder) + crop + "_" + state + ".png", "",
                             RoadTexture(shade, static_cast<uint8_t>(shade / 2), 40)});
    std::vector<home::RoomRow> rooms;
    // Rooms 1 to 3 in three of the room world's four blocks.
    for (int32_t r = 0; r < 3; ++r) {
        home::RoomRow row;
        row.RoomId = 1 + r;
        const float x = 16.0f * (r % 2), y = 16.0f * (r / 2);
        row.BeginPoint = home::float3{x + 8, y + 8, 0};
        row.Aabb = home::float4{x, y, x + 16, y + 16};
        row.DefaultZoom = r == 0 ? 0 : 5;
        row.MinmaxZoom = r == 2 ? std::optional<home::float4>(home::float4{2, 8, 1.5f, 9}) : std::nullopt;
        row.BackgroundMusic = r == 1 ? 1003 : 0;
        row.SupportSea = r == 0;
        row.SupportIsoEdit = r != 2;
        rooms.push_back(row);
    }
    files.push_back({std::string(home::RoomCameraRestrictionManager::RoomSettingPath) + "2" +
                         home::RoomCameraRestrictionManager::RoomCfgFile,
                     "WorldRoomCamRestrictionSet", HomeFileWriter::RoomFile(2, rooms)});
    files.push_back({home::BuildingSummaryInitialManager::kAssetPath, "BuildingSummaryData",
                     HomeFileWriter::BuildingSummary({{1, ConfigId(1, 1001, 1), -1, 2, 2, 5, 4, false,
                                                       home::Utility::PackFuncId({1, 1, 1}), 0},
                                                      {2, ConfigId(1, 1002, 2), -1, 8, 2, 11, 4, false,
                                                       home::Utility::PackFuncId({4, 1, 2}), 1},
                                                      {3, ConfigId(1, 1003, 1), 201, 4, 4, 6, 6, true, 0, 0}})});

    const std::string tables = std::string(kTablesFolder) + "/";
    auto key = [&](const char* name) { return tables + config::FlatbufferObjManager::transKey(name); };
    files.push_back({key(home::FMBuildManager::TableName), "FMBuildTable",
                     FarmTable<Farm::FMBuild>(3, [](flatbuffers::FlatBufferBuilder& b, size_t i) {
                         const auto id = static_cast<int32_t>(ConfigId(1, 1001 + static_cast<uint32_t>(i), 1));
                         // Strings in a fixed order (the last first): every compiler writes the same bytes.
                         const auto type = b.CreateString(i == 2 ? "17" : "5");
                         const auto icon = b.CreateString("Icons/Build_" + std::to_string(i));
                         const auto resource = b.CreateString("Build");
                         return Farm::CreateFMBuild(b, id, 100 + static_cast<int32_t>(i), resource, icon, type, 100, 1, 1,
                                                    10, 5);
                     })});
    files.push_back({key(home::FmBuildRestrictionAttributesManager::TableName), "FMBuildRestrictionAttributesTable",
                     FarmTable<Farm::FMBuildRestrictionAttributes>(2, [](flatbuffers::FlatBufferBuilder& b, size_t i) {
                         const uint32_t id = i == 0 ? 0 : ConfigId(1, 1001, 1);
                         return Farm::CreateFMBuildRestrictionAttributes(b, id, true, true, true, true, 2, i == 0,
                                                                         false, true, false);
                     })});
    files.push_back({key(home::FoundationIconManager::TableName), "FoundationIconTable",
                     FarmTable<Farm::FoundationIcon>(2, [](flatbuffers::FlatBufferBuilder& b, size_t i) {
                         return Farm::CreateFoundationIcon(b, static_cast<int32_t>(i) + 1,
                                                           b.CreateString("Foundation/F" + std::to_string(i + 1)));
                     })});
    files.push_back({key(home::ObjectSizeInfoManager::TableName), "IsoObjectSizeInfoTable",
                     FarmTable<Farm::IsoObjectSizeInfo>(2, [](flatbuffers::FlatBufferBuilder& b, size_t i) {
                         // The first house is drawn from the front only, the second from both sides.
                         home::ObjectInfoBase info;
                         info.id = ConfigId(1, 1001 + static_cast<uint32_t>(i), 1);
                         info.frontPicture = "Build_" + std::to_string(i) + "_front";
                         if (i == 1) info.backPicture = "Build_1_back";
                         info.useAnchor = i == 0;
                         info.anchorX = static_cast<int32_t>(i);
                         info.anchorY = 1;
                         const auto [ax, ay] = info.GetConvertedAnchor();
                         const std::vector<int32_t> anchor = {ax, ay};
                         return Farm::CreateIsoObjectSizeInfo(b, info.id, info.useAnchor, b.CreateVector(anchor),
                                                              static_cast<int32_t>(info.GetFlipType()));
                     })});
    constexpr size_t kWallpapers = 2;
    files.push_back({key(home::WallpaperStyleManager::TableName), "WallpaperStyleTable",
                     FarmTable<Farm::WallpaperStyle>(kWallpapers, [](flatbuffers::FlatBufferBuilder& b, size_t i) {
                         const auto icon = b.CreateString("Icons/Paper");
                         const auto asset = b.CreateString("Paper_" + std::to_string(i + 1));
                         return Farm::CreateWallpaperStyle(b, static_cast<int32_t>(i) + 1, 1, 300, asset, icon);
                     })});
    // Each style's material, where the walls load it from.
    for (size_t i = 1; i <= kWallpapers; ++i) {
        const std::string material = "{}\n";
        files.push_back({"Assets/AX/WH/Mnw_01/Paper_" + std::to_string(i) + ".mat", "", {material.begin(), material.end()}});
    }
    // The unlock bubble over a locked or unlock-confirm cottage: a quad of
    // a cell and its two materials, which the cottages' template names.
    files.push_back({kBubbleMesh, "", Bytes(kBubbleQuad.begin(), kBubbleQuad.end())});
    for (const char* material : {kBubbleLockMat, kBubbleConfirmMat}) {
        const std::string text = "{}\n";
        files.push_back({material, "", {text.begin(), text.end()}});
    }
    files.push_back({kZoneLockMesh, "", Bytes(kZoneLockQuad.begin(), kZoneLockQuad.end())});
    files.push_back({kZoneCentreMesh, "", Bytes(kZoneCentreQuad.begin(), kZoneCentreQuad.end())});
    for (const char* material : {kZoneLockMat, kZoneEnableUnlockMat, kZoneUnlockConfirmMat}) {
        const std::string text = "{}\n";
        files.push_back({material, "", {text.begin(), text.end()}});
    }
    // The locked-zone links of world 1's zones; no link is held back by the
    // version, and the home plays no sound of its own.
    nlohmann::json zoneRows, connectionRows;
    if (!LockedZoneLinkTables(world1, zoneRows, connectionRows)) {
        error = "the sample world has no blocks to link";
        return files;
    }
    const std::pair<const char*, const char*> rowTables[] = {{"LFZInfoTable", "Farm/LFZInfo.bin"},
                                                             {"ConnectionInfoTable", "Farm/ConnectionInfo.bin"},
                                                             {"FZVersionLimitInfoTable", "Farm/FZVersionLimitInfo.bin"},
                                                             {"SoundEffectTable", "SoundEffect/SoundEffect.bin"},
                                                             {"AudioConfigTable", "AudioConfig/AudioConfig.bin"},
                                                             {"FlyPathNameDataTable", "FlyPathNameData/FlyPathNameData.bin"}};
    // The harvested crop's flight to the warehouse counter (the harvest
    // effect's curve), preloaded by name.
    const std::string harvestName = "FarmExptoUIPath";
    const std::string harvestFlight = harvestName + ".asset";
    for (const auto& [root, name] : rowTables) {
        const std::string_view table = root;
        const nlohmann::json rows = table == "LFZInfoTable"           ? zoneRows
                                    : table == "ConnectionInfoTable"  ? connectionRows
                                    : table == "FlyPathNameDataTable" ? nlohmann::json::array({{{"FlyPathName", harvestName}}})
                                                                      : nlohmann::json::array();
        const tables::TableRoot* r = tables::TableRegistry::Find(root);
        Bytes bytes;
        std::string why;
        if (r == nullptr || !tables::TableCheck::FromJson(*r, nlohmann::json{{"Data", rows}}.dump(), bytes, why)) {
            error = std::string("cannot write the table ") + name + ": " + why;
            return files;
        }
        files.push_back({key(name), root, std::move(bytes)});
    }
    // The harvest flight's curve: up from the field over an arc to the
    // counter (its first and last points are each flight's own), spinning a
    // turn and swelling before it shrinks into the counter.
    {
        const std::string curve =
            nlohmann::ordered_json{
                {"FlyPathConfigs",
                 {{{"Duration", 0.8},
                   {"EaseType", static_cast<int>(engine::Ease::InOutSine)},
                   {"RotationZSpeed", 1.25},
                   {"RotationClockwise", true},
                   {"PathPointsV3", {{0, 0, 0}, {4, 9, 0}, {0, 0, 0}}},
                   {"ScaleAnim", {{0, 1, 0, 0}, {0.5, 1.3, 0, 0}, {1, 0.6, 0, 0}}}}}}}
                .dump(2) + "\n";
        files.push_back({std::string(home_run::kFlyPathFolder) + harvestFlight, "", {curve.begin(), curve.end()}});
    }
    // The audio manager's mixer, with the groups and snapshots it switches.
    const std::string mixer = R"({"groups": {"Master": 0, "Music": 0, "SFX": 0, "Ambient": 0},
 "snapshots": {"Default": {"Music": 0, "SFX": 0, "Ambient": 0},
               "MuteMusic": {"Music": -80}}}
)";
    files.push_back({"Resources/AudioMixer.json", "", Bytes(mixer.begin(), mixer.end())});
    FeatureSample(files);
    return files;
}

int RunSample(const fs::path& root) {
    std::string error;
    const std::vector<SampleFile> files = Sample(error);
    if (!error.empty()) {
        std::cerr << "cannot paint the sample terrain: " << error << "\n";
        return 1;
    }
    for (const SampleFile& f : files) {
        if (Write(root / f.path, f.bytes) != 0) return 1;
        Line({{"file", f.path}, {"root", f.root}, {"bytes", f.bytes.size()}});
    }
    return 0;
}

int RunCheckAll(const fs::path& root) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        std::cerr << "cannot read " << root.string() << ": not a folder\n";
        return 1;
    }
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    int status = 0;
    for (const std::string& rel : files) {
        const tables::TableRoot* r = tools::HomeContentCheck::RootOfPath(rel);
        if (r == nullptr) continue;
        Bytes bytes;
        engine::FileReader::Result read = engine::FileReader::ReadAll((root / rel).string(), bytes);
        std::string fault = read ? Check(*r, bytes) : "cannot read: " + read.reason;
        Line({{"file", rel}, {"root", std::string(r->name)}, {"ok", fault.empty()}, {"fault", fault}});
        if (!fault.empty()) status = 1;
    }
    return status;
}

// The world setting of an area file under <root>/<world folder>/<world>/.
std::optional<home::WorldSettingData> SettingOfArea(const std::string& areaPath, std::string& error) {
    const std::string folder = home::AreaFile::kWorldFolder;
    const size_t at = areaPath.find(folder);
    if (at == std::string::npos) {
        error = "not under a home world folder (" + folder + ")";
        return std::nullopt;
    }
    const int32_t worldId = std::atoi(areaPath.c_str() + at + folder.size());
    const std::string path = areaPath.substr(0, at) + home::WorldSettingFile::Path(worldId);
    Bytes bytes;
    if (const auto read = engine::FileReader::ReadAll(path, bytes); !read) {
        error = "cannot read the world setting " + path + ": " + read.reason;
        return std::nullopt;
    }
    auto setting = home::WorldSettingFile::Read(bytes, &error);
    if (!setting) error = path + ": " + error;
    return setting;
}

// "x,y,Type": a world cell and a surface type by name.
bool ParsePaint(const std::string& text, home::int2& cell, int& type) {
    const size_t a = text.find(','), b = text.find(',', a == std::string::npos ? a : a + 1);
    if (a == std::string::npos || b == std::string::npos) return false;
    try {
        size_t used = 0;
        cell.x = std::stoi(text.substr(0, a), &used);
        if (used != a) return false;
        cell.y = std::stoi(text.substr(a + 1, b - a - 1), &used);
        if (used != b - a - 1) return false;
    } catch (const std::exception&) {
        return false;
    }
    type = SurfaceTypeOf(text.substr(b + 1));
    return type >= 0;
}

// Paints one cell of the area file's world (its type and colour words, then
// its UV ids) and prints the cells whose data changed, the journal lines and
// the new surface and block versions of the blocks written.
int RunPaint(const std::string& path, const home::WorldSettingData& data, home::int2 cell, int type) {
    home::WorldSetting world;
    world.Init(data);
    TerrainWorld terrain(world);
    std::string error;
    if (!terrain.Load(fs::path(path).parent_path(), error)) {
        std::cerr << error << "\n";
        return 1;
    }
    home::TerrainRuntimeDataProxy& proxy = terrain.Proxy();
    if (terrain.Block(proxy.LogicGridToBlockId(cell)) == nullptr || cell.x < 0 || cell.y < 0) {
        std::cerr << "cell (" << cell.x << ", " << cell.y << ") is in no configured terrain block\n";
        return 1;
    }
    // What the renderer reads of a cell: its type, colour words and UV ids.
    auto state = [&](home::int2 g) {
        std::vector<uint64_t> s{proxy.GetSurfaceType(g.x, g.y, 255)};
        const home::TerrainBlock* block = terrain.Block(proxy.LogicGridToBlockId(g));
        if (block == nullptr || block->TerrainExtendData() == nullptr) return s;
        const home::TerrainSurfaceData& d = block->TerrainExtendData()->SurfaceData();
        const home::int2 l = proxy.LogicGridToBlockLocationGrid(g);
        const int32_t index = proxy.PackBlockLocationGrid(l);
        for (int32_t w = 0; w < 3; ++w) s.push_back(d.GetColorData(index * 3 + w));
        for (int32_t p = 0; p < 9; ++p) {
            uint16_t id = 0;
            home::TerrainSurfaceBuilder::GetBlockUVID(d.GetUVData() ? &*d.GetUVData() : nullptr, l.x, l.y,
                                                      static_cast<home::TerrainSurfaceGridPos>(p), id);
            s.push_back(id);
        }
        return s;
    };
    std::vector<std::pair<home::int2, std::vector<uint64_t>>> before;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) before.push_back({{cell.x + dx, cell.y + dy}, {}});
    for (auto& [g, s] : before) s = state(g);

    // The journal's times come from a fixed clock: the same paint prints the same line.
    constexpr std::time_t kJournalTime = 1767225600;  // 2026-01-01 00:00:00 UTC
    home::IsoWorldRecorder::SetClock([] { return kJournalTime; });
    home::IsoWorldRecorder::SetEnabled(true);
    home::IsoWorldRecorder::Clear();
    home::TerrainSurfaceBuilder surface;
    surface.Init(&proxy);
    surface.SetSurfaceType(cell, static_cast<uint8_t>(type));
    surface.SetSurfaceUVData(cell, static_cast<uint8_t>(type), nullptr, nullptr);

    nlohmann::json changed = nlohmann::json::array();
    std::set<uint64_t> blocks;
    for (const auto& [g, s] : before)
        if (state(g) != s) {
            changed.push_back({g.x, g.y});
            blocks.insert(proxy.LogicGridToBlockId(g));
        }
    nlohmann::json versions = nlohmann::json::array();
    for (const uint64_t id : blocks) {
        const home::TerrainBlock* block = terrain.Block(id);
        versions.push_back({{"block", id},
                            {"surfaceVersion", block->TerrainExtendData()->SurfaceData().SurfaceDataVersion()},
                            {"blockVersion", block->Version()}});
    }
    static const char* const kTypes[] = {"Water", "Ground", "Earth", "Grass", "Snow"};
    Line({{"paint", {{"x", cell.x}, {"y", cell.y}, {"surface", kTypes[type]}}},
          {"changedCells", changed},
          {"journal", home::IsoWorldRecorder::Lines()},
          {"blocks", versions}});
    home::IsoWorldRecorder::SetEnabled(false);
    return 0;
}

// One line per block of a configured area file: surface cells by type,
// roads, locked zones with their ids and wallpapers; with a paint order, the
// paint's result instead.
int RunTerrain(const std::string& path, const std::optional<std::string>& paint) {
    home::int2 cell;
    int type = -1;
    if (paint && !ParsePaint(*paint, cell, type)) {
        std::cerr << "--paint wants x,y,Type with Type one of Water, Ground, Earth, Grass, Snow\n";
        return 2;
    }
    Bytes bytes;
    const engine::FileReader::Result read = engine::FileReader::ReadAll(path, bytes);
    if (!read) {
        std::cerr << "cannot read " << path << ": " << read.reason << "\n";
        return 1;
    }
    std::string error;
    auto area = home::AreaFile::Open(std::move(bytes), 0, &error);
    if (!area) {
        std::cerr << path << ": " << error << "\n";
        return 1;
    }
    const auto setting = SettingOfArea(path, error);
    if (!setting) {
        std::cerr << path << ": " << error << "\n";
        return 1;
    }
    if (paint) return RunPaint(path, *setting, cell, type);
    const int32_t zoneSize = setting->ForbiddenZoneSize > 0 ? setting->ForbiddenZoneSize : 3;
    const auto* terrains = area->root()->TerrainDatas();
    const uint32_t count = terrains != nullptr ? terrains->size() : 0;
    static const char* const kTypes[] = {"Water", "Ground", "Earth", "Grass", "Snow"};
    for (uint32_t i = 0; i < count; ++i) {
        nlohmann::json line{{"block", i}};
        if (auto t = area->TerrainBlock(i)) {
            nlohmann::json surface = nlohmann::json::object();
            if (const auto* cells = (*t)->SurfaceData(); cells != nullptr && cells->Data() != nullptr)
                for (uint8_t type : *cells->Data()) {
                    const std::string name = type < 5 ? kTypes[type] : std::to_string(type);
                    surface[name] = surface.value(name, 0) + 1;
                }
            line["surface"] = surface;
            nlohmann::json roads = nlohmann::json::array();
            if (const auto* list = (*t)->RoadData())
                for (const auto* r : *list) {
                    if (r == nullptr) continue;
                    const auto id = home::TerrainRoadBuilder::UnpackRoadID(r->RoadID());
                    roads.push_back({{"cell", id.blockLocIndex},
                                     {"main", static_cast<int32_t>(id.mainType)},
                                     {"sub", id.subType}});
                }
            line["roads"] = roads;
            nlohmann::json zones = nlohmann::json::array();
            if (const auto* list = (*t)->ForbiddenZoneData())
                for (const auto* z : *list)
                    if (z != nullptr) {
                        const home::int4 box{z->X(), z->Y(), z->X() + zoneSize, z->Y() + zoneSize};
                        zones.push_back({{"id", home::Utility::GetInstanceCRC64ID(box)},
                                         {"x", z->X()},
                                         {"y", z->Y()},
                                         {"state", z->State()}});
                    }
            line["zones"] = zones;
        }
        nlohmann::json walls = nlohmann::json::array();
        if (auto w = area->WallBlock(i); w && (*w)->Wallpapers() != nullptr)
            for (const auto* p : *(*w)->Wallpapers())
                if (p != nullptr) walls.push_back(p->WallpaperId());
        line["wallpapers"] = walls;
        Line(line);
    }
    return 0;
}

// The back outline's file beside a turning template's own ("_cca.asset").
constexpr const char* kBackClickSuffix = "_back_cca.asset";

// A facing's mesh: the x by y cells the object covers, as one quad.
std::string FacingMesh(int32_t x, int32_t y) {
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    return nlohmann::json{{"vertices", {{0, 0, 0}, {fx, 0, 0}, {fx, fy, 0}, {0, fy, 0}}},
                          {"triangles", {0, 1, 2, 0, 2, 3}},
                          {"uv", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}}}
               .dump() +
           "\n";
}

// The object templates the sample home shows, as engine object trees: one
// per object kind the sample's blocks place (buildings, terrain objects,
// walls, the surface and the locked-zone marker), keyed by template path.
int RunDisplayTemplates(const fs::path& root) {
    // size: the cells the blocks give the kind (x, y) and its height.
    struct Kind {
        uint32_t objectType, asset;
        const char* name;
        int32_t size[3];
    };
    const Kind kinds[] = {{1001, 1, "House", {3, 2, 1}},        {1001, 2, "House", {3, 2, 1}},
                          {1002, 1, "Workshop", {3, 2, 1}},     {1002, 2, "Workshop", {3, 2, 1}},
                          {1003, 1, "Tower", {3, 2, 1}},        {1003, 2, "Tower", {3, 2, 1}},
                          {2001, 1, "Surface_16X16", {16, 16, 0}}, {3001, 1, "Bush", {1, 1, 1}},
                          {4001, 1, "Wall", {4, 1, 1}},         {9001, 1, "ForbiddenZone", {1, 1, 0}},
                          {kPortObjectType, kPortAsset, "Port", {3, 2, 1}}, {kRodObjectType, 1, "FishingRod", {}},
                          {kRodObjectType, 2, "FishingRod", {}}, {kSquareObjectType, 1, "BoardSquare", {1, 1, 1}},
                          {kFundBoxObjectType, 1, "FundBox", {3, 3, 1}}, {kFieldObjectType, kFieldAsset, "Field", {2, 2, 0}}};
    home::RegisterIsoComponentKinds();
    home::RegisterRenderComponentKinds();
    home::RegisterFeatureComponentKinds();
    nlohmann::json list = nlohmann::json::array();
    for (const Kind& k : kinds) {
        const std::string name = std::string(k.name) + "_" + std::to_string(k.objectType) + "_" + std::to_string(k.asset);
        nlohmann::json tree = {{"name", name}, {"components", {"IsoObject"}}};
        // The surface draws its block's ground and roads and switches its
        // placeholder off; the zone marker draws the block's locked zones.
        if (k.objectType == 2001) {
            tree["components"].push_back("TerrainSurfaceRenderer");
            tree["components"].push_back("TerrainRoadRenderer");
            tree["children"] = {{{"name", home::TerrainSurfaceInstanceObject::PlaceholderName}}};
        } else if (k.objectType == 4001) {
            // The wallpaper is the material of the wall's paper renderer.
            tree["components"].push_back("WallpaperStyleController");
            tree["children"] = {{{"name", "Paper"}, {"components", {"MeshRenderer"}}}};
        } else if (k.objectType == 9001) {
            tree["components"].push_back("TerrainForbiddenZoneRenderer");
        } else if (k.objectType == kFieldObjectType) {
            // The field's ground and the crop's sprite, which follows the field's depth.
            tree["children"] = {{{"name", "Farmland"}, {"components", {"MeshRenderer"}}},
                                {{"name", "FarmPlant"}, {"components", {"SpriteRenderer", "IsoObjectParentSynchronizer"}}}};
        } else if (k.objectType == kPortObjectType) {
            // The player's rod is put under the placeholder.
            tree["children"] = {{{"name", home::Port::Placeholder}}};
        } else if (k.objectType == kRodObjectType) {
            tree["components"] = nlohmann::json::array();  // a held prop, not a placed object
        }
        if (k.objectType != kRodObjectType)
            tree["fields"] = {{"IsoObject", {{"_size", {k.size[0], k.size[1], k.size[2]}}}}};
        if (k.objectType == 4001) tree["fields"]["WallpaperStyleController"] = {{"wallpaperRenderers", {"Paper"}}};
        if (k.objectType == 9001)
            tree["fields"]["TerrainForbiddenZoneRenderer"] = {{"template", kZoneLockMesh},
                                                              {"material", kZoneLockMat},
                                                              {"enableUnlockTemplate", kZoneCentreMesh},
                                                              {"enableUnlockMaterial", kZoneEnableUnlockMat},
                                                              {"unlockConfirmMaterial", kZoneUnlockConfirmMat}};
        const std::string path = home::InstanceObject::GetObjectPath(ObjectIdOf(k.objectType, k.asset));
        // The first house turns (Right and Up): the "flipper" node shows a
        // mesh per facing, and its back outline is picked when it faces Down or Left.
        if (k.objectType == 1001 && k.asset == 1) {
            const std::string base = path.substr(0, path.size() - std::string_view(home::InstanceObject::AssetSuffix).size());
            nlohmann::json items = nlohmann::json::array();
            for (const home::ObjectFlipDirection d : {home::ObjectFlipDirection::Right, home::ObjectFlipDirection::Up}) {
                const bool swapped = d == home::ObjectFlipDirection::Up;
                const std::string mesh = base + "_" + std::to_string(static_cast<int32_t>(d)) + ".mesh";
                if (Write(root / mesh, FacingMesh(swapped ? k.size[1] : k.size[0], swapped ? k.size[0] : k.size[1])) != 0)
                    return 1;
                Line({{"file", mesh}});
                items.push_back({{"direction", static_cast<int32_t>(d)}, {"mesh", mesh}});
            }
            tree["components"].push_back("IsoObjectFlipper");
            tree["children"] = {{{"name", "flipper"}, {"components", {"MeshFilter", "MeshRenderer"}}}};
            tree["fields"]["IsoObjectFlipper"] = {{"_items", items}, {"_backClickAreas", {base + kBackClickSuffix}}};
        }
        // The first house is also the sample's cottage: it and the port are unlocked by the player.
        if ((k.objectType == 1001 && k.asset == 1) || k.objectType == kPortObjectType) {
            tree["components"].push_back("FuncBuildUnlockRenderer");
            tree["fields"]["FuncBuildUnlockRenderer"] = {
                {"_meshTemplate", kBubbleMesh}, {"_lockMat", kBubbleLockMat}, {"_unlockConfirmMat", kBubbleConfirmMat}};
        }
        engine::CheckObjectTree(tree);
        list.push_back({{"path", path}, {"tree", tree}});
    }
    // The terrain edit mode's scope overlay: its colours and the shaders of
    // its place and demolition materials.
    {
        nlohmann::json tree = {{"name", "IsoTerrainEditScope"}, {"components", {"IsoTerrainEditScopeAsset"}}};
        tree["fields"] = {{"IsoTerrainEditScopeAsset",
                           {{"placeColor", {51, 204, 77, 128}},
                            {"demolitionColor", {230, 51, 51, 128}},
                            {"placeMaterial", home::IsoTerrainEditScopeAsset::DefaultShader},
                            {"demolitionMaterial", home::IsoTerrainEditScopeAsset::DefaultShader}}}};
        engine::CheckObjectTree(tree);
        list.push_back({{"path", home::IsoTerrainEditScopeAsset::AssetPath}, {"tree", tree}});
    }
    const std::string text = nlohmann::json{{"templates", list}}.dump(1) + "\n";
    const fs::path out = root / home::InstanceObject::DisplayTemplatesFile;
    if (Write(out, text) != 0) return 1;
    Line({{"file", home::InstanceObject::DisplayTemplatesFile}, {"templates", list.size()}});
    return 0;
}

// The picture of an object of `size` cells (x, y) and height z as the main
// world draws it, in the coordinates of its node (at its min corner): the
// iso box's faces seen from the camera, as a triangle mesh.
void BoxPicture(const home::IsoWorld& iso, const nlohmann::json& size, std::vector<engine::Vector2>& vertices,
                std::vector<uint16_t>& triangles) {
    const float x = size.size() > 0 ? std::max(1.0f, engine::JsonAs<float>(size[0])) : 1.0f;
    const float y = size.size() > 1 ? std::max(1.0f, engine::JsonAs<float>(size[1])) : 1.0f;
    const float z = size.size() > 2 ? std::max(0.0f, engine::JsonAs<float>(size[2])) : 0.0f;
    const std::vector<engine::Vector3> corners =
        z > 0 ? std::vector<engine::Vector3>{{0, 0, 0}, {x, 0, 0}, {x, 0, z}, {x, y, z}, {0, y, z}, {0, y, 0}}
              : std::vector<engine::Vector3>{{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}};
    vertices.clear();
    triangles.clear();
    for (const engine::Vector3& c : corners) vertices.push_back(iso.IsoToScreen(c));
    for (size_t i = 1; i + 1 < vertices.size(); ++i)
        triangles.insert(triangles.end(), {0, static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1)});
}

// The "_cca.asset" click file beside each display template: the outline of
// the object's picture mesh (its cells and height in the main world's iso
// projection, from the scene description when the folder has one),
// extracted and simplified as the authoring tool does.
int RunClickAssets(const fs::path& root) {
    const fs::path listFile = root / home::InstanceObject::DisplayTemplatesFile;
    std::string text;
    if (!engine::FileReader::ReadAll(listFile.string(), text)) {
        std::cerr << "cannot read " << listFile.string() << " (run display-templates first)\n";
        return 1;
    }
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.contains("templates") || !doc["templates"].is_array()) {
        std::cerr << listFile.string() << ": not a template list\n";
        return 1;
    }
    engine::GameObject* isoNode = engine::GameObject::Create("IsoWorld");
    auto* iso = isoNode->AddComponent<home::IsoWorld>();
    // The main world's tiles (world 1), or the iso world's defaults without a scene description.
    if (fs::exists(root / home::HomeSceneLoader::SceneFile))
        if (const std::string error = home::HomeSceneLoader::ApplyTiles(root.string(), 1, *iso); !error.empty()) {
            std::cerr << error << "\n";
            engine::Object::DestroyImmediate(isoNode);
            return 1;
        }
    std::vector<engine::Vector2> picture;
    std::vector<uint16_t> triangles;
    int status = 0;
    // A template of the list whose values do not read stops the run, naming the list.
    try {
        for (const auto& t : doc["templates"]) {
            // The edit scope is an asset, not an object to tap.
            if (engine::JsonAt<std::string>(t, "path", "") == home::IsoTerrainEditScopeAsset::AssetPath) continue;
            const auto path = home::PolygonCollisionToolkit::ToClickAssetPath(engine::JsonAt<std::string>(t, "path", ""));
            if (!path) {
                std::cerr << listFile.string() << ": a template path without an extension\n";
                status = 1;
                break;
            }
            nlohmann::json size = nlohmann::json::array();
            if (const auto tree = t.find("tree"); tree != t.end() && tree->contains("fields"))
                size = (*tree)["fields"].value("IsoObject", nlohmann::json::object()).value("_size", size);
            // A turning object's back outline is its box with the axes swapped
            // (Down is the layout turned over its diagonal and by 180 degrees).
            std::vector<std::pair<std::string, nlohmann::json>> outlines = {{*path, size}};
            if (const auto tree = t.find("tree"); tree != t.end() && tree->contains("fields")) {
                const nlohmann::json flipper = (*tree)["fields"].value("IsoObjectFlipper", nlohmann::json::object());
                nlohmann::json back = size;
                if (back.size() >= 2) std::swap(back[0], back[1]);
                for (const auto& f : flipper.value("_backClickAreas", nlohmann::json::array()))
                    if (f.is_string()) outlines.emplace_back(f.get<std::string>(), back);
            }
            for (const auto& [file, box] : outlines) {
                BoxPicture(*iso, box, picture, triangles);
                home::CollisionClickAsset asset;
                home::PolygonCollisionToolkit::GetMeshOuterFrame(picture, triangles, asset);
                home::PolygonCollisionToolkit::OptimizationPointSet(asset, 0.1f);
                const std::string out = home::ClickAssetFile::Write(asset);
                if (Write(root / file, out) != 0) {
                    status = 1;
                    break;
                }
                Line({{"file", file}, {"outlines", asset.clickData.size()}});
            }
            if (status != 0) break;
        }
    } catch (const nlohmann::json::exception& e) {
        std::cerr << listFile.string() << ": " << e.what() << "\n";
        status = 1;
    }
    engine::Object::DestroyImmediate(isoNode);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, [](std::ostream& out) { Usage(out, 0); })) return *done;
    if (argc < 2) return Usage(std::cerr, 2);
    // Block records decode their terrain and wall payloads into the home's own objects.
    home::InstallHomeExtendDataCreator();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") return Usage(std::cout, 0);
    if (command == "roots" && argc == 2) {
        for (const tables::TableRoot& r : home::HomeFileCheck::Roots())
            Line({{"root", std::string(r.name)}, {"qualified", std::string(r.qualified)}, {"file", std::string(r.file)}});
        for (const tables::TableRoot& r : tables::TableRegistry::Roots())
            Line({{"root", std::string(r.name)}, {"qualified", std::string(r.qualified)}, {"file", std::string(r.file)}});
        return 0;
    }
    if (command == "sample" && argc <= 3) return RunSample(argc == 3 ? argv[2] : "assets/home");
    if (command == "check-all" && argc == 3) return RunCheckAll(argv[2]);
    if (command == "click-assets" && argc <= 3) return RunClickAssets(argc == 3 ? argv[2] : "assets/home");
    if (command == "display-templates" && argc <= 3) return RunDisplayTemplates(argc == 3 ? argv[2] : "assets/home");
    if (command == "terrain" && argc <= 5) {
        std::string area = "assets/home/Assets/CodeGenData/IsometricEngine/Runtime/World/1/A_B_S/1000000000.bytes";
        std::optional<std::string> paint;
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--paint" && i + 1 < argc)
                paint = argv[++i];
            else if (arg.rfind("--", 0) != 0 && i == 2)
                area = arg;
            else
                return Usage(std::cerr, 2);
        }
        return RunTerrain(area, paint);
    }
    if (!tools::DataFileOrder::Matches(argc, argv)) return Usage(std::cerr, 2);
    tools::DataFileOrder order;
    if (const int status = tools::DataFileOrder::Read(argc, argv, FindRoot, "home_data_tool", order)) return status;
    const tables::TableRoot& root = *order.root;
    std::string error;
    if (command == "check") {
        error = Check(root, order.Bytes());
        Line({{"file", order.input}, {"root", std::string(root.name)}, {"ok", error.empty()}, {"fault", error}});
        return error.empty() ? 0 : 1;
    }
    if (command == "json") {
        std::string json;
        error = Check(root, order.Bytes());
        if (error.empty() && !tables::TableCheck::ToFlatJson(root, order.Bytes(), json, error))
            error = error.empty() ? "no JSON" : error;
        // The check refuses what JSON has no form for; the text is parsed
        // again all the same, so a fault there is reported, not thrown.
        const nlohmann::ordered_json flat =
            error.empty() ? nlohmann::ordered_json::parse(json, nullptr, false) : nlohmann::ordered_json();
        if (error.empty() && flat.is_discarded()) error = "the table's text is no JSON";
        if (!error.empty()) {
            std::cerr << order.input << ": " << error << "\n";
            return 1;
        }
        if (!order.output.empty()) return Write(order.output, flat.dump() + "\n");
        tools::LineWriter::Write(flat.dump());
        return 0;
    }
    std::vector<uint8_t> out;
    if (!tables::TableCheck::FromFlatJson(root, order.content, out, error) || !(error = Check(root, out)).empty()) {
        std::cerr << order.input << ": " << error << "\n";
        return 1;
    }
    return Write(order.output, out);
}
