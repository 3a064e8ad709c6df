/*
 * Builds asset paths and pack names by joining the header's fixed directories, prefixes and
 * suffixes with parts cut from a furniture id or a section key. A key is read by position: one
 * leading character, two world digits, two area digits, then text whose marker picks the static or
 * dynamic tag. The functions keep no state and open no file; a key that can't be used yields
 * nullopt instead of a path.
 */
#include "storyworld/scene/isometric_scene_utility.h"

#include <cstdio>

#include "runtime/logging/debug.h"

namespace storyworld {

namespace {

// Pads to at least two digits; a larger number keeps all of its digits, and 16 bytes hold any
// int32_t with its sign.
std::string TwoDigits(int32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

bool EndsWith(std::string_view s, std::string_view tail) {
    // The size test must come first: with a longer tail the unsigned subtraction would wrap and
    // substr would throw.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Searches the whole key, because the marker stands before the extension and not at the end.
std::string_view Tag(std::string_view sectionKey) {
    return sectionKey.find(IsometricSceneUtility::SectionSuffix) != std::string_view::npos ? IsometricSceneUtility::StaticTag
                                                                                         : IsometricSceneUtility::DynamicsTag;
}

// Five characters cover the leading one and both digit pairs, so substr(3, 2) gets a full pair.
bool KeyUsable(std::string_view sectionKey) {
    if (sectionKey.size() >= 5) return true;
    Debug::LogError("[GetSectionPrefabFolder] sectionKey invalid " + std::string(sectionKey));
    return false;
}

}  // namespace

std::string IsometricSceneUtility::GetAtomicPrefabPath(std::string_view atomicName) {
    return std::string(AtomicPrefabDir) + std::string(atomicName) + PrefabSuffix;
}

std::string IsometricSceneUtility::GetAreaSectionFolder(int64_t fid) {
    const FidStruct s = ParseFidToStruct(fid);
    return AreaSectionFolderPrefix + TwoDigits(s.WorldId) + AreaSectionSeparator + TwoDigits(s.AreaId);
}

std::optional<std::string> IsometricSceneUtility::GetSectionPackName(std::string_view sectionKey) {
    if (!EndsWith(sectionKey, SectionPackSuffix) || sectionKey.size() < 5) return std::nullopt;
    return std::string(sectionKey.substr(1, 2)) + AreaSectionSeparator + std::string(sectionKey.substr(3, 2)) +
           AreaSectionSeparator + std::string(Tag(sectionKey)) + SectionPackSuffix;
}

std::optional<std::string> IsometricSceneUtility::GetSectionPrefabFolder(std::string_view sectionKey) {
    if (!KeyUsable(sectionKey)) return std::nullopt;
    return SectionPrefabPrefix + std::string(sectionKey.substr(1, 2)) + AreaSectionSeparator +
           std::string(sectionKey.substr(3, 2)) + AreaSectionSeparator + std::string(Tag(sectionKey));
}

std::optional<std::string> IsometricSceneUtility::GetSectionPrefabPath(std::string_view sectionKey, std::string_view moduleName) {
    // Only the key's length matters here, since moduleName takes the place of its digit pairs.
    if (!KeyUsable(sectionKey)) return std::nullopt;
    std::string_view stem = sectionKey;
    if (EndsWith(stem, SectionPackSuffix)) stem.remove_suffix(std::string_view(SectionPackSuffix).size());
    return std::string(SectionPrefabDir) + SectionPrefabPrefix + std::string(moduleName) + AreaSectionSeparator +
           std::string(Tag(sectionKey)) + AreaFileSeparator + std::string(stem) + SectionPrefabSuffix;
}

std::string IsometricSceneUtility::GetSectionPackPath(std::string_view packName) {
    return std::string(AreaSectionDir) + AreaSectionFolderPrefix + std::string(packName);
}

std::string IsometricSceneUtility::GetAreaSectionPath(std::string_view folder, std::string_view file, std::string_view postfix) {
    std::string p = AreaSectionDir;
    // Without a folder the separator is dropped too, so the file sits directly in the base
    // directory.
    if (!folder.empty()) (p += folder) += AreaFileSeparator;
    p += file;
    p += postfix;
    return p;
}

std::string IsometricSceneUtility::GetAreaSectionPath(int64_t fid, std::string_view fidFileName) {
    return std::string(AreaSectionDir) + GetAreaSectionFolder(fid) + AreaFileSeparator + std::string(fidFileName);
}

std::string IsometricSceneUtility::GetTimelineSequenceAnimClipPath(std::string_view animName) {
    return std::string(TimelineSeqAnimDir) + std::string(animName) + AnimSuffix;
}

}  // namespace storyworld
