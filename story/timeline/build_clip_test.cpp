/*
 * Plays single building steps against an in-memory world and checks what they leave behind: node
 * patches, waiting and active transitions, covers and logged errors. Most tests build a clip, wrap
 * it in a one-track timeline, run the player for part of the clip and then read the world's
 * recorders. Taking the patches also separates what a start wrote from what a later cancel or skip
 * writes. The last tests need less: they ask clips for their record answers, collect assets or
 * parse JSON directly.
 */
#include "story/timeline/build_clip.h"

#include <gtest/gtest.h>

#include "content/requests/asset_request_pack.h"
#include "story/timeline/animation_module.h"
#include "story/timeline/testing/animation_world_fixture.h"
#include "story/timeline/three_in_one_clip.h"
#include "story/timeline/timeline_asset_reader.h"

namespace story {
namespace {

using testing::AnimationWorldTest;
using testing::TimelineOf;
using testing::TrackOf;

// Leaves each template field but the name and target at its default, so a test sets just the flag
// it is about. The default name is a section the fixture's world can load.
template <class Clip = BuildClip>
std::shared_ptr<Clip> BuildClipStep(int64_t target, const char* anim = "Assets/Cut/A.txt") {
    auto clip = std::make_shared<Clip>();
    clip->template_.AnimationName = anim;
    clip->template_.TargetId = target;
    return clip;
}

class BuildClipTest : public AnimationWorldTest {
protected:
    using MemoryAnimationWorld = testing::MemoryAnimationWorld;
    // The timeline runs one second past the clip, so a test can run beyond the clip's end while
    // the director is still inside the timeline. Clips of every kind tried here go on a
    // BuildTrack.
    std::shared_ptr<engine::TimelineAsset> OneStep(std::shared_ptr<engine::PlayableAsset> clip, double end = 1) {
        return TimelineOf({TrackOf(std::make_shared<BuildTrack>(), {{0, end, "step", std::move(clip)}})}, end + 1);
    }
    MemoryAnimationWorld& W() { return *world; }
};

// The sign and form of TargetId choose the path. A negative target just patches its absolute value
// into the node and plays nothing. A positive one plays a transition, which waits when the node
// has to change first and is active at once when it need not.
TEST_F(BuildClipTest, TheStartQueuesTheNodesFurnitureByTheFormOfTheTarget) {
    struct Row {
        const char* name;
        int64_t target;     // the clip's TargetId
        int64_t shown;      // a furniture object on the target's node first (0: none)
        bool isCut;
        std::vector<std::string> patches;
        size_t waiting, active, transitions;
    };
    auto& w = W();
    const auto fid = [&](int32_t node, int32_t style) { return w.Fid(node, style); };
    // The text form of one patch as the fixture records it; the node and the value are the parts
    // that vary between rows.
    const auto patch = [](int32_t node, int64_t value) { return "1 " + std::to_string(node) + " 2 " + std::to_string(value); };
    const std::vector<Row> rows = {
        {"negative target with a style", -fid(2, 3), 0, true, {patch(2, fid(2, 3))}, 0, 0, 0},
        {"negative target with value 0 empties the node", -fid(2, 0), 0, true, {patch(2, 0)}, 0, 0, 0},
        {"a new style on an empty node waits for it", fid(2, 3), 0, true, {patch(2, fid(2, 3))}, 1, 0, 1},
        {"the node's base id on shown furniture empties it", fid(2, 0), fid(2, 1), true, {patch(2, 0)}, 1, 0, 1},
        {"the node's base id on an empty node plays at once", fid(2, 0), 0, true, {}, 0, 1, 1},
        {"furniture already shown plays at once", fid(2, 3), fid(2, 3), true, {}, 0, 1, 1},
        {"without the switch the transition plays at once", fid(2, 3), 0, false, {}, 0, 1, 1},
        {"an area-wide target plays with no furniture", 0, 0, true, {}, 0, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row needs a world with no patches, furniture or transitions from the row before.
        // The assignment destroys the old world, so the global pointer must be set again before
        // anything plays.
        world = std::make_unique<MemoryAnimationWorld>();
        AnimationWorld::Set(world.get());
        if (r.shown) world->Show(r.shown);
        auto clip = BuildClipStep(r.target);
        clip->template_.IsCut = r.isCut;
        // 0.2 s lies inside the one-second clip, so the counts below show the state after the
        // start and before the end of the step.
        PlayFor(OneStep(clip), 0.2);
        EXPECT_EQ(world->TakePatches(), r.patches);
        EXPECT_EQ(world->translator.WaitingCount(), r.waiting);
        EXPECT_EQ(world->translator.ActiveCount(), r.active);
        EXPECT_EQ(world->transitions.size(), r.transitions);
        Player().Stop();
    }
}

// A step left out of the record still plays: only its answers to the
// transition records are none.
TEST_F(BuildClipTest, AStepNotRecordedStillPlaysItsTransition) {
    auto clip = BuildClipStep(world->Fid(2, 3));
    clip->template_.EnableRecord = false;
    // The target has a base form that would normally be recorded, so the -1 answers come from
    // EnableRecord alone.
    EXPECT_EQ(clip->TargetFnPropertyType(), -1);
    EXPECT_EQ(clip->TargetValue(), -1);
    PlayFor(OneStep(clip), 0.2);
    EXPECT_EQ(world->TakePatches(), std::vector<std::string>{"1 2 2 " + std::to_string(world->Fid(2, 3))});
    EXPECT_EQ(world->transitions.size(), 1u);
    Player().Stop();
}

// A failed step must leave no trace: no patch, nothing waiting and nothing active, just an error.
// For the negative target the message shows 12345, because the sign is taken off before the id is
// checked.
TEST_F(BuildClipTest, BadTargetsAndMissingSectionsQueueNothing) {
    struct Row {
        const char* name;
        int64_t target;
        bool failInstantiate;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"a positive value that is no fid", 12345, false, "BuildClip \"Assets/Cut/A.txt\": target 12345 is no furniture id"},
        {"a negative value that is no fid", -12345, false, "target 12345 is no furniture id"},
        {"a section that cannot be made", 0, true, "AnimationModuleAssetGetter - Assets/Cut/A.txt实例化失败"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The error list belongs to the fixture and would otherwise carry the previous row's
        // message into the check that something was logged.
        errors.clear();
        world->failInstantiate = r.failInstantiate;
        // A row target of 0 stands for the ordinary valid id here, not for an area-wide step, so
        // that the instantiation failure is the sole cause of the error.
        PlayFor(OneStep(BuildClipStep(r.target == 0 ? world->Fid(2, 3) : r.target)), 0.2);
        EXPECT_TRUE(world->TakePatches().empty());
        EXPECT_EQ(world->translator.WaitingCount() + world->translator.ActiveCount(), 0u);
        ASSERT_FALSE(errors.empty());
        // Compares by substring and with the last error, so a row may give just the telling part
        // of the message.
        EXPECT_NE(errors.back().find(r.error), std::string::npos) << errors.back();
        Player().Stop();
    }
}

// The getter is a static member, so it can be asked after the step has started. A path missing
// from the pack gives null and exactly one logged error.
TEST_F(BuildClipTest, TheAssetGetterServesThePackOfTheLastStep) {
    PlayFor(OneStep(BuildClipStep(world->Fid(2, 3))), 0.2);
    AnimationModuleAssetGetter& getter = AnimationModule::s_AnimationModuleAssetGetter;
    ASSERT_NE(getter.Pack(), nullptr);
    EXPECT_EQ(getter.Pack()->UseCount("Assets/Cut/A.txt"), 0) << "looked up without taking a use";
    errors.clear();
    EXPECT_EQ(getter.GetAsset("Assets/Cut/Missing.txt"), nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{"AnimationModule - 加载Assets/Cut/Missing.txt失败"});
}

// Node 0 never reaches the attachment lookup: the counter stays at 0 and the object shown there
// stays active, although its style differs from the target's. The new style is still patched in.
TEST_F(BuildClipTest, NodeZeroLooksAtNoFurnitureObject) {
    storyworld::Attachment* shown = world->Show(world->Fid(0, 1));
    PlayFor(OneStep(BuildClipStep(world->Fid(0, 3))), 0.2);
    EXPECT_EQ(world->attachmentLookups, 0);
    EXPECT_TRUE(shown->gameObject()->activeSelf());
    EXPECT_EQ(world->TakePatches(), (std::vector<std::string>{"1 0 2 " + std::to_string(world->Fid(0, 3))}));
}

// A cancel puts the node back to the id itself when it ends in 100 or is
// marked to revert, else to the node's first style.
TEST_F(BuildClipTest, ACancelPutsBackTheIdWhenItEndsIn100OrIsMarkedElseTheFirstStyle) {
    struct Row {
        const char* name;
        int32_t style;  // of the AssetPathId fid on node 3
        bool revert;
        bool threeInOne;
        bool cancel;  // else skip
        bool reverted;
        int32_t backTo;  // the style put back
    };
    const std::vector<Row> rows = {
        {"an id ending in 100 on a cancel", 1, false, false, true, true, 1},
        {"another id on a cancel", 2, false, false, true, true, 1},
        {"a later style on a cancel", 7, false, false, true, true, 1},
        {"another id marked to revert", 2, true, false, true, true, 2},
        {"a skip", 1, false, false, false, false, 0},
        {"a three-in-one building step", 1, false, true, true, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // AssetPathId names node 3 while the step itself plays on node 2. A patch on node 3 can
        // therefore come only from putting the id back, not from the step's own target.
        const int64_t id = world->Fid(3, r.style);
        std::shared_ptr<engine::PlayableAsset> asset;
        std::shared_ptr<engine::TrackAsset> track;
        // The two clip classes share no common type with a template_, so each branch fills its own
        // clip and passes it on as a plain playable asset.
        if (r.threeInOne) {
            auto clip = BuildClipStep<ThreeInOneBuildClip>(world->Fid(2, 3));
            clip->template_.AssetPathId = id;
            asset = clip;
            track = std::make_shared<ThreeInOneTrack>();
        } else {
            auto clip = BuildClipStep(world->Fid(2, 3));
            clip->template_.AssetPathId = id;
            clip->template_.RevertWhenCancel = r.revert;
            asset = clip;
            track = std::make_shared<BuildTrack>();
        }
        auto tl = TimelineOf({TrackOf(track, {{0, 2, "step", asset}})}, 3);
        PlayFor(tl, 0.5);
        // Drops the patches written by the start, so the comparison below sees just what the
        // cancel or skip adds.
        world->TakePatches();
        if (r.cancel)
            Player().Cancel();
        else
            Player().Skip();
        // For style 7 without the revert mark the expected patch carries style 1; for style 2 with
        // the mark it carries style 2 itself. When reverted is false, backTo is not read.
        const std::vector<std::string> want =
            r.reverted ? std::vector<std::string>{"1 3 2 " + std::to_string(world->Fid(3, r.backTo))} : std::vector<std::string>{};
        EXPECT_EQ(world->TakePatches(), want);
        // The player is reused for the next row, and the reason left by this cancel or skip would
        // still be set when that row starts.
        Player().stopReason = TimelineStopReason::None;
    }
}

// Covers are looked up in two ways: by the track that owns one, which gives the old furniture, and
// by node, which gives the id the cover shows at the moment.
class BuildCoverTest : public BuildClipTest {
protected:
    int64_t CoverFid() const { return world->covers.NodeFid(1, 2); }
    std::shared_ptr<BuildClip> CoverStep(int32_t style) {
        auto clip = BuildClipStep(world->Fid(2, style));
        clip->template_.IsCreateCover = true;
        return clip;
    }
};

// One cover serves both steps of the track. The second step changes what the cover shows from
// style 3 to style 4, but the remembered old furniture stays at style 1, as it was before the
// first step.
TEST_F(BuildCoverTest, ARootBuildTrackKeepsOneCoverWithTheFirstOldFurniture) {
    world->Show(world->Fid(2, 1));
    auto track = TrackOf(std::make_shared<BuildTrack>(), {{0, 1, "first", CoverStep(3)}, {1, 2, "second", CoverStep(4)}});
    PlayFor(TimelineOf({track}, 3), 0.5);
    const storyworld::DynamicCoverInfo* cover = world->covers.GetDynamicCoverInfo(track.get());
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->OldFid, world->Fid(2, 1));
    EXPECT_EQ(CoverFid(), world->Fid(2, 3));
    // Without this the node would still show style 1, and a second step that wrongly remembered
    // the current furniture would go unnoticed.
    world->data.ApplyPatches();  // the node now shows style 3
    // Moves the time from 0.5 to 1.5, into the middle of the second step.
    Run(1.0);
    EXPECT_EQ(world->covers.GetDynamicCoverInfo(track.get())->OldFid, world->Fid(2, 1)) << "the first old id stays";
    EXPECT_EQ(CoverFid(), world->Fid(2, 4));
    Player().Stop();
    EXPECT_EQ(world->covers.GetDynamicCoverInfo(track.get()), nullptr) << "dropped with the graph";
}

// IsCreateCover is set on both clips, yet neither gets a cover: one sits on a track inside a
// group, the other is an effect clip on a root build track. The flag alone is not enough.
TEST_F(BuildCoverTest, OnlyBuildStepsOnRootBuildTracksMakeCovers) {
    world->Show(world->Fid(2, 1));
    auto nested = TrackOf(std::make_shared<BuildTrack>(), {{0, 1, "nested", CoverStep(3)}});
    auto group = std::make_shared<engine::GroupTrack>();
    group->childTracks.push_back(nested);
    auto effect = BuildClipStep<BuildEffectClip>(world->Fid(2, 4));
    effect->template_.IsCreateCover = true;
    auto other = TrackOf(std::make_shared<BuildTrack>(), {{0, 1, "effect", effect}});
    PlayFor(TimelineOf({group, other}, 2), 0.5);
    EXPECT_EQ(world->covers.GetDynamicCoverInfo(nested.get()), nullptr);
    EXPECT_EQ(world->covers.GetDynamicCoverInfo(other.get()), nullptr);
    EXPECT_EQ(CoverFid(), 0);
    EXPECT_EQ(world->transitions.size(), 2u) << "both still play";
}

// The two flags are independent, and each row sets the one and clears the other. That shows a skip
// ignores the end flag and a normal end ignores the skip flag.
TEST_F(BuildCoverTest, TheCoverGoesBackOnASkipOrAnEndOnlyWhenAsked) {
    struct Row {
        const char* name;
        bool destroyWhenSkip, destroyAtEnd, skip;
        bool back;
    };
    const std::vector<Row> rows = {
        {"skip with the skip flag", true, false, true, true},
        {"skip without it", false, true, true, false},
        {"end with the end flag", false, true, false, true},
        {"end without it", true, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        world = std::make_unique<MemoryAnimationWorld>();
        AnimationWorld::Set(world.get());
        world->Show(world->Fid(2, 1));
        auto clip = CoverStep(3);
        clip->template_.IsDestroyCoverWhenSkip = r.destroyWhenSkip;
        clip->template_.IsDestroyCover = r.destroyAtEnd;
        PlayFor(TimelineOf({TrackOf(std::make_shared<BuildTrack>(), {{0, 1, "step", clip}})}, 3), 0.5);
        // Stops the row here if no cover was made, since the rows that expect style 3 to remain
        // would mean nothing without it.
        ASSERT_EQ(CoverFid(), world->Fid(2, 3));
        if (r.skip)
            Player().Skip();
        else
            Run(1.0);
        // Going back means the cover node shows the old style 1 again; otherwise it keeps the
        // style 3 that the step put there.
        EXPECT_EQ(CoverFid(), r.back ? world->Fid(2, 1) : world->Fid(2, 3));
        Player().Stop();
        Player().stopReason = TimelineStopReason::None;
    }
}

// The clip lasts from 0 to 1. The run reaches 1.2, is set back to 0.2 and goes on to 0.5, so the
// clip is entered a second time, and the transition count must stay at 1.
TEST_F(BuildClipTest, ADirectorThatLoopsBackStartsNothingAgain) {
    PlayFor(OneStep(BuildClipStep(world->Fid(2, 3)), 1), 0.5);
    ASSERT_EQ(world->transitions.size(), 1u);
    Run(0.7);
    Player().Director()->time = 0.2;
    Run(0.3);
    EXPECT_EQ(world->transitions.size(), 1u);
}

// A plain build plays without a parameter, recorded as -1. The others pass the action's number, so
// a disappearing fade and a stopped effect both arrive as 1.
TEST_F(BuildClipTest, EachStepKindHandsItsParameterToTheTransition) {
    world->Show(world->Fid(2, 1));
    // The fade alone targets node 2, where furniture was shown above; the other steps use node 3.
    // The last check can therefore blame the hidden object on the fade.
    auto fade = BuildClipStep<BlackMaskFadeClip>(world->Fid(2, 3));
    fade->template_.fadeType = FadeType::FadeType_Disappear;
    struct Row {
        const char* name;
        std::shared_ptr<engine::PlayableAsset> clip;
        int32_t action;  // -1: played without one
    };
    const std::vector<Row> rows = {
        {"build", BuildClipStep(world->Fid(3, 3)), -1},
        {"effect", BuildClipStep<BuildEffectClip>(world->Fid(3, 3)), 0},
        {"effect stop destroys", BuildClipStep<BuildEffectStopClip>(world->Fid(3, 3)), 1},
        {"three-in-one effect stop fades out", BuildClipStep<ThreeInOneBuildEffectStopClip>(world->Fid(3, 3)), 2},
        {"black-mask fade", fade, 1},
        {"black mask leaving the area", BuildClipStep<HideBlackMaskAreaClip>(world->Fid(3, 3)), 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // All rows share one world, so the list is emptied to make index 0 this row's transition.
        world->transitions.clear();
        PlayFor(OneStep(r.clip), 0.2);
        ASSERT_EQ(world->transitions.size(), 1u);
        EXPECT_EQ(world->transitions[0]->actions, std::vector<int32_t>{r.action});
        Player().Stop();
    }
    EXPECT_FALSE(world->shown.at({1, 2})->gameObject()->activeSelf()) << "the fade hid the node's furniture";
}

// With a duration of 1, a paused step at 0.9 + 0.1 has reached its end, while 0.5 + 0.1 = 0.6 is a
// mere pause. A playing state is not an end even at 0.9 + 0.2 = 1.1, and a finished root is one at
// 0.1 already.
TEST(AnimationClipEnd, RunOutOrGraphDoneOnly) {
    struct Row {
        engine::PlayState state;
        double time, delta;
        bool rootDone, ended;
    };
    const std::vector<Row> rows = {
        {engine::PlayState::Paused, 0.9, 0.1, false, true},   // the step lands on the end
        {engine::PlayState::Paused, 0.5, 0.1, false, false},  // the director paused
        {engine::PlayState::Playing, 0.9, 0.2, false, false}, // jumped over while playing
        {engine::PlayState::Playing, 0.1, 0, true, true},     // the whole graph is done
    };
    for (const Row& r : rows) {
        engine::Playable p;
        p.duration = 1;
        p.time = r.time;
        engine::FrameData f;
        f.deltaTime = r.delta;
        f.effectivePlayState = r.state;
        f.rootDone = r.rootDone;
        EXPECT_EQ(IsAnimationClipEnded(p, f), r.ended) << r.time << " " << r.delta;
    }
}

TEST(BuildClipAnswers, TransitionRecordsSeeTheTargetOnlyInItsBaseState) {
    // The base id ends in 00, so its remainder by 100 is 0 and it can be recorded. Adding 1 makes
    // the remainder 1, which turns both answers into -1.
    const int64_t base = tables::fid::Compose(1, 1, 1, 2, 3, 0), withState = base + 1;
    struct Row {
        const char* name;
        std::shared_ptr<ITransitionClip> clip;
        int32_t type;
        int64_t value;
    };
    auto build = [](int64_t t, bool record) {
        auto c = std::make_shared<BuildClip>();
        c->template_.TargetId = t;
        c->template_.EnableRecord = record;
        return c;
    };
    auto mask = std::make_shared<BlackMaskFadeClip>();
    mask->template_.TargetId = base;
    // This clip answers with a property type but does not override the value, so the expected
    // value is -1 even for a base id.
    auto area = std::make_shared<HideBlackMaskAreaClip>();
    area->template_.TargetId = base;
    auto effect = std::make_shared<BuildEffectClip>();
    effect->template_.TargetId = base;
    const std::vector<Row> rows = {
        {"build", build(base, true), 2, base},
        {"build with a state", build(withState, true), -1, -1},
        {"build not recorded", build(base, false), -1, -1},
        {"black-mask fade", mask, 2, base},
        {"black mask leaving", area, 6, -1},
        {"effect", effect, -1, -1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.clip->TargetFnPropertyType(), r.type) << r.name;
        EXPECT_EQ(r.clip->TargetValue(), r.value) << r.name;
        EXPECT_EQ(r.clip->TargetValueLength(), 1) << r.name;
    }
}

// Of the three names, the loadable one adds a key, the unknown one logs an error and adds none,
// and the empty one adds nothing and logs nothing.
TEST_F(BuildClipTest, PreCollectionLoadsTheSectionAndAddsItsKey) {
    auto known = BuildClipStep(world->Fid(2, 3));
    auto unknown = BuildClipStep(world->Fid(2, 3), "Assets/Cut/Missing.txt");
    auto none = BuildClipStep(world->Fid(2, 3), "");
    std::vector<std::string> keys;
    known->CollectAssetsAsync(keys);
    unknown->CollectAssetsAsync(keys);
    none->CollectAssetsAsync(keys);
    EXPECT_EQ(keys, std::vector<std::string>{"Assets/Cut/A.txt"});
    EXPECT_EQ(world->temp, std::vector<std::string>{"Assets/Cut/A.txt"});
    EXPECT_EQ(errors, std::vector<std::string>{"LoadSectionInfo Error:Assets/Cut/Missing.txt"});
    known->template_.animationSectionInfo = "A_section.bytes";
    EXPECT_FALSE(known->CheckIsEmptyClip());
    EXPECT_TRUE(none->CheckIsEmptyClip());
}

// The target id is larger than 32 bits can hold, so it also shows that the full 64-bit value
// survives the read. IsCut is left out of the first clip and stored as false in the second, which
// covers both its default and its override.
TEST(BuildClipKinds, TheReaderTakesTheFieldsAndRefusesBadValues) {
    auto tl = TimelineAssetReader::Read(R"({"name": "b", "tracks": [{"type": "BuildTrack", "name": "Build", "clips": [
        {"type": "BuildClip", "start": 0, "end": 1, "template": {"AnimationName": "A", "TargetId": 10101100200300,
         "IsCreateCover": true, "Opp": 2, "EnableRecord": false, "ClipEndFrameTime": 1.5}},
        {"type": "BlackMaskFadeClip", "start": 1, "end": 2, "template": {"fadeType": 1, "IsCut": false}}]}]})");
    auto* build = dynamic_cast<BuildClip*>(tl->rootTracks.at(0)->clips.at(0).asset.get());
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->template_.TargetId, 10101100200300);
    EXPECT_TRUE(build->template_.IsCreateCover);
    EXPECT_EQ(build->template_.Opp, FurnitureDestroyOpp::ClipEnd);
    EXPECT_FALSE(build->template_.EnableRecord);
    EXPECT_TRUE(build->template_.IsCut);
    EXPECT_DOUBLE_EQ(build->template_.ClipEndFrameTime, 1.5);
    auto* mask = dynamic_cast<BlackMaskFadeClip*>(tl->rootTracks[0]->clips.at(1).asset.get());
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->template_.fadeType, FadeType::FadeType_Disappear);
    EXPECT_FALSE(mask->template_.IsCut);
    // Each value is one past the last accepted: Opp ends at 2, fadeType at 1. The rest of each
    // clip is well formed, so the refusal comes from that value.
    for (const char* bad : {R"({"type": "BuildClip", "start": 0, "end": 1, "template": {"Opp": 3}})",
                            R"({"type": "BlackMaskFadeClip", "start": 0, "end": 1, "template": {"fadeType": 2}})",
                            R"({"type": "ThreeInOneBuildClip", "start": 0, "end": 1, "template": {"index": 8}})"}) {
        std::string error;
        EXPECT_EQ(TimelineAssetReader::TryRead(std::string(R"({"name": "b", "tracks": [{"type": "BuildTrack", "clips": [)") +
                                                   bad + "]}]}",
                                               error),
                  nullptr)
            << bad;
        // The message must name the clip by its position in the track, so that a bad value can be
        // found in a long timeline.
        EXPECT_NE(error.find("clip 0"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace story
