/*
 * Each builder fills its own FlatBufferBuilder and hands back the finished bytes through Done, so
 * a result can be embedded in the next one as a plain byte vector. A record goes into
 * SectionSample::record, Section turns the sample into a section buffer, and Pack wraps such
 * buffers with their keys. FidSet and FidPairs stand apart from that chain and each write one file
 * from fids. Calls share no state, and children are written before the table that refers to them,
 * as the library requires.
 */
#pragma once
// Story-world tables built in code for tests, fuzz seeds and benchmarks:
// section packs with real nested sections and records, and the fid set and
// pair files of an area.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "tables/fid_config_table_generated.h"
#include "tables/fid_math.h"
#include "tables/section_cfg_table_generated.h"

namespace tables::samples {

using StoryBytes = std::vector<uint8_t>;

// Copies the bytes out because the caller's builder owns them and dies when the caller returns.
// Call it only after Finish, since GetBufferPointer expects a finished buffer.
inline StoryBytes Done(flatbuffers::FlatBufferBuilder& fbb) {
    return StoryBytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

// A whole record buffer of one attachment type.
inline StoryBytes SpineRecord(float effectDuration, float spineDuration) {
    flatbuffers::FlatBufferBuilder fbb;
    fbb.Finish(SectionCfg::CreateSpineBaseDataDirect(fbb, "idle", effectDuration, spineDuration));
    return Done(fbb);
}
// The start vector goes in by address, so an empty one is still written as a present vector of
// length 0.
inline StoryBytes SquareMaskRecord(float angle, const std::vector<float>& start, const char* material) {
    flatbuffers::FlatBufferBuilder fbb;
    fbb.Finish(SectionCfg::CreateSliceSquareMaskNoiseAnimationDataDirect(fbb, 0.5f, 2.0f, &start, 0.0f, false, angle,
                                                                          material));
    return Done(fbb);
}
inline StoryBytes SequenceRecord(const char* animation, float interval, const std::vector<int32_t>& anims) {
    flatbuffers::FlatBufferBuilder fbb;
    fbb.Finish(SectionCfg::CreateSequenceAnimationDataDirect(fbb, 0, interval, 1.5f, animation, 0.0f, 3.0f, &anims, 1.0f));
    return Done(fbb);
}
inline StoryBytes EffectRecord() {
    flatbuffers::FlatBufferBuilder fbb;
    // The null leaves that field absent from the record instead of writing an empty value.
    fbb.Finish(SectionCfg::CreateEffectRenderDataDirect(fbb, "play", nullptr));
    return Done(fbb);
}

// Nothing checks that type and record agree. For a dump by TableCheck to unfold the record, the
// type must fit it: 4 for EffectRecord, 6 for SpineRecord, 10 for SquareMaskRecord and 12 for
// SequenceRecord.
struct SectionSample {
    int32_t type = 0;
    std::optional<StoryBytes> record;  // the attachment record's whole buffer
    std::vector<std::string> prefabs = {"Chair", "Lamp"};
    // Written independently of prefabs: three indexes with two names give three placements and two
    // names.
    std::vector<int32_t> pathIndexes = {0, 1};
    const char* module = "Garden";
};

inline StoryBytes Section(const SectionSample& sample) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<SectionCfg::AtomicPrefabInfo>> placements;
    for (int32_t index : sample.pathIndexes) {
        // The three child tables must be complete before the placement is started, because a
        // builder cannot write one table inside another. Their values are the same for each
        // placement, so only the index tells placements apart.
        auto pos = SectionCfg::CreateFloat3(fbb, 1, 2, 3);
        auto rot = SectionCfg::CreateFloat3(fbb, 0, 90, 0);
        auto scale = SectionCfg::CreateFloat3(fbb, 2, 3, 4);
        std::vector<int32_t> orders = {5};
        placements.push_back(SectionCfg::CreateAtomicPrefabInfoDirect(fbb, pos, rot, scale, index, 0, &orders));
    }
    std::vector<flatbuffers::Offset<flatbuffers::String>> prefabs;
    for (const std::string& p : sample.prefabs) prefabs.push_back(fbb.CreateString(p));
    // A sample without a record passes null and the field stays absent, whereas a record of zero
    // bytes would be written as an empty vector.
    fbb.Finish(SectionCfg::CreateSectionInfoDirect(fbb, 3, sample.type, sample.record ? &*sample.record : nullptr, &placements,
                                                   &prefabs, 0, sample.module));
    return Done(fbb);
}

// A pack of (key, whole section buffer) entries; extraNames adds names past the sections.
inline StoryBytes Pack(const std::vector<std::pair<std::string, StoryBytes>>& sections,
                       const std::vector<std::string>& extraNames = {}) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<flatbuffers::String>> names;
    std::vector<flatbuffers::Offset<SectionCfg::SectionInfoAsset>> assets;
    // Name and asset are pushed together, so name i belongs to section i. Two sections and one
    // extra name give three names and two assets, the extra name coming last.
    for (const auto& [key, bytes] : sections) {
        names.push_back(fbb.CreateString(key));
        assets.push_back(SectionCfg::CreateSectionInfoAssetDirect(fbb, &bytes));
    }
    for (const std::string& n : extraNames) names.push_back(fbb.CreateString(n));
    fbb.Finish(SectionCfg::CreateSectionInfoPackDirect(fbb, &names, &assets));
    return Done(fbb);
}

