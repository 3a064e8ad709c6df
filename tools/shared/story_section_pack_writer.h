#pragma once
// Section packs of the story world written from a JSON description, in the
// stored SectionInfoPack form: one pack per area and kind, each section's
// record with the attachment record its type takes nested in its bytes.
//
//   {"packs": [{"file": "AreaSection_02_01_S.bytes",
//               "sections": [{"key": "W0201_n000_s00100_section.bytes",
//                             "AttachmentType": 6, "SortingLayer": 3, "ModuleName": "W0201",
//                             "NeedRemoveChildGos": 1, "AtomicPrefabs": ["Sofa"],
//                             "PrefabInfos": [{"Position": [0,0,0], "Rotation": [0,0,0], "Scale": [0,0,1],
//                                              "PathIndex": 0, "AtomicType": 0, "SortingOrders": [10]}],
//                             "record": {"AnimationName": "idle", "EffectDuration": 0.5, "SpineDuration": 1}}]}]}
//
// Records are taken for types 6 (skeletal), 9 (fade-in mask), 11 (black
// mask) and 12 (sequence); other types carry none.
//
// "materials" gives the mask materials the records name, by asset path, each
// in the stored material form (engine/material_asset.h):
//   {"materials": {"Assets/AX/Materials/FadeInMask.mat": {"name": "FadeInMask", "shader": "Story/SliceMask"}}}
// They are written under "materials/" of the packs' folder at their asset
// paths, and packaged from there under the same paths.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace story_tools {

struct WrittenSectionPack {
    std::string file;
    std::vector<uint8_t> bytes;
    size_t sections = 0;
};

// The packs of a description, each verified as it is read back; nothing,
// with the first fault, for a description that does not read.
std::optional<std::vector<WrittenSectionPack>> BuildSectionPacks(const nlohmann::json& description, std::string& error);

// Several descriptions as one: sections listed for the same pack file join
// that pack in order, templates join by name. False, with the reason, for a
// template two descriptions both give.
bool MergeSectionDescriptions(nlohmann::json& into, const nlohmann::json& more, std::string& error);

inline constexpr const char* kSectionMaterialFolder = "materials";

struct SectionMaterial {
    std::string path;  // the asset path the sections name
    std::string text;  // the stored material
};

// The materials of a description, each checked as a section's load reads
// it; nothing, with the first fault, for a path that is not a plain relative
// one or a material that does not load.
std::optional<std::vector<SectionMaterial>> BuildSectionMaterials(const nlohmann::json& description, std::string& error);

// The materials written under "materials/" of a packs' folder, in path
// order, checked the same way; none when the folder is missing.
std::optional<std::vector<SectionMaterial>> ReadSectionMaterials(const std::filesystem::path& sections, std::string& error);

}  // namespace story_tools
