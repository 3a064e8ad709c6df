/*
 * Ties each configuration root type to its generated verifier, its embedded binary schema, its C++
 * type and, where the row gives one, a file name, then answers lookups over that list. Each schema
 * sits in a small function that returns a view of static bytes, and two macros build the rows so
 * that name, verifier and type come from the same token. The list is built on the first call and
 * is constant afterwards, so both lookups scan it from the top and return pointers into it that
 * stay good until the program exits. A new root needs its generated header, a schema function and
 * a row.
 */
#include "tables/table_registry.h"

#include "data/blob/home_data_blob_generated.h"
#include "data/tables/world_config_table_generated.h"
#include "match3/guide/home/guide_control_group_table_generated.h"
#include "match3/guide/home/guide_data_table_generated.h"
#include "match3/guide/level/level_guide_catalog_table_generated.h"
#include "match3/guide/level/level_guide_table_generated.h"
#include "tables/activity_merge_event_table_generated.h"
#include "tables/animation_load_table_generated.h"
#include "tables/area_config_table_generated.h"
#include "tables/audio_config_table_generated.h"
#include "tables/camera_map_table_generated.h"
#include "tables/cover_config_table_generated.h"
#include "tables/elements_config_table_generated.h"
#include "tables/expression_table_generated.h"
#include "tables/farm_tables_generated.h"
#include "tables/fid_config_table_generated.h"
#include "tables/fly_path_name_table_generated.h"
#include "tables/function_unlock_table_generated.h"
#include "tables/gift_furniture_table_generated.h"
#include "tables/furniture_recovery_table_generated.h"
#include "tables/furniture_rg_table_generated.h"
#include "tables/furniture_config_table_generated.h"
#include "tables/furniture_table_generated.h"
#include "tables/game_config_rings_generated.h"
#include "tables/gift_pack_table_generated.h"
#include "tables/hand_object_table_generated.h"
#include "tables/dialog_character_table_generated.h"
#include "tables/dialog_data_table_generated.h"
#include "tables/merge_game_table_generated.h"
#include "tables/npc_data_table_generated.h"
#include "tables/npc_state_table_generated.h"
#include "tables/task_npc_state_table_generated.h"
#include "tables/npc_timeline_position_table_generated.h"
#include "tables/section_cfg_table_generated.h"
#include "tables/shop_data_table_generated.h"
#include "tables/sound_effect_table_generated.h"
#include "tables/neighbors_table_generated.h"
#include "tables/task_data_table_generated.h"
#include "tables/task_fn_state_table_generated.h"
#include "tables/task_id_mapping_table_generated.h"