// A null pathBase and an empty camera leave their fields absent, but the sample still gets its
// entry in each per-fid vector.
struct FidSample {
    int64_t fid;
    const char* pathBase = nullptr;
    int32_t clickType = 0;
    std::vector<float> camera = {};
};

// The set file of world 1, area 2: one per-fid entry per sample, in order;
// shortVectors drops the last camera pose to make the vectors unequal.
inline StoryBytes FidSet(const std::vector<FidSample>& fids, int32_t fnCount = 4,
                         const std::vector<std::pair<int64_t, std::vector<int64_t>>>& navObs = {},
                         bool shortVectors = false) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<FIDConfig::FIDStruct>> set;
    std::vector<flatbuffers::Offset<FIDConfig::FIDPathBase>> paths;
    std::vector<flatbuffers::Offset<FIDConfig::FidClickType>> clicks;
    std::vector<flatbuffers::Offset<FIDConfig::FidCameraPos>> cameras;
    for (const FidSample& f : fids) {
        set.push_back(FIDConfig::CreateFIDStruct(fbb, fid::WorldOf(f.fid), fid::AreaOf(f.fid), fid::NodeOf(f.fid),
                                                 fid::ValueOf(f.fid), fid::TypeOf(f.fid)));
        // No fid is passed for a path entry, unlike the click and camera entries, so its position
        // alone ties it to its fid.
        paths.push_back(FIDConfig::CreateFIDPathBaseDirect(fbb, f.pathBase));
        clicks.push_back(FIDConfig::CreateFidClickType(fbb, f.fid, f.clickType));
        cameras.push_back(FIDConfig::CreateFidCameraPosDirect(fbb, f.fid, f.camera.empty() ? nullptr : &f.camera));
    }
    // pop_back on an empty vector is undefined, hence the guard. Three samples then give three set
    // entries and two cameras.
    if (shortVectors && !cameras.empty()) cameras.pop_back();
    std::vector<flatbuffers::Offset<FIDConfig::FidToNavObs>> nav;
    for (const auto& [f, ids] : navObs) nav.push_back(FIDConfig::CreateFidToNavObsDirect(fbb, f, &ids));
    // Without navObs that vector is absent, while the four per-fid vectors are present even with
    // no samples.
    fbb.Finish(FIDConfig::CreateRunTimeFIDSetDirect(fbb, 1, fid::Compose(1, 2, 0, 0, 0, 0), fnCount, &set, &paths,
                                                    navObs.empty() ? nullptr : &nav, nullptr, &clicks, &cameras));
    return Done(fbb);
}

// Pairs are written in the order given, with no sorting or removal of repeated fids, so a test
// controls both.
inline StoryBytes FidPairs(const std::vector<std::pair<int64_t, int32_t>>& pairs) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<FIDConfig::FIDPair>> v;
    for (const auto& [f, i] : pairs) v.push_back(FIDConfig::CreateFIDPair(fbb, f, i));
    fbb.Finish(FIDConfig::CreateRuntimeFidPairDirect(fbb, &v));
    return Done(fbb);
}

}  // namespace tables::samples
