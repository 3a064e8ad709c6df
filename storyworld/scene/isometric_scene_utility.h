#pragma once
// Furniture ids of the story world: building and reading the fourteen-digit
// ids, world area ids, the control post that picks a style's variant, the
// area ability flags and the asset paths derived from ids and section keys.
// The digit arithmetic itself is tables/fid_math.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tables/fid_math.h"

namespace storyworld {

// The digits of a furniture id.
struct FidStruct {
    int32_t WorldId = 0;
    int32_t AreaId = 0;
    int32_t FNodeId = 0;
    int32_t FValueId = 0;  // style * 100 + state
    int32_t Type = 0;
};

enum class FidValueType : int32_t { FStyle = 1, FNodeState = 2, AreaState = 3 };

// x: the area-state digit, y: the node-state digit; 0 or below is no digit.
struct ControlPost {
    int32_t x = 0;
    int32_t y = 0;
};

enum class AreaAbility : int64_t { None = 1, Navigation = 2, Click = 4, Cover = 8 };

struct AreaAbilityHelper {
    static bool Contain(int64_t value, AreaAbility type) {
        const int64_t t = static_cast<int64_t>(type);
        return (value & t) == t;
    }
    static int64_t Add(int64_t value, AreaAbility type) { return value | static_cast<int64_t>(type); }
    static int64_t Sub(int64_t value, AreaAbility type) { return value & ~static_cast<int64_t>(type); }
};

struct IsometricSceneUtility {
    static constexpr int64_t MinFid = tables::fid::kFidBase;
    static constexpr const char* SectionPrefabDir = "Assets/CodeGenData/SA_HomeTools/SectionPrefabs/";
    static constexpr const char* AreaSectionDir = "Assets/CodeGenData/SA_HomeTools/AreaSectionInfoPacks/";
    static constexpr const char* TimelineSeqAnimDir = "Assets/AX/VUI/AN_01/";
    static constexpr const char* AtomicPrefabDir = "Assets/CodeGenData/SA_HomeTools/AtomicRuntimePrefab/";
    static constexpr const char* AreaSectionPostfix = ".bytes";
    static constexpr const char* AreaSectionSeparator = "_";
    static constexpr const char* AreaFileSeparator = "/";
    static constexpr const char* AreaSectionFolderPrefix = "AreaSection_";
    static constexpr const char* SectionSuffix = "_section";
    static constexpr const char* PrefabSuffix = ".prefab";
    static constexpr const char* AnimSuffix = ".anim";
    static constexpr const char* StaticTag = "S";
    static constexpr const char* DynamicsTag = "D";
    static constexpr const char* SectionPackSuffix = ".bytes";
    static constexpr const char* SectionPrefabSuffix = ".prefab";
    static constexpr const char* SectionPrefabPrefix = "Section_";

    // Parts past their digit range carry into the digits above; callers keep them in range.
    static int64_t CreateFid(int32_t worldId, int32_t areaId, int32_t type, int32_t fnId, int32_t style, int32_t state) {
        return tables::fid::Compose(worldId, areaId, type, fnId, style, state);
    }
    // All zero below MinFid.
    static FidStruct ParseFidToStruct(int64_t fid) {
        FidStruct s;
        if (!tables::fid::IsFid(fid)) return s;
        s.WorldId = tables::fid::WorldOf(fid);
        s.AreaId = tables::fid::AreaOf(fid);
        s.Type = tables::fid::TypeOf(fid);
        s.FNodeId = tables::fid::NodeOf(fid);
        s.FValueId = tables::fid::ValueOf(fid);
        return s;
    }
    static int32_t ParseFidToValue(int64_t fid) { return tables::fid::IsFid(fid) ? tables::fid::ValueOf(fid) : -1; }
    // 10000 + world * 100 + area: areas named across worlds (task areas, branch rooms, regions).
    static constexpr int32_t WorldAreaId(int32_t worldId, int32_t areaId) { return 10000 + worldId * 100 + areaId; }
    static bool TestLockArea(int32_t, int32_t) { return false; }

    static std::string GetAtomicPrefabPath(std::string_view atomicName);
    static std::string GetAreaSectionFolder(int64_t fid);
    // "WW_AA_S.bytes" or "WW_AA_D.bytes"; nothing for a key not ending in ".bytes".
    static std::optional<std::string> GetSectionPackName(std::string_view sectionKey);
    // Nothing, logged, for a key under 5 characters.
    static std::optional<std::string> GetSectionPrefabFolder(std::string_view sectionKey);
    static std::optional<std::string> GetSectionPrefabPath(std::string_view sectionKey, std::string_view moduleName);
    static std::string GetSectionPackPath(std::string_view packName);
    static std::string GetAreaSectionPath(std::string_view folder, std::string_view file, std::string_view postfix);
    static std::string GetAreaSectionPath(int64_t fid, std::string_view fidFileName);
    static std::string GetTimelineSequenceAnimClipPath(std::string_view animName);
};

// A known fid -> its row; negative when the table does not know it.
template <class Table>
concept FidLookup = requires(const Table& t, int64_t fid) {
    { t.Item(fid) } -> std::convertible_to<int32_t>;
};

// The variant of a style fid for a control post: unchanged when both digits
// are negative; else the candidate with the digits when the table knows it,
// else the variant ending in 00.
template <FidLookup Table>
int64_t CalControlFid(int64_t oldFid, ControlPost post, const Table& areaTable) {
    if (post.x < 0 && post.y < 0) return oldFid;
    const int64_t base = tables::fid::WithoutState(oldFid);
    const int64_t c = base + (post.x > 0 ? post.x * 10 : 0) + (post.y > 0 ? post.y : 0);
    return areaTable.Item(c) >= 0 ? c : base;
}

}  // namespace storyworld