namespace tables {

namespace {

// The binary schemas, one per schema file.
std::span<const uint8_t> Schema_home_data_blob() {
    // The array has to be static: the span returned below only points at it, and an automatic
    // array would be gone once the function returns. The same holds for every schema function
    // here.
    static const uint8_t bytes[] = {
#include "tables/bfbs/home_data_blob.bfbs.inc"
    };
    // sizeof counts bytes, which equals the element count because the elements are one byte wide.
    // The length follows the included data, so there is no number to keep in step when a schema is
    // regenerated.
    return {bytes, sizeof bytes};
}
// Serves a single root, WorldConfigTable, which sits at the very end of the list although its
// schema function comes near the top. The order of these functions has no effect; only the order
// of the rows does.
std::span<const uint8_t> Schema_world_config_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/world_config_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// The suffix after Schema_ is what a row passes as its last argument, so renaming this function
// means changing the SoundEffectTable row with it. A mismatch does not compile.
std::span<const uint8_t> Schema_sound_effect_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/sound_effect_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Separate from furniture_table, though both feed rows in the Furniture namespace.
// FurnitureConfigTable uses this one; FurnitureTypeTable and FurnitureExtendTable use the other.
// Giving a row the wrong one of the two still compiles.
std::span<const uint8_t> Schema_furniture_config_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/furniture_config_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// One schema and one row cover the mapping files of all story worlds, because the layout is the
// same and only the file name changes. That is why the row's file is empty.
std::span<const uint8_t> Schema_task_id_mapping_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/task_id_mapping_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Three roots share these bytes: DialogDataTable and the two older layouts. A walker therefore
// needs the row's qualified name to know which table of the schema describes the data.
std::span<const uint8_t> Schema_dialog_data_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/dialog_data_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Two roots, DialogImageTable and DialogAnimTable, each with a fixed file. They live in the
// DialogCharacters namespace, not in Dialogs, and their qualified names follow that.
std::span<const uint8_t> Schema_dialog_character_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/dialog_character_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Four roots come from here, and only NpcConfigTable and AvatarConfigTable have a file name. The
// other two can still be found by name or type.
std::span<const uint8_t> Schema_npc_data_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/npc_data_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Holds NpcStateTable alone. The per-world state tables share its NPCTaskState namespace but have
// a schema of their own, so the namespace does not tell which schema a row needs.
std::span<const uint8_t> Schema_npc_state_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/npc_state_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_npc_timeline_position_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/npc_timeline_position_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Used by two rows, TaskNpcStateTable and TaskNpcState_W1Table. Both leave the file empty, so a
// caller has to build the name for its world itself.
std::span<const uint8_t> Schema_task_npc_state_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/task_npc_state_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Covers both a per-character root, whose file name is open, and MoveSpeedTable, which has one
// fixed file. An empty file thus belongs to the row and not to the schema.
std::span<const uint8_t> Schema_animation_load_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/animation_load_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_neighbors_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/neighbors_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Four roots of the StoryTask namespace share this schema. ChapterDataTable is the one with a
// fixed file; a change to the schema touches the per-area and per-world tables as well.
std::span<const uint8_t> Schema_task_data_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/task_data_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Describes both the AreaTaskFnRecord and the AreaFragment root, which are stored in separate
// files per task area.
std::span<const uint8_t> Schema_task_fn_state_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/task_fn_state_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// ExpressionTable and ExpressionBubbleTable both point here, each with its own file under
// Characters.
std::span<const uint8_t> Schema_expression_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/expression_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_hand_object_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/hand_object_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Has two roots, of which FurnitureTypeTable alone names a file. That file ends in .bytes where
// most neighbours in the list end in .bin, so the ending has to be copied exactly and cannot be
// derived from the type.
std::span<const uint8_t> Schema_furniture_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/furniture_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Its root lives in a nested C++ namespace, which is the reason its row is written with the longer
// macro.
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
// Six roots, with a fixed file for FurnitureID_AreaColorAllTable only. The similarly named
// FurnitureID_AreaColorTable is a different root without one, so check the full name when editing
// either row.
std::span<const uint8_t> Schema_fid_config_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/fid_config_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Six roots of the Gift namespace. Five have a fixed file, and GiftFurnitureStructTable has none.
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
// Eleven roots share this schema. Eight have a file, five ending in .bytes and three in .bin, and
// the three terrain roots have none.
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
// AreaConfigTable is its only root and names no file, unlike the camera and audio tables listed
// just before it.
std::span<const uint8_t> Schema_area_config_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/area_config_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Fourteen roots, all with an empty file. The T0, T1 and T2 forms are distinct types with a
// verifier each, so one form's row cannot stand in for another.
std::span<const uint8_t> Schema_shop_data_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/shop_data_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Nine roots, none with a file name. CollectTable is among them, although its name does not show
// that it belongs to GiftPackTables.
std::span<const uint8_t> Schema_gift_pack_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/gift_pack_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Seven roots. Several start with a small letter, and lookups by name compare case, so
// "gameItemsTable" is found and "GameItemsTable" is not.
std::span<const uint8_t> Schema_elements_config_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/elements_config_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Thirteen roots of the ActivityMergeEvent namespace, all without a file. IconTable and
// MultilanguageTable have general names, so the qualified form is the clearer way to ask for them.
std::span<const uint8_t> Schema_activity_merge_event_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/activity_merge_event_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_merge_game_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/merge_game_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Three roots, and none of their names ends in Table. Names are taken from the types as they are,
// so callers must not add that ending.
std::span<const uint8_t> Schema_game_config_rings() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/game_config_rings.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// Eleven roots share this schema. A section is nested in its pack as a whole buffer, so it can be
// checked as a root in its own right and needs a row besides the pack's.
std::span<const uint8_t> Schema_section_cfg_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/section_cfg_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_furniture_rg_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/furniture_rg_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// The guide and its catalog have separate schemas but share the LevelGuideData namespace. This one
// is for LevelGuideTable; the catalog's follows.
std::span<const uint8_t> Schema_level_guide_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/level_guide_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_level_guide_catalog_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/level_guide_catalog_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
// As with the level guide, GuideDataTable and GuideControlGroupTable share a namespace but not a
// schema, so each row must name its own.
std::span<const uint8_t> Schema_guide_data_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/guide_data_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_guide_control_group_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/guide_control_group_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}
std::span<const uint8_t> Schema_cover_config_table() {
    static const uint8_t bytes[] = {
#include "tables/bfbs/cover_config_table.bfbs.inc"
    };
    return {bytes, sizeof bytes};
}

// Builds one row in the field order of TableRoot. The first three fields are all text, so swapping
// them would compile and quietly break lookups. #type gives the short name, and the adjacent
// literals join into the qualified one: Farm and FMBuildTable become "Farm.FMBuildTable". Being
// literals, they outlive the string views that refer to them. The verifier and schema are stored
// as function addresses, so building the list runs neither.
#define TABLE_ROOT_Q(ns, qual, type, file, schema) \
    TableRoot { #type, qual "." #type, file, &VerifyTableRoot<ns::type>, &Schema_##schema, &typeid(ns::type) }
// Uses the namespace text itself as the qualifier, which works for a single-level namespace.
// Furniture::Recovery would come out as "Furniture::Recovery.FnDataRecoveryTable", with colons
// where the schema spells a dot, so nested namespaces go through TABLE_ROOT_Q with the qualifier
// written by hand.
#define TABLE_ROOT(ns, type, file, schema) TABLE_ROOT_Q(ns, #ns, type, file, schema)

}  // namespace

// Returns the same vector on every call. Callers may hold references, pointers or positions, since
// nothing can add, remove or reorder rows once it is built.
const std::vector<TableRoot>& TableRegistry::Roots() {
    // A local static is built on first use, and the language makes concurrent first calls wait for
    // that to finish. It also lets code that runs before main ask for the list without depending
    // on the order in which source files are initialized.
    static const std::vector<TableRoot> roots = {
        TABLE_ROOT(SoundEffectTables, SoundEffectTable, "SoundEffect/SoundEffect.bin", sound_effect_table),
        TABLE_ROOT(HandObject, HandObjectConfigTable, "HandObject/HandObjectConfig.bin", hand_object_table),
        TABLE_ROOT(Characters, ExpressionTable, "Characters/Expression.bin", expression_table),
        TABLE_ROOT(Characters, ExpressionBubbleTable, "Characters/ExpressionBubble.bin", expression_table),
        // One per story world: "TaskData/TaskIDMapping_W<world>.bin".
        TABLE_ROOT(TaskData, TaskIDMappingDataTable, "", task_id_mapping_table),
        // "TaskData/Task_W<w>A<a>.bin", one per task area.
        TABLE_ROOT(StoryTask, TaskDataTable, "", task_data_table),
        TABLE_ROOT(StoryTask, ChapterDataTable, "TaskData/ChapterData.bin", task_data_table),
        // "TaskData/Task_W<w>.bin", one per story world.
        TABLE_ROOT(StoryTask, TaskConfigInWorldTable, "", task_data_table),
        TABLE_ROOT(StoryTask, SplitPlotTable, "", task_data_table),
        // "TFNS_W<ww>A<aa>.bin" and "ASF_W<ww>A<aa>.bin", one of each per task area.
        TABLE_ROOT(TaskFnState, AreaTaskFnRecord, "", task_fn_state_table),
        TABLE_ROOT(TaskFnState, AreaFragment, "", task_fn_state_table),
        // Named by the scripts.
        TABLE_ROOT(BranchRoom, NeighborsTable, "", neighbors_table),
        // "DialogData/Dialog_<module>.bin", one per content module; the older layouts read no file.
        TABLE_ROOT(Dialogs, DialogDataTable, "", dialog_data_table),
        TABLE_ROOT(Dialogs, Dialog_W1A1Table, "", dialog_data_table),
        TABLE_ROOT(Dialogs, Dialog_W1A2Table, "", dialog_data_table),
        TABLE_ROOT(DialogCharacters, DialogImageTable, "Characters/DialogImage.bin", dialog_character_table),
        TABLE_ROOT(DialogCharacters, DialogAnimTable, "Characters/DialogAnim.bin", dialog_character_table),
        TABLE_ROOT(NPCData, NpcConfigTable, "NPCData/NpcConfig.bin", npc_data_table),
        TABLE_ROOT(NPCData, AvatarConfigTable, "NPCData/AvatarConfig.bin", npc_data_table),
        // Read by the scripts and the tool chain only.
        TABLE_ROOT(NPCData, NpcSkinTable, "", npc_data_table),
        TABLE_ROOT(NPCData, NPCShowOrderTable, "", npc_data_table),
        TABLE_ROOT(NPCTaskState, NpcStateTable, "NPCTaskState/NpcState.bin", npc_state_table),
        // One per story world: "NPCTaskState/TaskNpcState_W<world>.bin".
        TABLE_ROOT(NPCTaskState, TaskNpcStateTable, "", task_npc_state_table),
        TABLE_ROOT(NPCTaskState, TaskNpcState_W1Table, "", task_npc_state_table),
        TABLE_ROOT(NPCBehavior, NPCTimelinePositionTable, "NPCBehavior/NPCTimelinePosition.bin", npc_timeline_position_table),
        // One per character: "AnimationLoad/<AddressableName>.bin".
        TABLE_ROOT(AnimationLoad, NPCAnimGroupTable, "", animation_load_table),
        TABLE_ROOT(AnimationLoad, MoveSpeedTable, "AnimationLoad/MoveSpeed.bin", animation_load_table),
        TABLE_ROOT(Furniture, FurnitureTypeTable, "Furniture/FurnitureType.bytes", furniture_table),
        TABLE_ROOT(Furniture, FurnitureExtendTable, "", furniture_table),
        TABLE_ROOT(Furniture, FurnitureConfigTable, "", furniture_config_table),
        TABLE_ROOT_Q(Furniture::Recovery, "Furniture.Recovery", FnDataRecoveryTable, "", furniture_recovery_table),
        TABLE_ROOT(FunctionUnlockTables, FunctionUnlockTable, "FunctionUnlock/FunctionUnlock.bin", function_unlock_table),
        TABLE_ROOT(Gift, GiftFurnitureTable, "Gift/GiftFurniture.bin", gift_furniture_table),
        TABLE_ROOT(Gift, FurnitureUpgradeTable, "Gift/FurnitureUpgrade.bin", gift_furniture_table),
        TABLE_ROOT(Gift, FurnitureSlotMutexTable, "Gift/FurnitureSlotMutex.bin", gift_furniture_table),
        TABLE_ROOT(Gift, IsolateFurnitureSlotTable, "Gift/IsolateFurnitureSlot.bin", gift_furniture_table),
        TABLE_ROOT(Gift, SoloFurnitureDLCTable, "Gift/SoloFurnitureDLC.bin", gift_furniture_table),
        TABLE_ROOT(Gift, GiftFurnitureStructTable, "", gift_furniture_table),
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
        // Story-world section packs: raw assets, a section and its record nested as whole buffers.
        TABLE_ROOT(SectionCfg, SectionInfoPack, "", section_cfg_table),
        TABLE_ROOT(SectionCfg, SectionInfo, "", section_cfg_table),
        TABLE_ROOT(SectionCfg, EffectRenderData, "", section_cfg_table),
        TABLE_ROOT(SectionCfg, SequenceSpineAnimationData, "", section_cfg_table),
        TABLE_ROOT(SectionCfg, SpineBaseData, "", section_cfg_table),
        TABLE_ROOT(SectionCfg, SpineAnimtorBaseData, "", section_cfg_table),
        TABLE_ROOT(SectionCfg, SliceCircleMaskAnimationData, "", section_cfg_table),
        TABLE_ROOT(SectionCfg, SliceCircleMaskNoiseAnimationData, "", section_cfg_table),
        TABLE_ROOT(SectionCfg, SliceSquareMaskNoiseAnimationData, "", section_cfg_table),
        TABLE_ROOT(SectionCfg, BlackMaskAnimationData, "", section_cfg_table),
        TABLE_ROOT(SectionCfg, SequenceAnimationData, "", section_cfg_table),
        // Per-area furniture id tables, named by the area's configuration row.
        TABLE_ROOT(FIDConfig, RunTimeFIDSet, "", fid_config_table),
        TABLE_ROOT(FIDConfig, RuntimeFidPair, "", fid_config_table),
        TABLE_ROOT(FIDConfig, RunTimeFnInfo, "", fid_config_table),
        TABLE_ROOT(FIDConfig, FurnitureID_AreaColorAllTable, "FIDConfig/FurnitureID_AreaColorAll.bin", fid_config_table),
        TABLE_ROOT(FIDConfig, FurnitureID_AreaColorTable, "", fid_config_table),
        TABLE_ROOT(FIDConfig, AreaColorResTable, "", fid_config_table),
        TABLE_ROOT(FurnitureRG, AreaRenderGrid, "", furniture_rg_table),
        TABLE_ROOT(CoverConfig, FIDToCoversListBlob, "", cover_config_table),
        // The in-level guide catalog and guide files (under the level guide folder, named per group and guide).
        TABLE_ROOT(LevelGuideData, LevelGuideCatalogTable, "", level_guide_catalog_table),
        TABLE_ROOT(LevelGuideData, LevelGuideTable, "", level_guide_table),
        // The home guide's steps and their presentation groups.
        TABLE_ROOT(GuideDataSchema, GuideDataTable, "GuideData/GuideData.bin", guide_data_table),
        TABLE_ROOT(GuideDataSchema, GuideControlGroupTable, "GuideData/GuideControlGroup.bin", guide_control_group_table),
        // Read by the scripts alone: no native reader names their files.
        TABLE_ROOT(ShopData, shop_itemTable, "", shop_data_table),
        TABLE_ROOT(ShopData, shop_item_T0Table, "", shop_data_table),
        TABLE_ROOT(ShopData, shop_item_T1Table, "", shop_data_table),
        TABLE_ROOT(ShopData, special_itemTable, "", shop_data_table),
        TABLE_ROOT(ShopData, shop_listTable, "", shop_data_table),
        TABLE_ROOT(ShopData, shop_list_T0Table, "", shop_data_table),
        TABLE_ROOT(ShopData, shop_list_T1Table, "", shop_data_table),
        TABLE_ROOT(ShopData, shop_list_T2Table, "", shop_data_table),
        TABLE_ROOT(ShopData, shop_displayTable, "", shop_data_table),
        TABLE_ROOT(ShopData, Shop_LabelTable, "", shop_data_table),
        TABLE_ROOT(ShopData, shopRankTable, "", shop_data_table),
        TABLE_ROOT(ShopData, shopStageTable, "", shop_data_table),
        TABLE_ROOT(ShopData, shopproductIDTable, "", shop_data_table),
        TABLE_ROOT(ShopData, item_issuedTable, "", shop_data_table),
        TABLE_ROOT(GiftPackTables, GiftPack_T1Table, "", gift_pack_table),
        TABLE_ROOT(GiftPackTables, GiftPackTable, "", gift_pack_table),
        TABLE_ROOT(GiftPackTables, GiftPack_T0Table, "", gift_pack_table),
        TABLE_ROOT(GiftPackTables, GiftPack_T2Table, "", gift_pack_table),
        TABLE_ROOT(GiftPackTables, GiftPackStageTable, "", gift_pack_table),
        TABLE_ROOT(GiftPackTables, GiftProductTable, "", gift_pack_table),
        TABLE_ROOT(GiftPackTables, GiftPackRankTable, "", gift_pack_table),
        TABLE_ROOT(GiftPackTables, GiftPackCountryTable, "", gift_pack_table),
        TABLE_ROOT(GiftPackTables, CollectTable, "", gift_pack_table),
        TABLE_ROOT(ElementsConfigTables, ElementsConfigTable, "", elements_config_table),
        TABLE_ROOT(ElementsConfigTables, commonResTable, "", elements_config_table),
        TABLE_ROOT(ElementsConfigTables, commonAudioResTable, "", elements_config_table),
        TABLE_ROOT(ElementsConfigTables, gameItemsTable, "", elements_config_table),
        TABLE_ROOT(ElementsConfigTables, gameItemsAudioTable, "", elements_config_table),
        TABLE_ROOT(ElementsConfigTables, mapItemsTable, "", elements_config_table),
        TABLE_ROOT(ElementsConfigTables, borderItemsTable, "", elements_config_table),
        TABLE_ROOT(ActivityMergeEvent, MergeItemDataTable, "", activity_merge_event_table),
        TABLE_ROOT(ActivityMergeEvent, MergeUpgradeDataTable, "", activity_merge_event_table),
        TABLE_ROOT(ActivityMergeEvent, IconTable, "", activity_merge_event_table),
        TABLE_ROOT(ActivityMergeEvent, Icon_2Table, "", activity_merge_event_table),
        TABLE_ROOT(ActivityMergeEvent, MergeBuyEnergyTable, "", activity_merge_event_table),
        TABLE_ROOT(ActivityMergeEvent, MergeOrder1Table, "", activity_merge_event_table),
        TABLE_ROOT(ActivityMergeEvent, MergeOrder2Table, "", activity_merge_event_table),
        TABLE_ROOT(ActivityMergeEvent, MergePuzzleTable, "", activity_merge_event_table),
        TABLE_ROOT(ActivityMergeEvent, MergeRewardTable, "", activity_merge_event_table),
        TABLE_ROOT(ActivityMergeEvent, MergeShopByCoinTable, "", activity_merge_event_table),
        TABLE_ROOT(ActivityMergeEvent, MergeShopByCoinRefreshTable, "", activity_merge_event_table),
        TABLE_ROOT(ActivityMergeEvent, MergeShopByPurchaseTable, "", activity_merge_event_table),
        TABLE_ROOT(ActivityMergeEvent, MultilanguageTable, "", activity_merge_event_table),
        TABLE_ROOT(GameConfig, IntArrayRing, "", game_config_rings),
        TABLE_ROOT(GameConfig, RowColRing, "", game_config_rings),
        TABLE_ROOT(GameConfig, KeyFrameDataList, "", game_config_rings),
        // A raw asset per level, not a loader table.
        TABLE_ROOT(MergeGame, MergeGridMap, "", merge_game_table),
        // Story-world navigation: one per area (the area row's Navigation + ".bin")
        // and three per world (the world row's names + ".bin").
        TABLE_ROOT(HomeDataBlob, HomeNavigationDataBlob, "", home_data_blob),
        // A story-world area's cover list (the area row's Cover + ".bin").
        TABLE_ROOT(HomeDataBlob, HomeDataCoverListBlob, "", home_data_blob),
        TABLE_ROOT(HomeDataBlob, HomeNavLinkPointDataBlob, "", home_data_blob),
        TABLE_ROOT(HomeDataBlob, HomeNpcToNavTypeDataBlob, "", home_data_blob),
        TABLE_ROOT(HomeDataBlob, HomeNavTypeToRegionDataBlob, "", home_data_blob),
        // Where each world's area and navigation tables are. New roots go
        // last: the fuzz seeds pick their root by its place in this list.
        TABLE_ROOT(WorldTables, WorldConfigTable, "Worlds.bin", world_config_table),
    };
    return roots;
}

#undef TABLE_ROOT
#undef TABLE_ROOT_Q

// Takes either spelling: "FMBuildTable" and "Farm.FMBuildTable" give the same row, while
// "Farm::FMBuildTable" gives null. The match is exact, and file names are not searched. An empty
// name finds nothing, because every row has a type name.
const TableRoot* TableRegistry::Find(std::string_view name) {
    for (const TableRoot& r : Roots()) {
        // The first match wins. If two namespaces had a type of the same short name, the later one
        // could be reached only by its qualified name. The reference in the loop keeps the
        // returned address inside the list and not on a copy.
        if (r.name == name || r.qualified == name) return &r;
    }
    return nullptr;
}

// Lets templated code go from a generated type to its row without spelling the name, for example
// Find(typeid(Farm::FMBuildTable)). typeid drops const, so a const type finds the same row.
const TableRoot* TableRegistry::Find(const std::type_info& type) {
    for (const TableRoot& r : Roots()) {
        // Compares the type_info objects and not their addresses, since a program made of several
        // modules may hold more than one such object for a type.
        if (*r.type == type) return &r;
    }
    // Also the result for a row type such as Farm::FMBuild: only root types are listed.
    return nullptr;
}

}  // namespace tables
