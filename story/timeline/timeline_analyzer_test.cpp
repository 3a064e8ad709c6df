// The pre-collector: which tracks a collection sees and in what order, the
// instance ids it hands out, and the pack map.

#include "story/timeline/timeline_analyzer.h"

#include <gtest/gtest.h>

#include "content/requests/asset_request_pack.h"
#include "story/timeline/testing/cutscene_fixture.h"

namespace story {
namespace {
namespace timeline_analyzer_test {

using namespace story::testing;

class TimelineAnalyzerTest : public CutsceneTest {};

// Overwrites the clips of the track as well as its name; without the last argument the track ends
// up with no clips.
std::shared_ptr<engine::TrackAsset> Named(std::shared_ptr<engine::TrackAsset> t, const std::string& name,
                                          std::vector<engine::TimelineClip> clips = {}) {
    t->name = name;
    t->clips = std::move(clips);
    return t;
}

TEST_F(TimelineAnalyzerTest, CollectionSeesChildAndNestedTracksOnceAndHandsOutTheOuterId) {
    auto nestedClip = std::make_shared<KeyClip>();
    nestedClip->keys = {"n"};
    auto nested = TimelineOf({Named(std::make_shared<engine::TrackAsset>(), "inner", {{0, 1, "k", nestedClip}})});
    // Builds the three cases the collector tells apart: an object with a timeline, an object
    // without one, and no object at all.
    auto control = [&](bool source, std::shared_ptr<engine::TimelineAsset> tl) {
        auto c = std::make_shared<engine::ControlPlayableAsset>();
        c->hasSourceObject = source;
        c->timeline = std::move(tl);
        return c;
    };
    auto group = Named(std::make_shared<engine::GroupTrack>(), "group");
    auto child = Named(std::make_shared<engine::TrackAsset>(), "child", {{0, 1, "k", std::make_shared<KeyClip>()}});
    group->childTracks.push_back(child);
    // The nested timeline is used twice; a clip without its object is skipped silently.
    auto nesting = Named(std::make_shared<engine::ControlTrack>(), "nesting",
                         {{0, 1, "a", control(true, nested)}, {1, 2, "b", control(true, nested)},
                          {2, 3, "c", control(false, nullptr)}});
    auto tl = TimelineOf({group, nesting});
    std::vector<TrackList> seen;
    // The handler copies the list, because the one it is given is shared and the next collection
    // clears it.
    const int token = TimelineAnalyzer::Subscribe([&](const TrackList& t) { seen.push_back(t); });
    // This is the last id before the wrap. Handing it out moves the counter to 2147483647, and the
    // next allocation turns that into 0.
    TimelineAnalyzer::SetNextInstanceIdForTests(2147483646);
    std::vector<std::string> keys;
    auto first = TimelineAnalyzer::CollectAssetsAsync(tl, keys);
    ASSERT_EQ(first.Result(), 2147483646);
    ASSERT_EQ(seen.size(), 1u);
    std::vector<std::string> names;
    for (const auto& t : seen[0]) names.push_back(t->name);
    // Tracks come after what they contain, so inner stands before nesting, and it appears once
    // although two clips use its timeline. The group is absent: the collector lists each track it
    // is handed, so the timeline's outputs hold the child but not the group.
    EXPECT_EQ(names, (std::vector<std::string>{"child", "inner", "nesting"}));
    EXPECT_EQ(keys, (std::vector<std::string>{"n"}));
    // The clip sits in the nested timeline but carries the id and the asset pointer of the outer
    // one.
    EXPECT_EQ(nestedClip->GetTimelineInstanceId(), 2147483646);
    EXPECT_EQ(nestedClip->GetTimelineAsset(), tl.get());
    EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);

    // The id after 2147483646 is 0; a missing timeline takes none and raises nothing.
    auto second = TimelineAnalyzer::CollectAssetsAsync(tl, keys);
    EXPECT_EQ(second.Result(), 0);
    auto missing = TimelineAnalyzer::CollectAssetsAsync(nullptr, keys);
    EXPECT_EQ(missing.Result(), -1);
    // Two calls for three collections: the one without a timeline returns before the subscribers
    // are told.
    EXPECT_EQ(seen.size(), 2u);
    // The handler refers to a local list, so it must not stay subscribed after the test ends.
    TimelineAnalyzer::Unsubscribe(token);

    // A nesting clip whose object carries no timeline is named in the log.
    auto bad = TimelineOf({Named(std::make_shared<engine::ControlTrack>(), "broken", {{0, 1, "x", control(true, nullptr)}})});
    auto third = TimelineAnalyzer::CollectAssetsAsync(bad, keys);
    third.Result();
    EXPECT_TRUE(log_.Contains("broken"));
}

TEST_F(TimelineAnalyzerTest, ASecondPackForAnIdIsRefusedAndReleased) {
    auto* first = AssetBundleMgr::AssetRequestPack::Load(std::vector<std::string>{"Assets/Cut/A.txt"});
    auto* second = AssetBundleMgr::AssetRequestPack::Load(std::vector<std::string>{"Assets/Cut/B.txt"});
    // Counted after both loads, since loading may itself take packs out of the pool.
    const size_t idleBefore = AssetBundleMgr::AssetRequestPack::PackPool().CountInactive();
    TimelineAnalyzer::AddRequestPack(5, first);
    TimelineAnalyzer::AddRequestPack(5, second);
    EXPECT_EQ(TimelineAnalyzer::GetRequestPack(5), first);
    EXPECT_TRUE(log_.Contains("instance 5"));
    // Only the refused pack has gone back to the pool; the first is still held under id 5.
    EXPECT_EQ(AssetBundleMgr::AssetRequestPack::PackPool().CountInactive(), idleBefore + 1);
    TimelineAnalyzer::RemoveRequestPack(5);
    // The repeated removal finds no entry, so the pool has grown by two in total and not by three.
    TimelineAnalyzer::RemoveRequestPack(5);
    EXPECT_EQ(TimelineAnalyzer::GetRequestPack(5), nullptr);
    EXPECT_EQ(AssetBundleMgr::AssetRequestPack::PackPool().CountInactive(), idleBefore + 2);
}

}  // namespace timeline_analyzer_test
}  // namespace
}  // namespace story
