/*
 * Finds the section for a key, loading as little as possible: the key's digits name a pack, the
 * pack is read and indexed on first request, and the section's nested bytes are copied out,
 * verified and cached. GetSection drives that path through PackName, OpenPack and
 * VerifiedSectionAttachment. The SectionData methods then read through the info and attachment
 * pointers it set, so they expect a section that GetSection returned. Those pointers last until
 * ReleasePack or Clear drops the pack.
 */
#include "tables/section_packs.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "tables/table_accessor.h"

namespace tables {

using namespace SectionCfg;

// An empty key, the default of GetSectionAttachmentParam, is logged as "(unnamed)".
void LogSectionFault(std::string_view key, std::string_view fault) {
    LogTableWarning("section " + (key.empty() ? std::string("(unnamed)") : std::string(key)) + ": " + std::string(fault));
}

// Worked values: 90 degrees becomes 0 radians and gives (1, 0); 180 gives about (0, 1); 0 gives
// about (0, -1).
engine::Vector2 SliceSquareMaskDirection(float rotationAngle) {
    constexpr float kDegToRad = 3.14159265358979f / 180.0f;
    const float radians = (rotationAngle - 90.0f) * kDegToRad;
    return engine::Vector2(std::cos(radians), std::sin(radians));
}

engine::Vector2 SliceSquareMaskStart(const SliceSquareMaskNoiseAnimationData* record) {
    if (record == nullptr) return {};
    // Each element is read on its own, so a StartPos of {5} gives (5, 0).
    return engine::Vector2(At(record->StartPos(), 0), At(record->StartPos(), 1));
}

engine::Vector3 Float3Tool::ToVector3(const Float3* v) {
    return v == nullptr ? engine::Vector3() : engine::Vector3(v->X(), v->Y(), v->Z());
}

// Rotation passes through component by component, with no change of unit or order.
engine::Vector3 Float3Tool::ToRotate(const Float3* v) { return ToVector3(v); }

// Only Z counts: (2, 3, 4) scales by (4, 4, 4). A null v gives a scale of zero, not one.
engine::Vector3 Float3Tool::ToScale(const Float3* v) {
    const float z = v == nullptr ? 0.0f : v->Z();
    return engine::Vector3(z, z, z);
}

namespace {

bool EndsWith(std::string_view s, std::string_view suffix) {
    // The size test comes first because the subtraction is unsigned and would wrap for a string
    // shorter than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A single or skeletal animator section lasts at least this long.
constexpr float kMinSpineDuration = 0.3f;

}  // namespace

// The result loses its type, so each case here must verify the same record type that
// ReportedDuration and AssetList later cast to for that AttachmentType. Changing one switch means
// changing the others. The info pointer is read without a null test.
const void* VerifiedSectionAttachment(const SectionInfo* info, std::string_view key) {
    switch (static_cast<AttachmentType>(info->AttachmentType())) {
        case AttachmentType::EffectRender: return GetSectionAttachmentParam<EffectRenderData>(info, key);
        case AttachmentType::SequenceSpineAnimation: return GetSectionAttachmentParam<SequenceSpineAnimationData>(info, key);
        case AttachmentType::SingleSpineAnimation: return GetSectionAttachmentParam<SpineBaseData>(info, key);
        case AttachmentType::SingleSpineAnimator: return GetSectionAttachmentParam<SpineAnimtorBaseData>(info, key);
        case AttachmentType::SliceCircleMaskAnimation:
            return GetSectionAttachmentParam<SliceCircleMaskAnimationData>(info, key);
        case AttachmentType::SliceCircleMaskNoiseAnimation:
            return GetSectionAttachmentParam<SliceCircleMaskNoiseAnimationData>(info, key);
        case AttachmentType::SliceSquareMaskNoiseAnimation:
            return GetSectionAttachmentParam<SliceSquareMaskNoiseAnimationData>(info, key);
        case AttachmentType::BlackMaskAnimation: return GetSectionAttachmentParam<BlackMaskAnimationData>(info, key);
        case AttachmentType::SequenceAnimation: return GetSectionAttachmentParam<SequenceAnimationData>(info, key);
        default: return nullptr;  // types without a record are never asked for one
    }
}

// Position 0 takes no part in the name: in "10102104200100_section.bytes" positions 1-2 give "01",
// 3-4 give "02", and "_section" gives the letter S.
std::optional<std::string> SectionPacks::PackName(std::string_view key) {
    if (!EndsWith(key, ".bytes")) return std::nullopt;
    // The suffix test has already left at least six characters, so begin() + 5 is in range.
    // "1.bytes" gets this far and fails because positions 1 to 4 hold ".byt".
    if (key.size() < 5 || !std::all_of(key.begin() + 1, key.begin() + 5, [](char c) { return c >= '0' && c <= '9'; })) {
        LogSectionFault(key, "a section key needs the world and area digits at positions 1 to 4");
        return std::nullopt;
    }
    return std::string(key.substr(1, 2)) + "_" + std::string(key.substr(3, 2)) + "_" + PackLetter(key);
}

std::optional<std::string> SectionPacks::PackFileName(std::string_view key) {
    std::optional<std::string> name = PackName(key);
    if (!name) return std::nullopt;
    return "AreaSection_" + *name + ".bytes";
}

// The map entry is made before loading, so a pack that fails to open stays as an entry with a null
// root. Later calls return it without loading or logging again, until ReleasePack or Clear removes
// it. The returned reference survives later insertions, since unordered_map does not move its
// elements.
SectionPacks::Pack& SectionPacks::OpenPack(const std::string& packName) {
    auto [it, fresh] = packs_.try_emplace(packName);
    Pack& pack = it->second;
    if (!fresh) return pack;
    const std::string path = std::string(kPackFolder) + "AreaSection_" + packName + ".bytes";
    // A missing loader is treated like a missing asset.
    std::optional<std::vector<uint8_t>> bytes = loader_ ? loader_->LoadTextAssetsSync(path) : std::nullopt;
    if (!bytes) {
        LogTableWarning("section pack " + path + ": no such asset");
        return pack;
    }
    // The bytes move to their final place before root is taken, because root points into them;
    // they must not change afterwards.
    pack.bytes = std::move(*bytes);
    if (!VerifyTableRoot<SectionInfoPack>(pack.bytes.data(), pack.bytes.size())) {
        LogTableWarning("section pack " + path + ": not a SectionInfoPack");
        return pack;
    }
    pack.root = flatbuffers::GetRoot<SectionInfoPack>(pack.bytes.data());
    const uint32_t names = Length(pack.root->Names());
    const uint32_t assets = Length(pack.root->Assets());
    if (names != assets)
        LogTableWarning("section pack " + path + ": " + std::to_string(names) + " names for " + std::to_string(assets) +
                        " sections; the shorter is used");
    // With 8 names for 7 sections only indices 0 to 6 are indexed, so GetSection never asks Assets
    // for an element it lacks.
    const uint32_t n = std::min(names, assets);
    pack.index.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        std::string name = pack.root->Names()->Get(i)->str();
        auto [at, added] = pack.index.try_emplace(name, i);
        if (!added)
            LogTableWarning("section pack " + path + ": section " + name + " repeated at " + std::to_string(i) +
                            " (first at " + std::to_string(at->second) + "); the first stays");
    }
    return pack;
}

// Only sections that verify are cached. A damaged one is therefore copied, checked and logged
// again on each call, while a key its pack does not list returns null without a log line.
const SectionData* SectionPacks::GetSection(std::string_view key) {
    std::optional<std::string> packName = PackName(key);
    if (!packName) return nullptr;
    Pack& pack = OpenPack(*packName);
    if (pack.root == nullptr) return nullptr;
    const std::string name(key);
    if (auto it = pack.sections.find(name); it != pack.sections.end()) return it->second.get();
    auto at = pack.index.find(name);
    if (at == pack.index.end()) return nullptr;

    const SectionInfoAsset* asset = pack.root->Assets()->Get(at->second);
    const auto* nested = asset->Bytes();
    // The root offset takes four bytes, so anything shorter cannot even say where its root table
    // starts.
    if (nested == nullptr || nested->size() < sizeof(flatbuffers::uoffset_t)) {
        LogSectionFault(key, "section bytes too short for a root offset");
        return nullptr;
    }
    auto section = std::make_unique<SectionData>();
    section->key = name;
    // The section gets its own buffer; info and attachment both point into it, so it must not be
    // resized after this.
    section->bytes.assign(nested->data(), nested->data() + nested->size());
    if (!VerifyTableRoot<SectionInfo>(section->bytes.data(), section->bytes.size())) {
        LogSectionFault(key, "section bytes are not a SectionInfo");
        return nullptr;
    }
    section->info = flatbuffers::GetRoot<SectionInfo>(section->bytes.data());
    // A null attachment does not reject the section: its prefabs and placements can still be read.
    section->attachment = VerifiedSectionAttachment(section->info, key);
    // The map holds unique_ptrs, so a pointer handed out earlier stays valid when the map grows.
    return pack.sections.emplace(name, std::move(section)).first->second.get();
}

std::optional<float> SectionData::ReportedDuration() const {
    // A missing or refused record reports no duration rather than zero, and the casts below never
    // see null.
    if (attachment == nullptr) return std::nullopt;
    switch (Type()) {
        case AttachmentType::SequenceSpineAnimation: return Attachment<SequenceSpineAnimationData>()->Duration();
        case AttachmentType::SingleSpineAnimation: {
            const auto* r = Attachment<SpineBaseData>();
            // The longer of the two durations wins, but never less than the minimum: 2.5 and 1.2
            // give 2.5, while 0 and 0 give 0.3.
            return std::max({r->EffectDuration(), r->SpineDuration(), kMinSpineDuration});
        }
        case AttachmentType::SingleSpineAnimator: {
            const auto* r = Attachment<SpineAnimtorBaseData>();
            return std::max({r->EffectDuration(), r->SpineDuration(), kMinSpineDuration});
        }
        case AttachmentType::SliceCircleMaskAnimation: return Attachment<SliceCircleMaskAnimationData>()->Duration();
        case AttachmentType::SliceCircleMaskNoiseAnimation:
            return Attachment<SliceCircleMaskNoiseAnimationData>()->Duration();
        case AttachmentType::SliceSquareMaskNoiseAnimation:
            return Attachment<SliceSquareMaskNoiseAnimationData>()->Duration();
        case AttachmentType::BlackMaskAnimation: return Attachment<BlackMaskAnimationData>()->Duration();
        case AttachmentType::SequenceAnimation: return Attachment<SequenceAnimationData>()->Duration();
        default: return std::nullopt;  // an effect section reports none although it has a record
    }
}

std::vector<std::string> SectionData::AssetList() const {
    std::vector<std::string> list;
    const auto* prefabs = info->AtomicPrefabs();
    for (uint32_t i = 0; i < Length(prefabs); ++i) {
        std::string_view name = View(prefabs->Get(i));
        // One entry is pushed per prefab, refused or not, so that PathIndex keeps matching:
        // {"Chair", "../Secret"} gives Chair's full path, then an empty string.
        list.push_back(CheckAssetName(name, "section", key, "AtomicPrefabs")
                           ? std::string(SectionPacks::kAtomicPrefabFolder) + std::string(name)
                           : std::string());
    }
    // A material path is used whole, with no folder put in front, unlike prefab and clip names.
    auto material = [&](const flatbuffers::String* path) {
        std::string_view p = View(path);
        list.push_back(CheckAssetName(p, "section", key, "MaterialPath") ? std::string(p) : std::string());
    };
    // Without a record the type is read as NormalRender, which adds nothing, so no case below
    // dereferences a null attachment.
    switch (attachment == nullptr ? AttachmentType::NormalRender : Type()) {
        case AttachmentType::SliceCircleMaskAnimation:
            material(Attachment<SliceCircleMaskAnimationData>()->MaterialPath());
            break;
        case AttachmentType::SliceCircleMaskNoiseAnimation:
            material(Attachment<SliceCircleMaskNoiseAnimationData>()->MaterialPath());
            break;
        case AttachmentType::SliceSquareMaskNoiseAnimation:
            material(Attachment<SliceSquareMaskNoiseAnimationData>()->MaterialPath());
            break;
        case AttachmentType::SequenceAnimation: {
            std::string_view clip = View(Attachment<SequenceAnimationData>()->AnimationName());
            list.push_back(CheckAssetName(clip, "section", key, "AnimationName")
                               ? std::string(SectionPacks::kAnimationFolder) + std::string(clip) + ".anim"
                               : std::string());
            break;
        }
        default: break;
    }
    return list;
}

// The list is rebuilt on each call, so placing many prefabs costs one full AssetList per
// placement.
std::optional<std::string> SectionData::PlacementAsset(const AtomicPrefabInfo* placement) const {
    if (placement == nullptr) return std::nullopt;
    const int32_t index = placement->PathIndex();
    std::vector<std::string> list = AssetList();
    // The range tests must come before the element is read. With two entries, both 2 and -1 give
    // nothing.
    if (index < 0 || static_cast<size_t>(index) >= list.size() || list[static_cast<size_t>(index)].empty())
        return std::nullopt;
    return list[static_cast<size_t>(index)];
}

std::optional<std::string> SectionData::SectionPrefabPath() const {
    std::string_view module = View(info->ModuleName());
    // The module name becomes part of one folder name, so a slash, which a material path may
    // contain, is refused here.
    if (!CheckAssetName(module, "section", key, "ModuleName") || module.find('/') != std::string_view::npos)
        return std::nullopt;
    // PackName accepted only keys ending in ".bytes", so the subtraction cannot wrap for a section
    // from GetSection.
    std::string_view stem = std::string_view(key).substr(0, key.size() - std::string_view(".bytes").size());
    return std::string(SectionPacks::kSectionPrefabFolder) + "Section_" + std::string(module) + "_" +
           SectionPacks::PackLetter(key) + "/" + std::string(stem);
}

}  // namespace tables
