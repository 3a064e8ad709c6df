// Home world files for content authors:
//   home_data_tool sample [root]                 write the sample home under root (default assets/home)
//   home_data_tool check <Root> <file>           check a file, naming the first bad field
//   home_data_tool check-all <root>              check every home file and farm table under root
//   home_data_tool json <Root> <file> [out.json] print a file as one JSON line
//   home_data_tool bin <Root> <in.json> <out>    convert JSON to a file
//   home_data_tool roots                         list the root types and their asset paths
// Every record goes out as one JSON line. Exit status: 0 done, 1 a file that
// cannot be read, written or used (with the reason), 2 a bad order.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/object_tree.h"
#include "home/edit/iso_object.h"
#include "home/click/click_asset_file.h"
#include "home/click/polygon_collision_toolkit.h"
#include "home/format/area_file.h"
#include "home/render/instance_object.h"
#include "home/format/home_file_check.h"
#include "home/format/home_file_writer.h"
#include "home/format/world_setting_file.h"
#include "home/tables/building_summary_initial_manager.h"
#include "home/tables/fm_build_manager.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/tables/foundation_icon_manager.h"
#include "home/tables/object_size_info_manager.h"
#include "home/tables/room_camera_restriction_manager.h"
#include "home/tables/wallpaper_style_manager.h"
#include "home/terrain/terrain_road_builder.h"
#include "tables/farm_tables_generated.h"
#include "tables/table_check.h"

