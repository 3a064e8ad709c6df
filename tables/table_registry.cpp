#include "tables/table_registry.h"

#include "tables/area_config_table_generated.h"
#include "tables/audio_config_table_generated.h"
#include "tables/bfbs/area_config_table_bfbs_generated.h"
#include "tables/bfbs/audio_config_table_bfbs_generated.h"
#include "tables/bfbs/camera_map_table_bfbs_generated.h"
#include "tables/bfbs/farm_tables_bfbs_generated.h"
#include "tables/bfbs/fly_path_name_table_bfbs_generated.h"
#include "tables/bfbs/function_unlock_table_bfbs_generated.h"
#include "tables/bfbs/furniture_recovery_table_bfbs_generated.h"
#include "tables/bfbs/furniture_table_bfbs_generated.h"
#include "tables/bfbs/hand_object_table_bfbs_generated.h"
#include "tables/bfbs/sound_effect_table_bfbs_generated.h"
#include "tables/camera_map_table_generated.h"
#include "tables/farm_tables_generated.h"
#include "tables/fly_path_name_table_generated.h"
#include "tables/function_unlock_table_generated.h"
#include "tables/furniture_recovery_table_generated.h"
#include "tables/furniture_table_generated.h"
#include "tables/hand_object_table_generated.h"
#include "tables/sound_effect_table_generated.h"

namespace tables {

flatbuffers::Verifier::Options TableVerifierOptions() {
    flatbuffers::Verifier::Options opts;
    opts.max_depth = 64;
    opts.max_tables = 50000000;  // large tables hold millions of rows
    return opts;
}

namespace {

template <class S>
std::span<const uint8_t> Schema() {
    return {S::data(), S::size()};
}

#define TABLE_ROOT_Q(ns, qual, type, file, schema) \
    TableRoot { #type, qual "." #type, file, &VerifyTableRoot<ns::type>, &Schema<ns::schema>, &typeid(ns::type) }
#define TABLE_ROOT(ns, type, file, schema) TABLE_ROOT_Q(ns, #ns, type, file, schema)

}  // namespace

const std::vector<TableRoot>& TableRegistry::Roots() {
    static const std::vector<TableRoot> roots = {
        TABLE_ROOT(SoundEffectTables, SoundEffectTable, "SoundEffect/SoundEffect.bin", SoundEffectTableBinarySchema),
        TABLE_ROOT(HandObject, HandObjectConfigTable, "HandObject/HandObjectConfig.bin", HandObjectConfigTableBinarySchema),
        TABLE_ROOT(Furniture, FurnitureTypeTable, "Furniture/FurnitureType.bytes", FurnitureTypeTableBinarySchema),
        TABLE_ROOT(Furniture, FurnitureExtendTable, "", FurnitureTypeTableBinarySchema),
        TABLE_ROOT_Q(Furniture::Recovery, "Furniture.Recovery", FnDataRecoveryTable, "", FnDataRecoveryTableBinarySchema),
        TABLE_ROOT(FunctionUnlockTables, FunctionUnlockTable, "FunctionUnlock/FunctionUnlock.bin", FunctionUnlockTableBinarySchema),
        TABLE_ROOT(FlyPathNameDataTables, FlyPathNameDataTable, "FlyPathNameData/FlyPathNameData.bin",
                   FlyPathNameDataTableBinarySchema),
        TABLE_ROOT(Farm, ConnectionInfoTable, "Farm/ConnectionInfo.bin", FMBuildTableBinarySchema),
        TABLE_ROOT(Farm, FMBuildTable, "Farm/FMBuild.bytes", FMBuildTableBinarySchema),
        TABLE_ROOT(Farm, FMBuildRestrictionAttributesTable, "Farm/FMBuildRestrictionAttributes.bytes", FMBuildTableBinarySchema),
        TABLE_ROOT(Farm, FoundationIconTable, "Farm/FoundationIcon.bytes", FMBuildTableBinarySchema),
        TABLE_ROOT(Farm, IsoObjectSizeInfoTable, "Farm/IsoObjectSizeInfo.bytes", FMBuildTableBinarySchema),
        TABLE_ROOT(Farm, TerrainFloorTable, "", FMBuildTableBinarySchema),
        TABLE_ROOT(Farm, TerrainRoadTable, "", FMBuildTableBinarySchema),
        TABLE_ROOT(Farm, TerrainSurfaceTable, "", FMBuildTableBinarySchema),
        TABLE_ROOT(Farm, WallpaperStyleTable, "Farm/WallpaperStyle.bytes", FMBuildTableBinarySchema),
        TABLE_ROOT(Farm, LFZInfoTable, "Farm/LFZInfo.bin", FMBuildTableBinarySchema),
        TABLE_ROOT(Farm, FZVersionLimitInfoTable, "Farm/FZVersionLimitInfo.bin", FMBuildTableBinarySchema),
        TABLE_ROOT(CameraData, camera_map_structTable, "CameraData/camera_map.bin", camera_map_structTableBinarySchema),
        TABLE_ROOT(AudioConfigTables, AudioConfigTable, "AudioConfig/AudioConfig.bin", AudioConfigTableBinarySchema),
        TABLE_ROOT(AreaConfigTables, AreaConfigTable, "", AreaConfigTableBinarySchema),
    };
    return roots;
}

#undef TABLE_ROOT
#undef TABLE_ROOT_Q

const TableRoot* TableRegistry::Find(std::string_view name) {
    for (const TableRoot& r : Roots()) {
        if (r.name == name || r.qualified == name) return &r;
    }
    return nullptr;
}

const TableRoot* TableRegistry::Find(const std::type_info& type) {
    for (const TableRoot& r : Roots()) {
        if (*r.type == type) return &r;
    }
    return nullptr;
}

}  // namespace tables
