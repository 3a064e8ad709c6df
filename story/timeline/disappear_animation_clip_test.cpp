/*
 * Plays the disappear and node state clips against the fixture's world and checks three traces:
 * the queued node patches, the log and the registry of made objects. A test builds clips in code,
 * plays them through PlayClip or a timeline of its own, and moves time on with Run before it
 * looks. A patch reads as area, node, property and value, so "2 1 2 0" sets property 2 (style) of
 * node 1 in area 2 to 0. The last two tests play nothing and check the clip's target value and the
 * JSON reader.
 */
#include "story/timeline/disappear_animation_clip.h"

#include <gtest/gtest.h>

#include "story/timeline/testing/world_clip_fixture.h"
#include "story/timeline/timeline_asset_reader.h"
#include "storyworld/attachments/playable_render_attachment.h"

namespace story {
namespace {

// A disappear object's animation: counts its plays.
class DisappearPlayable : public engine::Component, public storyworld::IPlayableRenderAttachment {
public:
    // Both overloads end in one counter; the player behaviour calls the one without an argument.
    void Play(storyworld::ActionType) override { Play(); }
    void Play() override { ++plays; }
    // Stays false, so a release seen in a test cannot come from the animation reporting its end.
    bool PlayComplete() const override { return false; }
    engine::GameObject* GetObject() const override { return gameObject(); }
    const void* GetParam() const override { return nullptr; }
    void DestroySelf() override { engine::Object::Destroy(gameObject()); }
    float GetDuration() const override { return 1; }
    int plays = 0;
};

class DisappearAnimationClipTest : public testing::WorldClipTest {
protected:
    // Takes the fid from the scene, so the creator's record lookup finds it; tables::fid::Compose
    // can also build ids the scene does not list.
    int64_t Fid(int32_t area, int32_t node, int32_t style) const { return clipWorld->scene.Fid(area, node, style); }
    // Passing {} for the names gives a list that is set but empty, not an unset one.
    std::shared_ptr<CreateDisappearAnimationClip> Creator(std::vector<int64_t> fids,
                                                          std::vector<std::optional<std::string>> names) {
        auto clip = std::make_shared<CreateDisappearAnimationClip>();
        clip->template_.DisappearFId = std::move(fids);
        clip->template_.AnimationNames = std::move(names);
        return clip;
    }
};

// The three cases tell apart a known fid, a well-formed one missing from the scene, which ends the
// step, and a malformed one, which is skipped.
TEST_F(DisappearAnimationClipTest, TheCreatorEmptiesNodesUntilAnUnknownFidAndOnlyThenMakesItsObjects) {
    struct Case {
        const char* name;
        std::vector<int64_t> fids;
        std::vector<std::string> patches;
        bool objects;
    };
    const int64_t unknown = tables::fid::Compose(1, 2, 1, 7, 9, 0);  // style 9 is not listed
    // In the second case node 2 of area 3 is known but comes after the unknown fid, so it gets no
    // patch and "Vanish" is not made. In the third, 12345 is passed over and the step still
    // reaches its objects.
    const Case cases[] = {
        {"all known", {Fid(2, 1, 1), Fid(3, 2, 1)}, {"2 1 2 0", "3 2 2 0"}, true},
        {"unknown second", {Fid(2, 1, 1), unknown, Fid(3, 2, 1)}, {"2 1 2 0"}, false},
        {"bad fid skipped", {12345, Fid(3, 2, 1)}, {"3 2 2 0"}, true},
    };
    // The creator makes objects just for sections the world knows; the name must match the one
    // given to Creator.
    clipWorld->sections["Vanish"] = "_Alpha";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Patches accumulate in the queue, so without this a case would also see those of the case
        // before it.
        clipWorld->scene.queue.clear();
        clipWorld->made.clear();
        PlayClip(Creator(c.fids, {"Vanish"}));
        Run(0.1f);
        EXPECT_EQ(clipWorld->Patches(), c.patches);
        EXPECT_EQ(clipWorld->disappear->GetPlayableEffectPrefabInst("Vanish") != nullptr, c.objects);
        if (c.objects) {
            EXPECT_TRUE(clipWorld->made.back()->activeSelf());
        }
        // Stopping releases the object left in the registry. The second case expects none and
        // would otherwise find the one made by the first.
        Player().Stop();
    }
    EXPECT_TRUE(logs.Contains("CreateDisappearAnimationClip - invalid fid 12345"));
}

TEST_F(DisappearAnimationClipTest, NamesThatAreMissingEmptyOrUnknownAreLoggedAndSkipped) {
    clipWorld->sections["Vanish"] = "_Alpha";
    // Four names, one for each outcome: empty, null, unknown section and usable. Just the last one
    // yields an object.
    auto clip = Creator({Fid(2, 1, 1)}, {"", std::nullopt, "NoSection", "Vanish"});
    EXPECT_TRUE(clip->CheckIsEmptyClip());  // a null entry
    std::vector<std::string> keys;
    clip->CollectAssetsAsync(keys);
    // Collecting leaves out the empty and null names silently but logs the unknown section, so a
    // bad key shows up before the clip plays.
    EXPECT_EQ(keys, std::vector<std::string>{"Vanish"});
    EXPECT_TRUE(logs.Contains("LoadSectionInfo Error:NoSection"));
    PlayClip(clip);
    Run(0.1f);
    // Indexes 0 and 1 are the empty string and the null entry, which share one message.
    EXPECT_TRUE(logs.Contains("CreateDisappearAnimation - 加载第0个动画失败, 动画名为空"));
    EXPECT_TRUE(logs.Contains("CreateDisappearAnimation - 加载第1个动画失败, 动画名为空"));
    EXPECT_TRUE(logs.Contains("CreateDisappearAnimation - NoSection 切片信息失败"));
    EXPECT_TRUE(logs.Contains("CreateDisappearAnimation - Vanish实例化成功"));
    Player().Stop();

    auto noList = Creator({Fid(2, 1, 1)}, {});
    // Creator can give an empty list at most, so the unset list has to be made by hand.
    noList->template_.AnimationNames.reset();
    EXPECT_TRUE(noList->CheckIsEmptyClip());
    EXPECT_TRUE(Creator({}, {}).get()->CheckIsEmptyClip());
    EXPECT_FALSE(Creator({}, {"Vanish"}).get()->CheckIsEmptyClip());
    clipWorld->scene.queue.clear();
    PlayClip(noList);
    Run(0.1f);
    EXPECT_TRUE(logs.Contains("CreateDisappearAnimation - 跳过创建, 动画列表为空"));
    // The nodes are patched before the names are looked at, so the node is emptied even though no
    // object follows.
    EXPECT_EQ(clipWorld->Patches(), (std::vector<std::string>{"2 1 2 0"}));
}

TEST_F(DisappearAnimationClipTest, ThePlayerPlaysTheRecordedObjectAndReleasesItWhenItsClipEnds) {
    engine::GameObject* go = engine::GameObject::Create("Vanish");
    auto* anim = go->AddComponent<DisappearPlayable>();
    // Filed by hand instead of by a creator clip, so the test covers the player alone.
    clipWorld->disappear->AddPlayableEffect(go, "Vanish");
    auto play = std::make_shared<PlayDisappearAnimationClip>();
    play->template_.AnimationName = "Vanish";
    auto missing = std::make_shared<PlayDisappearAnimationClip>();
    missing->template_.AnimationName = "Nobody";
    // Both clips span 0 to 1 in a timeline of length 5, so the clips end long before the director
    // stops.
    auto tl = testing::TimelineOf({testing::TrackOf(std::make_shared<DisappearAnimationTrack>(),
                                                    {{0, 1, "play", play}, {0, 1, "missing", missing}})},
                                  5);
    Prepare(tl);
    Player().Play(tl, nullptr, nullptr);
    Run(0.5f);
    // Checked while the object exists; after the next Run it has been released and `anim` must not
    // be touched.
    EXPECT_EQ(anim->plays, 1);
    EXPECT_TRUE(logs.Contains("PlayDisappearAnimation - 播放Nobody失败"));
    EXPECT_EQ(clipWorld->disappear->GetPlayableEffectPrefabInst("Vanish"), go);
    // 0.5 + 0.7 = 1.2 is past the clip's end at 1 but well before 5, so the release comes from the
    // clip's end.
    Run(0.7f);
    EXPECT_EQ(clipWorld->disappear->GetPlayableEffectPrefabInst("Vanish"), nullptr);
    EXPECT_TRUE(PlayDisappearAnimationClip().CheckIsEmptyClip());
    EXPECT_FALSE(play->CheckIsEmptyClip());
}

TEST_F(DisappearAnimationClipTest, ASkipAfterTheCreatorLeavesTheNodesEmptyAndNoObjectBehind) {
    clipWorld->sections["Vanish"] = "_Alpha";
    auto tl = testing::TimelineOf(
        {testing::TrackOf(std::make_shared<DisappearAnimationTrack>(), {{0, 1, "make", Creator({Fid(2, 1, 1)}, {"Vanish"})}})},
        5);
    Prepare(tl);
    Player().Play(tl, nullptr, nullptr);
    // Time 0.2 lies inside the creator's clip, so the object exists before the skip. The timeline
    // has no play clip that could release it later.
    Run(0.2f);
    ASSERT_NE(clipWorld->disappear->GetPlayableEffectPrefabInst("Vanish"), nullptr);
    Player().Skip();
    Run(0.1f);
    EXPECT_EQ(clipWorld->disappear->GetPlayableEffectPrefabInst("Vanish"), nullptr);
    // Still a single patch: the skip neither restores the node nor empties it a second time.
    EXPECT_EQ(clipWorld->Patches(), (std::vector<std::string>{"2 1 2 0"}));
}

TEST_F(DisappearAnimationClipTest, TheNodeStateClipSetsAStateIdOrResetsItAndIgnoresOtherIds) {
    struct Case {
        int64_t fnsId;
        std::vector<std::string> patches;
    };
    // The two ids differ in their last two parts: 3 and 1 here, 0 and 0 in the next one, which
    // makes it a reset.
    const int64_t state = tables::fid::Compose(1, 2, 2, 5, 3, 1);
    const int64_t zeroValue = tables::fid::Compose(1, 2, 2, 5, 0, 0);
    // State is property 1. The first case expects the full id as the value, the second a plain 0,
    // and the other three no patch at all.
    const Case cases[] = {
        {state, {"2 5 1 " + std::to_string(state)}},
        {zeroValue, {"2 5 1 0"}},
        {tables::fid::Compose(1, 2, 1, 5, 3, 1), {}},  // a style id
        {0, {}},
        {FNSAnimationClip::kUnsetStateId, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fnsId);
        clipWorld->scene.queue.clear();
        auto clip = std::make_shared<FNSAnimationClip>();
        clip->template_.fnsId = c.fnsId;
        EXPECT_EQ(clip->CheckIsEmptyClip(), c.fnsId == 0 || c.fnsId == FNSAnimationClip::kUnsetStateId);
        EXPECT_EQ(clip->TargetValue(), c.fnsId);
        PlayClip(clip);
        Run(0.1f);
        EXPECT_EQ(clipWorld->Patches(), c.patches);
        Player().Stop();
    }
}

TEST_F(DisappearAnimationClipTest, TheCreatorReportsTheSelectedNodeWithoutStyleAndState) {
    auto clip = Creator({tables::fid::Compose(1, 2, 1, 5, 3, 1)}, {"Vanish"});
    EXPECT_EQ(clip->TargetValue(), -1);
    // The list has one entry, so index 1 is refused and the selection stays at -1.
    clip->SetIndex(1);
    EXPECT_EQ(clip->TargetValue(), -1);
    clip->SetIndex(0);
    // The node parts 1, 2, 1, 5 are kept, while the trailing 3 and 1 become 0.
    EXPECT_EQ(clip->TargetValue(), tables::fid::Compose(1, 2, 1, 5, 0, 0));
    EXPECT_EQ(clip->TargetValueLength(), 1);
}

TEST_F(DisappearAnimationClipTest, StoredClipsKeepNullListsAndEntriesApart) {
    // Covers a null inside a list, a null in place of a list and a missing "DisappearFId"; the
    // reader must keep these apart from empty values.
    auto tl = TimelineAssetReader::Read(R"({"tracks": [{"type": "DisappearAnimationTrack", "clips": [
        {"type": "CreateDisappearAnimationClip", "start": 0, "end": 1,
         "template": {"AnimationNames": ["A", null], "DisappearFId": [10102100100100]}},
        {"type": "CreateDisappearAnimationClip", "start": 0, "end": 1, "template": {"AnimationNames": null}},
        {"type": "PlayDisappearAnimationClip", "start": 1, "end": 2, "template": {"AnimationName": "A"}}]},
        {"type": "FNSAnimationTrack", "clips": [
        {"type": "FNSAnimationClip", "start": 0, "end": 1, "template": {"fnsId": 10102200500301}}]}]})");
    const auto& clips = tl->rootTracks[0]->clips;
    auto* a = dynamic_cast<CreateDisappearAnimationClip*>(clips[0].asset.get());
    auto* b = dynamic_cast<CreateDisappearAnimationClip*>(clips[1].asset.get());
    // The casts also prove that the type strings led to the right classes; stopping here avoids
    // reading through a null pointer.
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->template_.AnimationNames);
    EXPECT_EQ(a->template_.AnimationNames->size(), 2u);
    EXPECT_FALSE((*a->template_.AnimationNames)[1]);
    EXPECT_EQ(*a->template_.DisappearFId, std::vector<int64_t>{10102100100100});
    EXPECT_FALSE(b->template_.AnimationNames);
    // The second clip has no such key, and the list must stay unset, not become empty.
    EXPECT_FALSE(b->template_.DisappearFId);
    auto* f = dynamic_cast<FNSAnimationClip*>(tl->rootTracks[1]->clips[0].asset.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->template_.fnsId, 10102200500301);
}

}  // namespace
}  // namespace story