namespace {

namespace fs = std::filesystem;
using home::HomeFileWriter;
using Bytes = std::vector<uint8_t>;

// Sample puts this folder at the start of the farm table paths and RootOfPath looks for it there,
// so check-all only recognises tables that sit directly under the root in it.
constexpr const char* kTablesFolder = "Tables";

// Hands back the code it was given, so a caller can print the text and end in one return: help
// goes to stdout with 0, a bad order to stderr with 2.
int Usage(std::ostream& out, int code) {
    out << "usage: home_data_tool sample [root]\n"
           "       home_data_tool check <Root> <file>\n"
           "       home_data_tool check-all <root>\n"
           "       home_data_tool json <Root> <file> [out.json]\n"
           "       home_data_tool bin <Root> <in.json> <out>\n"
           "       home_data_tool roots\n"
           "       home_data_tool terrain [area file]\n"
           "       home_data_tool display-templates [root]\n"
           "       home_data_tool click-assets [root]\n"
           "Roots are the home file roots and the configuration table roots (see roots).\n"
           "Exit status: 0 done, 1 a file that cannot be read, written or used, 2 a bad order.\n";
    return code;
}

// dump() without an indent keeps the record on a single line, whatever it nests, so the output can
// be read line by line.
void Line(const nlohmann::json& j) { std::cout << j.dump() << "\n"; }

// A home root first, else a configuration table root.
const tables::TableRoot* FindRoot(std::string_view name) {
    // The home roots are asked first, so a name known to both sets means the home root. Check
    // relies on the same order.
    if (const tables::TableRoot* r = home::HomeFileCheck::Find(name)) return r;
    return tables::TableRegistry::Find(name);
}

// Picks the checker by pointer, not by name alone: root has to be the registered object that Find
// returns. A copy of a home root would fail the comparison and go to the table checker instead.
std::string Check(const tables::TableRoot& root, std::span<const uint8_t> bytes) {
    if (home::HomeFileCheck::Find(root.name) == &root) return home::HomeFileCheck::Check(root, bytes);
    return tables::TableCheck::Check(root, bytes);
}

// Writes the bytes and creates the missing folders above the file. On failure it returns false
// with the reason in error.
bool Write(const fs::path& path, const Bytes& bytes, std::string& error) {
    // With an error code create_directories does not throw. The code is not looked at: if the
    // folder could not be made, the write below fails and gives the reason.
    std::error_code ec;
    // A bare file name such as "out.bytes" has an empty parent path, and there is no folder to
    // create for it.
    if (!path.parent_path().empty()) fs::create_directories(path.parent_path(), ec);
    return engine::AtomicFileWriter::WriteFile(
        path.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error);
}

// The farm tables of the sample.
template <class Row, class Make>
Bytes FarmTable(size_t n, Make make) {
    // make(b, i) builds row i inside this builder and returns its offset. The rows are finished
    // before the vector, and the vector before the root table, because FlatBuffers cannot start
    // one object while another is still being built.
    flatbuffers::FlatBufferBuilder b(1024);
    std::vector<flatbuffers::Offset<Row>> rows;
    for (size_t i = 0; i < n; ++i) rows.push_back(make(b, i));
    const auto data = b.CreateVector(rows);
    // One of the branches below sets this for the Row type in use. A new Row type needs a branch
    // of its own: without it the template still compiles, but root stays a null offset.
    flatbuffers::Offset<void> root;
    if constexpr (std::is_same_v<Row, Farm::FMBuild>) root = Farm::CreateFMBuildTable(b, data).Union();
    if constexpr (std::is_same_v<Row, Farm::FMBuildRestrictionAttributes>)
        root = Farm::CreateFMBuildRestrictionAttributesTable(b, data).Union();
    if constexpr (std::is_same_v<Row, Farm::FoundationIcon>) root = Farm::CreateFoundationIconTable(b, data).Union();
    if constexpr (std::is_same_v<Row, Farm::IsoObjectSizeInfo>) root = Farm::CreateIsoObjectSizeInfoTable(b, data).Union();
    if constexpr (std::is_same_v<Row, Farm::WallpaperStyle>) root = Farm::CreateWallpaperStyleTable(b, data).Union();
    b.Finish(root);
    // Copies the finished bytes out, since the builder frees its buffer when this function
    // returns.
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

// A sample file held in memory: Sample builds the whole list and RunSample writes it.
struct SampleFile {
    std::string path;  // relative to the root
    // The root type's name, which RunSample prints beside the path. It plays no part in writing
    // the file.
    std::string root;
    Bytes bytes;
};

// Joins three numbers as decimal digits: type 1, object type 1001, asset 1 gives 1000000000 +
// 100100000 + 1 = 1100100001. The asset must stay below 100000 and the object type below 10000, or
// they run into the digits to their left.
uint32_t ConfigId(uint32_t type, uint32_t objectType, uint32_t asset) {
    return type * 1000000000u + objectType * 100000u + asset;  // fits: type 1 keeps it below 2^32
}

// The packed 64-bit form of an object id, for placed objects and template paths. ConfigId gives
// the decimal form that the settings and tables use. Both take the same object type and asset, so
// one object can be named either way.
uint64_t ObjectIdOf(uint32_t objectType, uint32_t asset, uint8_t flip = 0) {
    home::ObjectUnpackData d;
    d.typeId = 1;
    d.objectTypeId = objectType;
    d.objectAssetId = asset;
    d.flip = flip;
    return home::Utility::PackObjectId(d);
}

// The settings of the two sample worlds. Area, the area loops in Sample and the block data sizes
// repeat these numbers as literals, so a change of the grid, block or area counts has to be made
// there too.
home::WorldSettingData Setting(int32_t worldId) {
    home::WorldSettingData d;
    d.gridSize = 1;
    d.gridCountSize = 16;
    d.blockCountSize = 2;
    // World 1 is 2 areas x 2 blocks x 16 cells = 64 cells a side, world 2 is 1 x 2 x 16 = 32.
    d.areaCountSize = worldId == 1 ? home::int2{2, 2} : home::int2{1, 1};
    d.initialPosition = {0, 0};
    d.streamLoadHalfSize = 24;
    d.streamUnloadHalfSize = 40;
    d.defaultBeginPoint = {32, 32};
    d.defaultZoom = 6;
    d.minmaxZoom = {3, 12, 2.5f, 13};
    d.ForbiddenZoneSize = 8;
    // Object type 9001, asset 1 is also the "ForbiddenZone" entry in RunDisplayTemplates; the two
    // have to name the same object for the marker to have a template.
    d.ForbiddenZoneObjectAssetId = ConfigId(1, 9001, 1);
    d.ExtendBuildObjectAssetId = ConfigId(1, 9002, 1);
    d.ExtendBuildFuncMainType = 5;
    d.ExtendBuildSubFuncType = 1;
    d.ExtendBuildFunctionId = 1;
    d.DefaultBackgroundMusic = worldId == 1 ? 1001 : 1002;
    d.DefaultAmbientSound = 2001;
    // Covers the whole of world 1, whose side is 64 cells. World 2 keeps the default box.
    if (worldId == 1) d.visitAabb = {0, 0, 64, 64};
    return d;
}

// One area of world 1: 2 x 2 blocks of 16 x 16 cells.
Bytes Area(const home::WorldSetting& world, home::int2 area) {
    home::AreaContent content;
    // Numbers the buildings of this area from 0 to 7, two per block, and starts again at 0 in the
    // next area. It runs on across the blocks so that the object types rotate.
    int32_t objectNo = 0;
    for (int32_t lx = 0; lx < 2; ++lx)
        for (int32_t ly = 0; ly < 2; ++ly) {
            const home::LogicArea logic{area, {lx, ly}};
            // The box is in world cells, not cells of the area, so the positions below are offsets
            // from the block's own corner.
            const home::int4 cells = world.LogicAreaToLogicBlockGridAABB(logic);
            const int32_t x = cells.x, y = cells.y;
            // Two buildings per block; the first block of the world holds the two function buildings.
            std::vector<home::ObjectData> builds;
            for (int32_t k = 0; k < 2; ++k, ++objectNo) {
                const bool withFunction = area == home::int2{0, 0} && lx == 0 && ly == 0;
                // The ids come out as {1, 1, 1} for the first building and {4, 1, 2} for the
                // second. The building summary in Sample repeats them for the same two buildings;
                // other buildings get 0.
                const uint64_t func = withFunction ? home::Utility::PackFuncId({k == 0 ? 1 : 4, 1, 1 + k}) : 0;
                // Types go 1001, 1002, 1003 and round again while the asset alternates 1 and 2, so
                // the eight buildings of an area use all six pairs that RunDisplayTemplates lists.
                // The second building of a block has flip 1 and stands 6 cells further along x.
                builds.push_back({func, ObjectIdOf(1001 + objectNo % 3, 1 + k, static_cast<uint8_t>(k)),
                                  {x + 2 + 6 * k, y + 2, x + 5 + 6 * k, y + 4}});
            }
            // The 2 is the number of buildings in the block and has to follow the loop above.
            content.BuildDatas.push_back({0, 2, HomeFileWriter::ObjectBlock(builds)});

            home::TerrainBlockContent terrain;
            terrain.SurfaceObjectId = ObjectIdOf(2001, 1);
            terrain.HasSurface = true;
            // 256 is 16 x 16, one surface type per cell; 1 is "Ground" in RunTerrain's names.
            terrain.Data.assign(256, 1);
            // Type 0 is "Water", so RunTerrain counts 16 Water and 240 Ground cells in such a
            // block.
            for (int32_t i = 0; i < 16; ++i) terrain.Data[static_cast<size_t>(i)] = 0;  // a strip of water
            terrain.ColorData.assign(256, 0xFFFFFFFFull);
            // The road ids below hold the cell index above the low byte, and 1 in the low byte.
            // Index 16 + 4 = 20 gives 20 << 8 | 1 = 5121, and the last cell, 23, gives 5889, so
            // both fit 16 bits.
            terrain.RoadObjectTypeID = 2000;
            // A road of four cells along the block's second row.
            for (int32_t i = 0; i < 4; ++i)
                terrain.Roads.push_back({static_cast<uint16_t>((16 + 4 + i) << 8 | 1), {0x0102030405060708ull + i}});
            // Locked zones in every state across the world's blocks.
            const int32_t state = (objectNo / 2) % 6;
            // With a ForbiddenZoneSize of 8, a zone from this corner reaches x + 16, y + 16 and
            // ends on the block's edge. Both buildings end at y + 4, below it.
            terrain.ForbiddenZones.push_back({x + 8, y + 8, state});
            terrain.Objects.push_back({0, ObjectIdOf(3001, 1), {x + 12, y + 12, x + 13, y + 13}});
            content.TerrainDatas.push_back({0, 1, HomeFileWriter::TerrainBlock(terrain)});

            const std::vector<home::ObjectData> wallObjects = {{0, ObjectIdOf(4001, 1), {x, y + 15, x + 4, y + 16}}};
            // The paper covers the same box as the wall object above, so the two move together.
            // Its id 1 is the first row of the wallpaper style table in Sample.
            const std::vector<home::WallpaperEntry> papers = {{{x, y + 15, x + 4, y + 16}, 1}};
            content.WallDatas.push_back({0, 1, HomeFileWriter::WallBlock(wallObjects, papers)});
        }
    return HomeFileWriter::AreaFile(content);
}

// Builds the whole sample in memory before anything is written. The files refer to one another by
// id: buildings, summary rows, rooms, papers and table rows, so an id changed in one place has to
// be changed in the others.
std::vector<SampleFile> Sample() {
    std::vector<SampleFile> files;
    for (int32_t world : {1, 2})
        files.push_back({home::WorldSettingFile::Path(world), "WorldSettingData", HomeFileWriter::WorldSetting(Setting(world))});
    home::WorldSetting world1;
    // Uses the same settings that were just put in world 1's file, since Area takes its cell boxes
    // from this object. Different settings would place the objects in the wrong blocks.
    world1.Init(Setting(1));
    // The two path variants of an area get the same content; RootOfPath knows them as "/A_B_S/"
    // and "/A_B_D/".
    for (bool serverBacked : {false, true})
        for (int32_t ax = 0; ax < 2; ++ax)
            for (int32_t ay = 0; ay < 2; ++ay) {
                const auto areaId = static_cast<uint32_t>(home::WorldSetting::LogicAreaPosToAreaIndex({ax, ay}));
                files.push_back({home::AreaFile::AreaFilePath(1, serverBacked, areaId), "AreaData", Area(world1, {ax, ay})});
            }
    std::vector<home::RoomRow> rooms;
    for (int32_t r = 0; r < 3; ++r) {
        home::RoomRow row;
        row.RoomId = 201 + r;
        // The start point is the middle of the room's 16 x 16 box: room 202 has r = 1, a box from
        // x = 32 to 48 and a start at 40, 8.
        row.BeginPoint = home::float3{8.0f + 32 * r, 8, 0};
        row.Aabb = home::float4{32.0f * r, 0, 32.0f * r + 16, 16};
        row.DefaultZoom = r == 0 ? 0 : 5;
        // Only the last room sets this optional field, so the sample has rows with and without it.
        row.MinmaxZoom = r == 2 ? std::optional<home::float4>(home::float4{2, 8, 1.5f, 9}) : std::nullopt;
        row.BackgroundMusic = r == 1 ? 1003 : 0;
        row.SupportSea = r == 0;
        row.SupportIsoEdit = r != 2;
        rooms.push_back(row);
    }
    // The "2" in the path and the 2 given to RoomFile name the same world and have to change
    // together.
    files.push_back({std::string(home::RoomCameraRestrictionManager::RoomSettingPath) + "2" +
                         home::RoomCameraRestrictionManager::RoomCfgFile,
                     "WorldRoomCamRestrictionSet", HomeFileWriter::RoomFile(2, rooms)});
    // Rows 1 and 2 are the two function buildings of world 1's first block, with the same object
    // types, assets, boxes (2, 2 to 5, 4 and 8, 2 to 11, 4) and function ids as Area gives them.
    // Row 3 has 201, the first room's RoomId, where they have -1.
    files.push_back({home::BuildingSummaryInitialManager::kAssetPath, "BuildingSummaryData",
                     HomeFileWriter::BuildingSummary({{1, ConfigId(1, 1001, 1), -1, 2, 2, 5, 4, false,
                                                       home::Utility::PackFuncId({1, 1, 1}), 0},
                                                      {2, ConfigId(1, 1002, 2), -1, 8, 2, 11, 4, false,
                                                       home::Utility::PackFuncId({4, 1, 2}), 1},
                                                      {3, ConfigId(1, 1003, 1), 201, 4, 4, 6, 6, true, 0, 0}})});

    const std::string tables = std::string(kTablesFolder) + "/";
    // Turns a table's name into its file path with transKey. RootOfPath does the same to the
    // registry's names, so the two results must agree for check-all to find the table.
    auto key = [&](const char* name) { return tables + config::FlatbufferObjManager::transKey(name); };
    files.push_back({key(home::FMBuildManager::TableName), "FMBuildTable",
                     FarmTable<Farm::FMBuild>(3, [](flatbuffers::FlatBufferBuilder& b, size_t i) {
                         // The largest id here is 1100300001, below 2^31, so the cast to a signed
                         // number keeps its value.
                         const auto id = static_cast<int32_t>(ConfigId(1, 1001 + static_cast<uint32_t>(i), 1));
                         // The strings are arguments, so they are finished before CreateFMBuild
                         // starts its table; FlatBuffers does not allow a string to be created
                         // inside an open table.
                         return Farm::CreateFMBuild(b, id, 100 + static_cast<int32_t>(i), b.CreateString("Build"),
                                                    b.CreateString("Icons/Build_" + std::to_string(i)),
                                                    b.CreateString(i == 2 ? "17" : "5"), 100, 1, 1, 10, 5);
                     })});
    files.push_back({key(home::FmBuildRestrictionAttributesManager::TableName), "FMBuildRestrictionAttributesTable",
                     FarmTable<Farm::FMBuildRestrictionAttributes>(2, [](flatbuffers::FlatBufferBuilder& b, size_t i) {
                         // Row 0 has id 0 and row 1 names the first house, 1100100001.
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
                         const std::vector<int32_t> anchor = {static_cast<int32_t>(i), 1};
                         return Farm::CreateIsoObjectSizeInfo(b, ConfigId(1, 1001 + static_cast<uint32_t>(i), 1),
                                                              i == 0, b.CreateVector(anchor), 1 + static_cast<int32_t>(i));
                     })});
    files.push_back({key(home::WallpaperStyleManager::TableName), "WallpaperStyleTable",
                     FarmTable<Farm::WallpaperStyle>(2, [](flatbuffers::FlatBufferBuilder& b, size_t i) {
                         return Farm::CreateWallpaperStyle(b, static_cast<int32_t>(i) + 1, 1, 300,
                                                           b.CreateString("Paper_" + std::to_string(i + 1)),
                                                           b.CreateString("Icons/Paper"));
                     })});
    return files;
}

// The root of a file of the sample layout, by its path under the root.
const tables::TableRoot* RootOfPath(const std::string& rel) {
    // Finds the text anywhere in the path. The names tested begin with a slash, so the folder must
    // have another folder above it: "a/Room/room.bytes" matches, "Room/room.bytes" does not.
    auto has = [&](std::string_view s) { return rel.find(s) != std::string::npos; };
    if (has("/WorldSetting/")) return FindRoot("WorldSettingData");
    if (has("/Room/room.bytes")) return FindRoot("WorldRoomCamRestrictionSet");
    if (has("/A_B_S/") || has("/A_B_D/")) return FindRoot("AreaData");
    if (has("/BuildingSummary/")) return FindRoot("BuildingSummaryData");
    // rfind with position 0 is a "starts with" test: a Tables folder deeper in the tree does not
    // count.
    if (rel.rfind(std::string(kTablesFolder) + "/", 0) == 0) {
        for (const tables::TableRoot& r : tables::TableRegistry::Roots())
            if (!r.file.empty() && rel == std::string(kTablesFolder) + "/" + config::FlatbufferObjManager::transKey(r.file))
                return &r;
    }
    // Null means the file has no root type, and RunCheckAll passes over it without a line; the
    // template list and the click files are such files.
    return nullptr;
}

// Writes the files in the order of the list and stops at the first that fails. Those already
// written stay on disk, and their lines have been printed.
int RunSample(const fs::path& root) {
    for (const SampleFile& f : Sample()) {
        std::string error;
        if (!Write(root / f.path, f.bytes, error)) {
            std::cerr << "cannot write " << (root / f.path).string() << ": " << error << "\n";
            return 1;
        }
        Line({{"file", f.path}, {"root", f.root}, {"bytes", f.bytes.size()}});
    }
    return 0;
}

int RunCheckAll(const fs::path& root) {
    std::error_code ec;
    // With an error code this gives false for a missing or unreadable path instead of throwing, so
    // both cases end in the message below.
    if (!fs::is_directory(root, ec)) {
        std::cerr << "cannot read " << root.string() << ": not a folder\n";
        return 1;
    }
    std::vector<std::string> files;
    // generic_string uses forward slashes on every platform, which the path tests in RootOfPath
    // depend on.
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), root).generic_string());
    // Directory iteration has no fixed order; sorting makes two runs over the same files print the
    // same lines.
    std::sort(files.begin(), files.end());
    int status = 0;
    for (const std::string& rel : files) {
        const tables::TableRoot* r = RootOfPath(rel);
        if (r == nullptr) continue;
        Bytes bytes;
        engine::FileReader::Result read = engine::FileReader::ReadAll((root / rel).string(), bytes);
        // An empty fault means the file is good. A read failure is reported in the same field, so
        // it gets a line like any other fault.
        std::string fault = read ? Check(*r, bytes) : "cannot read: " + read.reason;
        Line({{"file", rel}, {"root", std::string(r->name)}, {"ok", fault.empty()}, {"fault", fault}});
        // A bad file does not end the loop: the rest are still checked, and the exit status tells
        // that at least one failed.
        if (!fault.empty()) status = 1;
    }
    return status;
}

