#pragma once
// Story-world section packs. A section key ("10102104200100_section.bytes")
// names its area's pack file by its digits; a pack is read once into a
// name -> index map, and a section is copied out of its pack on first use.
// Every nested buffer is verified before it is read: the section as a
// SectionInfo, its attachment record as the type its AttachmentType picks,
// bounded by the vector that holds it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/tables/table_asset_loader.h"
#include "engine/vector.h"
#include "tables/section_cfg_table_generated.h"
#include "tables/table_registry.h"

namespace tables {

enum class AttachmentType : int32_t {
    NormalRender = 0,
    StaticAreaRender = 1,
    SpineRender = 2,
    ShaderAnimationRender = 3,
    EffectRender = 4,
    SequenceSpineAnimation = 5,
    SingleSpineAnimation = 6,
    SingleSpineAnimator = 7,
    SliceCircleMaskAnimation = 8,
    SliceCircleMaskNoiseAnimation = 9,
    SliceSquareMaskNoiseAnimation = 10,
    BlackMaskAnimation = 11,
    SequenceAnimation = 12,
    EmptyType = 13,
};

// The direction a square mask's edge line moves for its rotation angle in
// degrees: (cos(angle - 90), sin(angle - 90)).
engine::Vector2 SliceSquareMaskDirection(float rotationAngle);

// A square mask's start point: StartPos elements 0 and 1, a missing one read as 0.
engine::Vector2 SliceSquareMaskStart(const SectionCfg::SliceSquareMaskNoiseAnimationData* record);

struct Float3Tool {
    static engine::Vector3 ToVector3(const SectionCfg::Float3* v);
    static engine::Vector3 ToRotate(const SectionCfg::Float3* v);
    // A uniform scale: (Z, Z, Z).
    static engine::Vector3 ToScale(const SectionCfg::Float3* v);
};

// The attachment record of a section read in place, verified as T within the
// Bytes vector; null when Bytes is absent, shorter than a root offset, or not
// a T (logged with the key). Does not compare T with AttachmentType.
template <class T>
const T* GetSectionAttachmentParam(const SectionCfg::SectionInfo* info, std::string_view key = {});

// A section copied out of its pack.
struct SectionData {
    std::string key;
    std::vector<uint8_t> bytes;
    const SectionCfg::SectionInfo* info = nullptr;
    // The record the type takes, verified as that type; null for types that
    // take none, or when it is missing or malformed (logged).
    const void* attachment = nullptr;

    AttachmentType Type() const { return static_cast<AttachmentType>(info->AttachmentType()); }
    template <class T>
    const T* Attachment() const {
        return static_cast<const T*>(attachment);
    }
    // The duration the story world reports for the section, if its type has one.
    std::optional<float> ReportedDuration() const;
    // The section's asset list, which placements index: the atomic templates,
    // then the mask material (types 8 to 10) or the animation clip (type 12).
    // A refused name keeps its place as an empty entry.
    std::vector<std::string> AssetList() const;
    // The asset a placement names; nothing for an index outside the list or an empty entry.
    std::optional<std::string> PlacementAsset(const SectionCfg::AtomicPrefabInfo* placement) const;
    // The pre-built section object: "<folder>Section_<ModuleName>_<letter>/<key without .bytes>".
    std::optional<std::string> SectionPrefabPath() const;
};

class SectionPacks {
public:
    static constexpr const char* kPackFolder = "Assets/CodeGenData/SA_HomeTools/AreaSectionInfoPacks/";
    static constexpr const char* kAtomicPrefabFolder = "Assets/CodeGenData/SA_HomeTools/AtomicRuntimePrefab/";
    static constexpr const char* kSectionPrefabFolder = "Assets/CodeGenData/SA_HomeTools/SectionPrefabs/";
    static constexpr const char* kAnimationFolder = "Assets/AX/VUI/AN_01/";

    // "01_02_S" for "10102104200100_section.bytes"; nothing for a key that
    // does not end in ".bytes" (silent) or whose digits 1 to 4 are missing (logged).
    static std::optional<std::string> PackName(std::string_view key);
    // "AreaSection_01_02_S.bytes".
    static std::optional<std::string> PackFileName(std::string_view key);
    static char PackLetter(std::string_view key) { return key.find("_section") != std::string_view::npos ? 'S' : 'D'; }

    explicit SectionPacks(std::shared_ptr<config::ITableAssetLoader> loader) : loader_(std::move(loader)) {}

    // The section of a key, or null (logged when its pack or buffer is bad).
    const SectionData* GetSection(std::string_view key);
    bool IsPackOpen(const std::string& packName) const { return packs_.count(packName) != 0; }
    // Opened and verified: a pack that failed to open is not.
    bool IsPackUsable(const std::string& packName) const {
        auto it = packs_.find(packName);
        return it != packs_.end() && it->second.root != nullptr;
    }
    // Lets a pack and its sections go.
    void ReleasePack(const std::string& packName) { packs_.erase(packName); }
    void Clear() { packs_.clear(); }

private:
    struct Pack {
        std::vector<uint8_t> bytes;
        const SectionCfg::SectionInfoPack* root = nullptr;  // null: the pack could not be used
        std::unordered_map<std::string, uint32_t> index;
        std::unordered_map<std::string, std::unique_ptr<SectionData>> sections;
    };
    Pack& OpenPack(const std::string& packName);

    std::shared_ptr<config::ITableAssetLoader> loader_;
    std::unordered_map<std::string, Pack> packs_;
};

void LogSectionFault(std::string_view key, std::string_view fault);

// The record a section's type takes, verified as that type; null for types
// that take none, or when it is missing or malformed (logged with the key).
const void* VerifiedSectionAttachment(const SectionCfg::SectionInfo* info, std::string_view key);

template <class T>
const T* GetSectionAttachmentParam(const SectionCfg::SectionInfo* info, std::string_view key) {
    if (info == nullptr || info->Bytes() == nullptr) return nullptr;
    const auto* v = info->Bytes();
    if (v->size() < sizeof(flatbuffers::uoffset_t)) {
        LogSectionFault(key, "attachment bytes too short for a root offset");
        return nullptr;
    }
    if (!VerifyTableRoot<T>(v->data(), v->size())) {
        LogSectionFault(key, "attachment bytes are not the record of attachment type " +
                                 std::to_string(info->AttachmentType()));
        return nullptr;
    }
    return flatbuffers::GetRoot<T>(v->data());
}

}  // namespace tables
