#pragma once
// Per-area furniture id tables the story world reads: the id set with its
// per-fid vectors (one hash lookup and one vector access per question), the
// node groups with their giving rules, and the area colour shares.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/fid_config_table_generated.h"
#include "tables/fid_math.h"
#include "tables/key_index.h"
#include "tables/table_open.h"

namespace tables {

class RuntimeFidTable {
public:
    // Node counts above this are refused as a broken file.
    static constexpr int32_t kMaxFnCount = 1000;
    static constexpr const char* kSectionSuffix = "_section.bytes";
    // The shared text builder the section key is written into.
    static constexpr size_t kByteBuilderSize = 1024;

    // "FurnitureID_W02_c" and "..._p" for a world id 0 to 99; nothing otherwise.
    static std::optional<std::string> WorldSetName(int32_t world);
    static std::optional<std::string> WorldPairName(int32_t world);

    // Opens the set (kept) and the pair file (turned into the fid map and
    // given back at once). False, logged, when either is missing or the set
    // is unusable; an empty name gives no tables without a log.
    bool Load(config::FlatbufferObjManager& manager, const std::string& setName, const std::string& pairName);
    void Dispose();
    bool Loaded() const { return static_cast<bool>(set_); }

    int32_t FnCount() const { return fnCount_; }
    int64_t FidBase() const;
    // The fid's position in the per-fid vectors; -1 when it is not of this area.
    int32_t GetIndex(int64_t fid) const;
    const FIDConfig::FIDStruct* GetFidStruct(int64_t fid) const;
    // PathBase followed by "_section.bytes"; nothing (logged with the fid) when
    // it is absent or does not fit the shared builder.
    std::optional<std::string> GetSectionKey(int64_t fid) const { return GetAssetLocation(fid, kSectionSuffix); }
    // PathBase followed by the suffix, under the same rules.
    std::optional<std::string> GetAssetLocation(int64_t fid, std::string_view suffix) const;
    // Below 1: a tap does nothing.
    int32_t GetClickType(int64_t fid) const;
    // x, y and camera size; nothing for any length but three (the default view).
    std::optional<std::array<float, 3>> GetCameraPos(int64_t fid) const;
    // The obstacle maps to rebuild when a node starts or stops showing the fid.
    std::span<const int64_t> GetObstacleMaps(int64_t fid) const;
    size_t BehaviourCount() const { return behaviourCount_; }
    size_t FidCount() const { return index_.size(); }

private:
    KeptTable<FIDConfig::RunTimeFIDSet> set_;
    std::string setName_;
    int32_t fnCount_ = 0;
    uint32_t perFid_ = 0;  // the length all four per-fid vectors share
    KeyIndex<int64_t, int32_t> index_;
    struct Span {
        uint32_t begin = 0, count = 0;
    };
    KeyIndex<int64_t, Span> navObs_;
    std::vector<int64_t> navObsIds_;
    size_t behaviourCount_ = 0;
};

// How a style of a node group becomes available.
enum class GivingRule { Always, Gift, Upgrade, Never };

class FnGroupTable {
public:
    static GivingRule RuleOf(int32_t givingType);

    // An empty name gives an area without node groups, without a log.
    bool Load(config::FlatbufferObjManager& manager, const std::string& name);
    void Dispose();

    // The group of any fid of a node; null when the node has none.
    const FIDConfig::FnGroupInfo* GetGroup(int64_t fid) const;
    // The styles to walk: as many as GivingType and FId both hold.
    static uint32_t StyleCount(const FIDConfig::FnGroupInfo* group);
    // The icon of a gift's furniture: the IconPath of the group's first entry
    // whose style is the gift's first style fid and whose path is not empty
    // (refused paths skipped, logged).
    std::optional<std::string> GetGiftIcon(int64_t firstStyleFid) const;

private:
    KeptTable<FIDConfig::RunTimeFnInfo> table_;
    std::string name_;
    KeyIndex<int64_t, uint32_t> groups_;
};

struct AreaColorShare {
    float fraction = 0.0f;  // contribution x 0.01
    int32_t colorId = 0;
    int32_t percent = 0;  // the contribution as stored, for exact sums
};

class AreaColorMap {
public:
    static constexpr const char* kTableName = "FIDConfig/FurnitureID_AreaColorAll.bin";
    static constexpr const char* kFallbackName = "FurnitureID_AreaColorAll.bin";

    // Reads the first name silently, else the second with the loader's report;
    // an unusable table leaves the map empty with the warning.
    void Init(config::FlatbufferObjManager& manager);
    const AreaColorShare* Find(int64_t fid) const { return map_.Find(fid); }
    // Whether the shares of the given fids reach the whole of a colour.
    bool IsComplete(int32_t colorId, std::span<const int64_t> present) const;
    size_t Count() const { return map_.size(); }

private:
    KeyIndex<int64_t, AreaColorShare> map_;
};

}  // namespace tables