// One line per block of a configured area file: surface cells by type,
// roads, locked zones and wallpapers.
int RunTerrain(const std::string& path) {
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
    const auto* terrains = area->root()->TerrainDatas();
    // A FlatBuffers vector that was not written reads as null. It counts as no blocks here, and
    // the command prints nothing and ends with 0.
    const uint32_t count = terrains != nullptr ? terrains->size() : 0;
    // The position is the surface type's number: 0 is Water, 4 is Snow.
    static const char* const kTypes[] = {"Water", "Ground", "Earth", "Grass", "Snow"};
    for (uint32_t i = 0; i < count; ++i) {
        nlohmann::json line{{"block", i}};
        // A block whose terrain cannot be had gets a line without surface, roads and zones, but
        // still with its wallpapers.
        if (auto t = area->TerrainBlock(i)) {
            nlohmann::json surface = nlohmann::json::object();
            if (const auto* cells = (*t)->SurfaceData(); cells != nullptr && cells->Data() != nullptr)
                for (uint8_t type : *cells->Data()) {
                    // Types from 5 up have no name and are counted under their number, which also
                    // keeps the index inside the array.
                    const std::string name = type < 5 ? kTypes[type] : std::to_string(type);
                    // value gives 0 the first time a name is seen, so only types that occur in the
                    // block get a key.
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
                    if (z != nullptr) zones.push_back({{"x", z->X()}, {"y", z->Y()}, {"state", z->State()}});
            line["zones"] = zones;
        }
        nlohmann::json walls = nlohmann::json::array();
        // Wall blocks are looked up by the terrain block's index, so the lines join the two by
        // position. Without a wall block or papers the list stays empty.
        if (auto w = area->WallBlock(i); w && (*w)->Wallpapers() != nullptr)
            for (const auto* p : *(*w)->Wallpapers())
                if (p != nullptr) walls.push_back(p->WallpaperId());
        line["wallpapers"] = walls;
        Line(line);
    }
    return 0;
}

// The object templates the sample home shows, as engine object trees: one
// per object kind the sample's blocks place (buildings, terrain objects,
// walls, the surface and the locked-zone marker), keyed by template path.
int RunDisplayTemplates(const fs::path& root) {
    struct Kind {
        uint32_t objectType, asset;
        const char* name;
    };
    // Lists the objects Area places and the zone marker from Setting. A new object type or asset
    // there needs an entry here to get a template, and RunClickAssets then makes its click file
    // from the written list.
    const Kind kinds[] = {{1001, 1, "House"},   {1001, 2, "House"},     {1002, 1, "Workshop"}, {1002, 2, "Workshop"},
                          {1003, 1, "Tower"},   {1003, 2, "Tower"},     {2001, 1, "Surface_16X16"},
                          {3001, 1, "Bush"},    {4001, 1, "Wall"},      {9001, 1, "ForbiddenZone"}};
    // Comes before the trees are checked, because each of them names an IsoObject component.
    home::RegisterIsoComponentKinds();
    nlohmann::json list = nlohmann::json::array();
    for (const Kind& k : kinds) {
        // Type and asset keep the names apart where two kinds share a word: "House_1001_1" and
        // "House_1001_2".
        const std::string name = std::string(k.name) + "_" + std::to_string(k.objectType) + "_" + std::to_string(k.asset);
        nlohmann::json tree = {{"name", name}, {"components", {"IsoObject"}}};
        engine::CheckObjectTree(tree);
        list.push_back({{"path", home::InstanceObject::GetObjectPath(ObjectIdOf(k.objectType, k.asset))}, {"tree", tree}});
    }
    const std::string text = nlohmann::json{{"templates", list}}.dump(1) + "\n";
    const fs::path out = root / home::InstanceObject::DisplayTemplatesFile;
    std::string error;
    if (!Write(out, Bytes(text.begin(), text.end()), error)) {
        std::cerr << "cannot write " << out.string() << ": " << error << "\n";
        return 1;
    }
    Line({{"file", home::InstanceObject::DisplayTemplatesFile}, {"templates", list.size()}});
    return 0;
}

// The "_cca.asset" click file beside each display template: the outline of
// the object's picture mesh (an iso diamond with a roof), extracted and
// simplified as the authoring tool does.
int RunClickAssets(const fs::path& root) {
    // Works from the list that RunDisplayTemplates wrote under the same root, so that command has
    // to run first.
    const fs::path listFile = root / home::InstanceObject::DisplayTemplatesFile;
    std::string text;
    if (!engine::FileReader::ReadAll(listFile.string(), text)) {
        std::cerr << "cannot read " << listFile.string() << " (run display-templates first)\n";
        return 1;
    }
    // The false turns exceptions off: text that is not JSON gives a discarded value, which the
    // next test catches.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    // The order matters: contains must come before the lookup, since reading a missing key of a
    // const object is undefined in this library. contains is also false when the document is not
    // an object.
    if (doc.is_discarded() || !doc.contains("templates") || !doc["templates"].is_array()) {
        std::cerr << listFile.string() << ": not a template list\n";
        return 1;
    }
    // Points 0 to 3 are the diamond and point 4 is the tip of the roof. The edges that belong to
    // one triangle only are 0-1, 1-2, 2-4 and 4-0, so the outline runs through 0, 1, 2 and 4,
    // while point 3 lies inside.
    const std::vector<engine::Vector2> picture = {{-1, 0}, {0, -0.5f}, {1, 0}, {0, 0.5f}, {0, 1.5f}};
    const std::vector<uint16_t> triangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 3, 2, 4};
    for (const auto& t : doc["templates"]) {
        const auto path = home::PolygonCollisionToolkit::ToClickAssetPath(t.value("path", std::string()));
        if (!path) {
            std::cerr << listFile.string() << ": a template path without an extension\n";
            return 1;
        }
        // A new asset for each template, so no outline carries over from the one before.
        home::CollisionClickAsset asset;
        home::PolygonCollisionToolkit::GetMeshOuterFrame(picture, triangles, asset);
        // Simplifies the outline that the call above has put in asset, so it has to come second.
        home::PolygonCollisionToolkit::OptimizationPointSet(asset, 0.1f);
        const std::string out = home::ClickAssetFile::Write(asset);
        std::string error;
        if (!Write(root / *path, Bytes(out.begin(), out.end()), error)) {
            std::cerr << "cannot write " << (root / *path).string() << ": " << error << "\n";
            return 1;
        }
        Line({{"file", *path}, {"outlines", asset.clickData.size()}});
    }
    return 0;
}

}  // namespace

