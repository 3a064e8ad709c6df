/*
 * Checks the lazy clip caches against a small configuration built in memory, reached through
 * ViewConfigTableCache as a caller would. The cases cover absent fields, object identity across
 * reads, the gathered kinds of a group, a buffer that does not verify, and two threads racing for
 * the first read. Most of them share one builder, so a change to its records shifts the expected
 * numbers in several tests.
 */
#include "match3/config/action_clip_table_cache.h"

#include <gtest/gtest.h>

#include <thread>

#include "match3/config/view_config_table_cache.h"

namespace Core {
namespace {
namespace action_clip_table_cache_test {

using namespace LevelDataViewConfig;

// One view clip file: key 0 with sub keys {1, -1}; group 0 with one track of
// an empty clip and a full one; group 1 with no tracks; group 2 with a track
// without clips. Custom value "DelayTime" = 0.25.
std::vector<uint8_t> BuildViewConfig() {
    // FlatBuffers does not allow nested building, so the children are finished first and the
    // parents refer to them by offset: clips, tracks, groups, then the root.
    flatbuffers::FlatBufferBuilder b;
    // Created with no arguments, so the optional fields are absent from the buffer and the
    // accessors have to supply zeros and null vectors.
    auto emptyClip = CreateActionClipTable(b);
    auto nodes = b.CreateVectorOfStrings({"Root/Sprite", "Root/Fx"});
    auto params = b.CreateVectorOfStrings({"1.5"});
    auto fullClip = CreateActionClipTable(b, static_cast<int32_t>(ActionClipEnum::KeyFrameEffectClip), 0.5f, 1.25f,
                                          nodes, params, 0.1f, 0.2f, 0.3f);
    auto track = CreateActionTrackTable(b, b.CreateVector(std::vector<flatbuffers::Offset<ActionClipTable>>{emptyClip, fullClip}));
    auto emptyTrack = CreateActionTrackTable(b);
    auto group0 = CreateActionGroupTable(b, b.CreateVector(std::vector<flatbuffers::Offset<ActionTrackTable>>{track}));
    auto group1 = CreateActionGroupTable(b);
    auto group2 = CreateActionGroupTable(b, b.CreateVector(std::vector<flatbuffers::Offset<ActionTrackTable>>{emptyTrack}));
    auto key = CreateActionKey(b, b.CreateVector(std::vector<int32_t>{1, -1}));
    auto emptyKey = CreateActionKey(b);
    auto root = CreateViewConfigTable(
        b, b.CreateVector(std::vector<flatbuffers::Offset<ActionKey>>{key, emptyKey, emptyKey}),
        b.CreateVector(std::vector<flatbuffers::Offset<ActionGroupTable>>{group0, group1, group2}),
        b.CreateVectorOfStrings({"DelayTime"}), b.CreateVector(std::vector<float>{0.25f}));
    b.Finish(root);
    // The builder owns its buffer and frees it on return, so the bytes are copied out.
    return std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

// An absent vector comes back from FlatBuffers as a null pointer; these checks prove that the
// fills turn it into length 0 at the clip, track, group and key levels.
TEST(ViewClipCaches, RecordsWithoutFieldsReadAsZeroAndEmpty) {
    ViewConfigTableCache config(BuildViewConfig());
    ASSERT_TRUE(config.valid());
    ASSERT_EQ(config.GroupsLength(), 3);
    const ActionClipTableCache& empty = config.Groups(0).Tracks(0).Clips(0);
    EXPECT_EQ(empty.ActionClipEnum(), 0);
    EXPECT_EQ(empty.StartTime(), 0.0f);
    EXPECT_EQ(empty.LastTime(), 0.0f);
    EXPECT_EQ(empty.OffsetX(), 0.0f);
    EXPECT_EQ(empty.NodesLength(), 0);
    EXPECT_EQ(empty.ParamLength(), 0);
    // Length 0 leaves no element 0, and the bounds-checked at() turns the index into an exception.
    EXPECT_THROW(empty.Nodes(0), std::out_of_range);
    EXPECT_EQ(config.Groups(1).TracksLength(), 0);
    EXPECT_EQ(config.Groups(2).Tracks(0).ClipsLength(), 0);
    EXPECT_TRUE(config.Keys(1).GetSubKeysArray().empty());
    ASSERT_EQ(config.CustomKeysLength(), 1);
    EXPECT_EQ(config.CustomKeys(0), "DelayTime");
    EXPECT_FLOAT_EQ(config.CustomValues(0), 0.25f);
}

TEST(ViewClipCaches, OneReadFillsTheWholeClipAndLaterReadsAreTheSameObjects) {
    ViewConfigTableCache config(BuildViewConfig());
    const ActionClipTableCache& full = config.Groups(0).Tracks(0).Clips(1);
    // The last offset is read first on purpose: this one call has to fill the fields checked below
    // as well.
    EXPECT_FLOAT_EQ(full.OffsetZ(), 0.3f);
    EXPECT_EQ(full.ActionClipEnum(), 14);
    EXPECT_FLOAT_EQ(full.StartTime(), 0.5f);
    EXPECT_FLOAT_EQ(full.LastTime(), 1.25f);
    EXPECT_EQ(full.NodesLength(), 2);
    EXPECT_EQ(full.Nodes(1), "Root/Fx");
    EXPECT_EQ(full.Param(0), "1.5");
    // Equal addresses show that the string is stored once and handed out by reference, not rebuilt
    // per call.
    EXPECT_EQ(&full.Nodes(0), &full.Nodes(0));
    EXPECT_EQ(&config.Keys(0).GetSubKeysArray(), &config.Keys(0).GetSubKeysArray());
    EXPECT_EQ(config.Keys(0).GetSubKeysArray(), (std::vector<int32_t>{1, -1}));
    EXPECT_EQ(&config.Groups(0).Tracks(0), &config.Groups(0).Tracks(0));
    // Group 0 holds a single track, so index 1 is the first one past the end.
    EXPECT_THROW(config.Groups(0).Tracks(1), std::out_of_range);
    EXPECT_THROW(ActionClipTableCache(nullptr), std::invalid_argument);
}

TEST(ViewClipCaches, GroupKindsCoverEveryClipOfEveryTrack) {
    ViewConfigTableCache config(BuildViewConfig());
    using G = ActionGroupTableCache;
    // The empty clip has kind 0 and the full one kind 14, so the mask is 1 | 16384 = 16385.
    EXPECT_EQ(config.Groups(0).ClipKinds(),
              G::KindBit(0) | G::KindBit(static_cast<int32_t>(ActionClipEnum::KeyFrameEffectClip)));
    EXPECT_EQ(config.Groups(0).ClipsCount(), 2);
    const std::vector<const ActionClipTableCache*> order{&config.Groups(0).Tracks(0).Clips(0),
                                                         &config.Groups(0).Tracks(0).Clips(1)};
    // Compares pointers, so the list must hold the very objects that Tracks and Clips return, in
    // the same order.
    EXPECT_EQ(config.Groups(0).AllClips(), order);
    // Two ways to have no clips: group 1 lacks tracks, group 2 has a track that lacks clips.
    for (int32_t g : {1, 2}) {
        EXPECT_EQ(config.Groups(g).ClipKinds(), 0u);
        EXPECT_EQ(config.Groups(g).ClipsCount(), 0);
    }
    // Numbers outside the enumeration share one bit, apart from every kind.
    EXPECT_EQ(G::KindBit(-1), G::KindBit(63));
    EXPECT_EQ(G::KindBit(1000), uint64_t{1} << 63);
    EXPECT_EQ(G::KindBit(static_cast<int32_t>(ActionClipEnum::ChangeColorTypeClip)), uint64_t{1} << 61);
}

TEST(ViewClipCaches, AnInvalidBufferGivesAnEmptyConfiguration) {
    // The leading four bytes are read as the root offset, and 0xFFFFFFFF points far beyond a
    // 64-byte buffer, so verification fails.
    std::vector<uint8_t> junk(64, 0xFF);
    ViewConfigTableCache config(junk);
    EXPECT_FALSE(config.valid());
    EXPECT_EQ(config.GroupsLength(), 0);
    EXPECT_FALSE(ViewConfigTableCache({}).valid());
}

TEST(ViewClipCaches, AuthoringRecordsStartEmpty) {
    ActionData data;
    EXPECT_TRUE(data.keys.empty() && data.groups.empty() && data.customKeys.empty() && data.customValues.empty());
    ActionClipData clip;
    EXPECT_TRUE(clip.nodes.empty() && clip.param.empty());
    EXPECT_EQ(clip.startTime, 0.0f);
    EXPECT_EQ(clip.actionClipEnum, ActionClipEnum::DelayClip);
}

TEST(ViewClipCachesThreaded, TwoThreadsMakingTheFirstReadSeeTheSameFilledValues) {
    // A cache is filled once in its life, so every round needs a fresh configuration to have a
    // first read to race for.
    for (int round = 0; round < 20; ++round) {
        ViewConfigTableCache config(BuildViewConfig());
        // Reaching the clip fills its group and track on this thread; the clip itself is still
        // unread, which leaves its own fill to the two threads.
        const ActionClipTableCache& clip = config.Groups(0).Tracks(0).Clips(1);
        std::string a, b;
        float za = 0, zb = 0;
        std::thread t1([&] {
            a = clip.Nodes(1);
            za = clip.OffsetZ();
        });
        // Reads in the opposite order to the first thread, so the fill can be started by either
        // accessor.
        std::thread t2([&] {
            zb = clip.OffsetZ();
            b = clip.Nodes(1);
        });
        // Both joins must come before the checks, because the threads write to the locals by
        // reference.
        t1.join();
        t2.join();
        EXPECT_EQ(a, "Root/Fx");
        EXPECT_EQ(b, "Root/Fx");
        EXPECT_FLOAT_EQ(za, 0.3f);
        EXPECT_FLOAT_EQ(zb, 0.3f);
    }
}

}  // namespace action_clip_table_cache_test
}  // namespace
}  // namespace Core
