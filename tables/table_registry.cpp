#include "tables/table_registry.h"

#include "tables/area_config_table_generated.h"
#include "tables/audio_config_table_generated.h"
#include "tables/camera_map_table_generated.h"
#include "tables/farm_tables_generated.h"
#include "tables/fly_path_name_table_generated.h"
#include "tables/function_unlock_table_generated.h"
#include "tables/fid_config_table_generated.h"
#include "tables/gift_furniture_table_generated.h"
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

// The binary schemas, one per schema file.
std::span<const uint8_t> Schema_sound_effect_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/sound_effect_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_hand_object_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/hand_object_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_furniture_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/furniture_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_furniture_recovery_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/furniture_recovery_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_function_unlock_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/function_unlock_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_fid_config_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/fid_config_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_gift_furniture_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/gift_furniture_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_fly_path_name_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/fly_path_name_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_farm_tables() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/farm_tables.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_camera_map_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/camera_map_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_audio_config_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/audio_config_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_area_config_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/area_config_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}

#define TABLE_ROOT_Q(ns, qual, type, file, schema) \
    TableRoot { #type, qual "." #type, file, &VerifyTableRoot<ns::type>, &Schema_##schema, &typeid(ns::type) }
#define TABLE_ROOT(ns, type, file, schema) TABLE_ROOT_Q(ns, #ns, type, file, schema)

}  // namespace

const std::vector<TableRoot>& TableRegistry::Roots() {
    static const std::vector<TableRoot> roots = {
        TABLE_ROOT(SoundEffectTables, SoundEffectTable, "SoundEffect/SoundEffect.bin", sound_effect_table),
        TABLE_ROOT(HandObject, HandObjectConfigTable, "HandObject/HandObjectConfig.bin", hand_object_table),
        TABLE_ROOT(Furniture, FurnitureTypeTable, "Furniture/FurnitureType.bytes", furniture_table),
        TABLE_ROOT(Furniture, FurnitureExtendTable, "", furniture_table),
        TABLE_ROOT_Q(Furniture::Recovery, "Furniture.Recovery", FnDataRecoveryTable, "", furniture_recovery_table),
        TABLE_ROOT(FunctionUnlockTables, FunctionUnlockTable, "FunctionUnlock/FunctionUnlock.bin", function_unlock_table),
        TABLE_ROOT(Gift, GiftFurnitureTable, "Gift/GiftFurniture.bin", gift_furniture_table),
        TABLE_ROOT(Gift, FurnitureUpgradeTable, "Gift/FurnitureUpgrade.bin", gift_furniture_table),
        TABLE_ROOT(Gift, FurnitureSlotMutexTable, "Gift/FurnitureSlotMutex.bin", gift_furniture_table),
        TABLE_ROOT(Gift, IsolateFurnitureSlotTable, "Gift/IsolateFurnitureSlot.bin", gift_furniture_table),
        TABLE_ROOT(Gift, SoloFurnitureDLCTable, "Gift/SoloFurnitureDLC.bin", gift_furniture_table),
        TABLE_ROOT(Gift, GiftFurnitureStructTable, "", gift_furniture_table),
        TABLE_ROOT(FIDConfig, RunTimeFnInfo, "", fid_config_table),
        TABLE_ROOT(FlyPathNameDataTables, FlyPathNameDataTable, "FlyPathNameData/FlyPathNameData.bin",
                   fly_path_name_table),
        TABLE_ROOT(Farm, ConnectionInfoTable, "Farm/ConnectionInfo.bin", farm_tables),
        TABLE_ROOT(Farm, FMBuildTable, "Farm/FMBuild.bytes", farm_tables),
        TABLE_ROOT(Farm, FMBuildRestrictionAttributesTable, "Farm/FMBuildRestrictionAttributes.bytes", farm_tables),
        TABLE_ROOT(Farm, FoundationIconTable, "Farm/FoundationIcon.bytes", farm_tables),
        TABLE_ROOT(Farm, IsoObjectSizeInfoTable, "Farm/IsoObjectSizeInfo.bytes", farm_tables),
        TABLE_ROOT(Farm, TerrainFloorTable, "", farm_tables),
        TABLE_ROOT(Farm, TerrainRoadTable, "", farm_tables),
        TABLE_ROOT(Farm, TerrainSurfaceTable, "", farm_tables),
        TABLE_ROOT(Farm, WallpaperStyleTable, "Farm/WallpaperStyle.bytes", farm_tables),
        TABLE_ROOT(Farm, LFZInfoTable, "Farm/LFZInfo.bin", farm_tables),
        TABLE_ROOT(Farm, FZVersionLimitInfoTable, "Farm/FZVersionLimitInfo.bin", farm_tables),
        TABLE_ROOT(CameraData, camera_map_structTable, "CameraData/camera_map.bin", camera_map_table),
        TABLE_ROOT(AudioConfigTables, AudioConfigTable, "AudioConfig/AudioConfig.bin", audio_config_table),
        TABLE_ROOT(AreaConfigTables, AreaConfigTable, "", area_config_table),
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