// Commands with their own function are matched first, together with their argument count. One with
// the wrong count, such as "roots x", falls through to the known test and ends as a bad order.
// Only check, json and bin go on to share the root lookup and the file read.
int main(int argc, char** argv) {
    if (argc < 2) return Usage(std::cerr, 2);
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
    if (command == "terrain" && argc <= 3)
        return RunTerrain(argc == 3 ? argv[2]
                                    : "assets/home/Assets/CodeGenData/IsometricEngine/Runtime/World/1/A_B_S/1000000000.bytes");
    const bool known = (command == "check" && argc == 4) || (command == "json" && (argc == 4 || argc == 5)) ||
                       (command == "bin" && argc == 5);
    if (!known) return Usage(std::cerr, 2);
    const tables::TableRoot* root = FindRoot(argv[2]);
    // An unknown root name is a mistake in the order, not in a file, so it ends with 2 and before
    // the input is opened.
    if (root == nullptr) {
        std::cerr << "unknown root type " << argv[2] << " (see home_data_tool roots)\n";
        return 2;
    }
    const std::string input = argv[3];
    std::string content;
    engine::FileReader::Result read = engine::FileReader::ReadAll(input, content);
    if (!read) {
        std::cerr << "cannot read " << input << ": " << read.reason << "\n";
        return 1;
    }
    // A view of content, not a copy: content must stay unchanged while check and json use it. bin
    // reads content itself, as JSON text.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(content.data()), content.size());
    std::string error;
    if (command == "check") {
        error = Check(*root, bytes);
        // A fault goes to stdout as part of the record, while json and bin report theirs on
        // stderr.
        Line({{"file", input}, {"root", std::string(root->name)}, {"ok", error.empty()}, {"fault", error}});
        return error.empty() ? 0 : 1;
    }
    if (command == "json") {
        std::string json;
        // Checked before it is converted, so ToFlatJson only gets bytes that passed.
        error = Check(*root, bytes);
        // A conversion that fails without a reason gets "no JSON", because an empty error would
        // pass for success in the test below.
        if (error.empty() && !tables::TableCheck::ToFlatJson(*root, bytes, json, error)) error = error.empty() ? "no JSON" : error;
        if (!error.empty()) {
            std::cerr << input << ": " << error << "\n";
            return 1;
        }
        // Parsing and dumping again puts the text on one line; ordered_json keeps the fields in
        // the order of the text, where the plain type would sort them by name.
        const std::string line = nlohmann::ordered_json::parse(json).dump() + "\n";
        if (argc == 5) {
            // Calls the writer directly, not through Write, so the folder of the output file must
            // already exist; bin creates it.
            if (engine::AtomicFileWriter::WriteFile(argv[4], line, &error)) return 0;
            std::cerr << "cannot write " << argv[4] << ": " << error << "\n";
            return 1;
        }
        std::cout << line;
        return 0;
    }
    std::vector<uint8_t> out;
    // The check runs only if the conversion succeeded, and its result replaces error. A file that
    // check would refuse is therefore never written.
    if (!tables::TableCheck::FromFlatJson(*root, content, out, error) || !(error = Check(*root, out)).empty()) {
        std::cerr << input << ": " << error << "\n";
        return 1;
    }
    if (!Write(argv[4], out, error)) {
        std::cerr << "cannot write " << argv[4] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
