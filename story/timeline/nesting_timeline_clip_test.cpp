/*
 * Plays small hand-built cut-scenes through a real director and checks what nesting clips do to
 * their instances, source objects, particles, clocks and logs. The helper functions wrap a
 * template in a clip and a clip in an outer timeline; the fixture's Play builds the graph and Run
 * steps it by hand, so the checks rest on exact times. Collection tests use a cut-scene fixture
 * instead and step frames until the asynchronous key gathering is done. Templates that reach
 * themselves form ownership cycles through shared pointers, so the tests that build them cut the
 * cycle at their end.
 */
#include "story/timeline/nesting_timeline_clip.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/particle_system.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "story/timeline/timeline_asset_reader.h"

namespace story {
namespace {

using testing::KeyClip;
using testing::RecordingBehaviour;
using testing::TimelineOf;
using testing::TrackOf;

// Counts its starts.
class NestingCountClip : public engine::PlayableAsset {
public:
    int plays = 0;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        auto b = std::make_shared<RecordingBehaviour>();
        // The callback holds a bare pointer to this clip, so the clip must stay alive as long as a
        // graph built from it can still start playing.
        b->onPlay = [this] { ++plays; };
        return graph.Create(b);
    }
};

// Fields other than the template keep their defaults: particle and director updates on, hierarchy
// search off, post-playback Revert.
std::shared_ptr<NestingTimelineClip> NestingClipOf(std::shared_ptr<NestingTimelineTemplate> tmpl) {
    auto clip = std::make_shared<NestingTimelineClip>();
    clip->templateObject = std::move(tmpl);
    return clip;
}

// The timeline may be null. Tests that need a loop make the template first and give it a timeline
// later, once a clip pointing back at it exists.
std::shared_ptr<NestingTimelineTemplate> NestingTemplateOf(std::string name, std::shared_ptr<engine::TimelineAsset> tl) {
    auto t = std::make_shared<NestingTimelineTemplate>();
    t->name = std::move(name);
    t->timeline = std::move(tl);
    return t;
}

// The default length of 10 s outlasts the clips placed in it, so a clip ends by its own end time
// and not because the outer timeline ran out.
std::shared_ptr<engine::TimelineAsset> NestingOuterOf(std::vector<engine::TimelineClip> clips, double duration = 10) {
    return TimelineOf({TrackOf(std::make_shared<NestingTimelineTrack>(), std::move(clips))}, duration, "Outer");
}

class NestingTimelineClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = engine::GameObject::Create("Director");
        director = owner->AddComponent<engine::PlayableDirector>();
    }
    void TearDown() override { engine::Object::DestroyImmediate(owner); }
    // Rebuilding the graph is what creates the clips' playables, so a clip's duration, flags and
    // instance can be checked right after this call, before the first Run.
    void Play(std::shared_ptr<engine::TimelineAsset> tl) {
        director->playableAsset = std::move(tl);
        director->time = 0;
        director->RebuildGraph();
        director->Play();
    }
    void Run(double seconds, double dt = 0.1) {
        // Adding 0.5 before truncating keeps floating-point error from losing a step: 0.3 / 0.1
        // comes out just under 3 and would otherwise give two steps.
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i) director->Evaluate(dt);
    }
    engine::GameObject* owner = nullptr;
    engine::PlayableDirector* director = nullptr;
    // As a fixture member it is constructed before SetUp and destroyed after TearDown, so it
    // covers the whole test. Tests that loop over cases clear it themselves.
    engine::ScopedLogCapture logs;
};

TEST_F(NestingTimelineClipTest, DiscreteTimeRoundsToTicksAndRefusesWhatIsPastTheRange) {
    EXPECT_EQ(NestingTimelineClip::DoubleToDiscreteTime(0), 0);
    EXPECT_EQ(NestingTimelineClip::DoubleToDiscreteTime(1.5), 1500000000000LL);
    // 4e-12 / 1e-12 + 0.5 is about 4.5 and truncates to 4. The added half keeps a quotient
    // slightly under 4 from dropping to 3.
    EXPECT_EQ(NestingTimelineClip::DoubleToDiscreteTime(4e-12), 4);
    // 1e7 s is 1e19 ticks, past the 64-bit limit of about 9.22e18, and -1e7 s is as far out on the
    // other side. NaN compares false with both limits, so it has to be refused as well, not slip
    // through a range test.
    for (double bad : {1e7, -1e7, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        try {
            NestingTimelineClip::DoubleToDiscreteTime(bad);
            // Reached only when the call returns normally. The try block is used so that the
            // message can be checked along with the exception type.
            ADD_FAILURE() << "no error";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Time is over the discrete range.");
        }
    }
}

TEST_F(NestingTimelineClipTest, TheClipLastsTheLongestNestedPartPlusOneTickAndLoopsWhenOneDoes) {
    struct Case {
        double timeline;
        std::vector<NestingTimelineTemplate::Particle> particles;
        bool updateParticle;
        double duration;  // < 0: one tick past the timeline
        bool loop;
    };
    // In order: a timeline alone gives its length plus one tick; a looping 4 s particle outlasts
    // the 2.5 s timeline and gives 4 s and looping; the same particle with updateParticle off
    // counts for neither; a zero-length timeline stays at 0 and gets no tick.
    const Case cases[] = {
        {2.5, {}, true, -1, false},
        {2.5, {{4, true}}, true, 4, true},
        {2.5, {{4, true}}, false, -1, false},
        {0, {}, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeline);
        auto tmpl = NestingTemplateOf("Fx", TimelineOf({}, c.timeline, "Inner"));
        tmpl->particles = c.particles;
        auto clip = NestingClipOf(tmpl);
        clip->updateParticle = c.updateParticle;
        Play(NestingOuterOf({{0, 3, "nest", clip}}));
        // The extra tick is compared in whole ticks: 2.5 s is 2500000000000, so 2500000000001 is
        // wanted. The other branch tolerates only 4 units in the last place, about 4e-15 near 4,
        // so a stray tick of 1e-12 would fail there.
        if (c.duration < 0)
            EXPECT_EQ(NestingTimelineClip::DoubleToDiscreteTime(clip->duration()),
                      NestingTimelineClip::DoubleToDiscreteTime(c.timeline) + 1);
        else
            EXPECT_DOUBLE_EQ(clip->duration(), c.duration);
        EXPECT_EQ(clip->_supportLoop, c.loop);
        // Clip-in and speed multiplier together make 12; looping adds 1.
        EXPECT_EQ(clip->clipCaps(), c.loop ? 13 : 12);
        EXPECT_TRUE(clip->ControllingDirectors);
    }
}

TEST_F(NestingTimelineClipTest, NestedClipsPlayInsideTheClipWhileTheInstanceShowsThenTakesItsPostPlaybackState) {
    struct Case {
        PostPlaybackState post;
        bool activeAfter;
    };
    // Revert ends like Inactive here because the instance is hidden before the clip starts, and
    // that is the state it goes back to.
    for (const Case& c : {Case{PostPlaybackState::Active, true}, Case{PostPlaybackState::Inactive, false},
                          Case{PostPlaybackState::Revert, false}}) {
        SCOPED_TRACE(static_cast<int>(c.post));
        auto inner = std::make_shared<NestingCountClip>();
        auto tmpl = NestingTemplateOf("Fx", TimelineOf({TrackOf(std::make_shared<engine::TrackAsset>(), {{0.5, 1, "in", inner}})},
                                                1, "Inner"));
        tmpl->particles = {{1, false}};
        auto clip = NestingClipOf(tmpl);
        clip->postPlayback = c.post;
        // The clip covers 1 to 3 s of the outer timeline. The runs below reach 1.2 s (0.2 s into
        // the clip), 1.7 s (0.7 s in, past the nested start at 0.5) and 3.2 s, just after the
        // clip's end.
        Play(NestingOuterOf({{1, 3, "nest", clip}}));
        engine::GameObject* go = clip->InstancedObject();
        ASSERT_NE(go, nullptr);
        auto* ps = go->GetComponentInChildren<engine::ParticleSystem>(true);
        EXPECT_FALSE(go->activeSelf());
        Run(1.2);
        EXPECT_TRUE(go->activeSelf());
        EXPECT_TRUE(ps->isPlaying());
        EXPECT_EQ(inner->plays, 0);  // the nested clip starts 0.5 s into the clip
        Run(0.5);
        EXPECT_EQ(inner->plays, 1);
        Run(1.5);
        EXPECT_EQ(go->activeSelf(), c.activeAfter);
        EXPECT_FALSE(ps->isPlaying());
        // The graph has to go before this pass ends, while the counting clip its callback points
        // to is still alive.
        director->Stop();
    }
}

TEST_F(NestingTimelineClipTest, ATemplateReachingItselfOrNestingPastTheCapIsRefusedWithAWarning) {
    struct Case {
        const char* name;
        int chain;  // templates in the loop or chain
        bool loops;
        const char* warning;
    };
    // A chain of one is a template holding itself; a chain of two is T0 holding T1 holding T0. The
    // last row has no loop: kMaxNesting + 2 templates need that many clips in a line, counting the
    // one in the outer timeline.
    const Case cases[] = {
        {"direct", 1, true, "would instantiate itself recursively"},
        {"indirect", 2, true, "would instantiate itself recursively"},
        {"deep chain", engine::PlayableDirector::kMaxNesting + 2, false, "is nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs.Clear();
        std::vector<std::shared_ptr<NestingTimelineTemplate>> tmpls;
        std::vector<std::shared_ptr<NestingTimelineClip>> clips;
        // The templates all exist before any timeline is filled in, so a clip can point forward to
        // the next one or back to the first.
        for (int i = 0; i < c.chain; ++i) tmpls.push_back(NestingTemplateOf("T" + std::to_string(i), nullptr));
        for (int i = 0; i < c.chain; ++i) {
            const bool last = i + 1 == c.chain;
            if (last && !c.loops) {
                tmpls[i]->timeline = TimelineOf({}, 1, "Leaf");
                continue;
            }
            // The last clip of a loop points back to T0. With a chain of two, i = 0 gives a clip
            // on T1 and i = 1 a clip on T0; in the deep chain the last template is a leaf and adds
            // no clip.
            clips.push_back(NestingClipOf(tmpls[last ? 0 : i + 1]));
            tmpls[i]->timeline = TimelineOf({TrackOf(std::make_shared<NestingTimelineTrack>(), {{0, 2, "n", clips.back()}})},
                                            2, "Inner" + std::to_string(i));
        }
        auto sibling = std::make_shared<NestingCountClip>();
        // This entry clip is not in clips, so clips.back() stays the innermost one: the clip that
        // closes the loop or leads to the leaf.
        auto outer = TimelineOf({TrackOf(std::make_shared<NestingTimelineTrack>(), {{0, 3, "nest", NestingClipOf(tmpls[0])}}),
                                 TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 1, "sibling", sibling}})},
                                5, "Outer");
        Play(outer);
        EXPECT_TRUE(logs.Contains(c.warning));
        // Exactly one warning: the refusal is reported once, not again for each level on the way
        // out.
        EXPECT_EQ(logs.Count(engine::LogType::Warning), 1u);
        Run(0.3);
        EXPECT_EQ(sibling->plays, 1);  // the rest of the cut-scene builds and plays
        // The refused clip made no instance and drives nothing.
        EXPECT_EQ(clips.back()->InstancedObject(), nullptr);
        EXPECT_FALSE(clips.back()->ControllingDirectors);
        director->Stop();
        // Template, timeline, track and clip own each other in a ring of shared pointers, which
        // would never be freed unless one link is cut.
        for (auto& t : tmpls) t->timeline.reset();  // break the loops
    }
}

TEST_F(NestingTimelineClipTest, ADurationPastTheTickRangeRefusesThatClipOnly) {
    // 1e8 s is 1e20 ticks, past the 64-bit range. The second clip sits on the same track at the
    // same time, so it shows that the refusal stops at the clip that caused it.
    auto tooLong = NestingClipOf(NestingTemplateOf("Long", TimelineOf({}, 1e8, "Long")));
    auto fine = NestingClipOf(NestingTemplateOf("Short", TimelineOf({}, 2, "Short")));
    Play(NestingOuterOf({{0, 3, "long", tooLong}, {0, 3, "short", fine}}));
    EXPECT_TRUE(logs.Contains("Time is over the discrete range."));
    EXPECT_EQ(tooLong->InstancedObject(), nullptr);
    EXPECT_NE(fine->InstancedObject(), nullptr);
    EXPECT_TRUE(fine->ControllingDirectors);
}

TEST_F(NestingTimelineClipTest, TheInstanceGoesOnceWithItsGraphOrItsClip) {
    auto clip = NestingClipOf(NestingTemplateOf("Fx", TimelineOf({}, 1, "Inner")));
    Play(NestingOuterOf({{0, 3, "nest", clip}}));
    // A reference, not a bare pointer, because the object may already be gone when it is looked at
    // below. Either outcome is accepted: destroyed, or with its destruction requested.
    engine::ObjectRef<engine::GameObject> first(clip->InstancedObject());
    Play(NestingOuterOf({{0, 3, "nest", clip}}));  // a rebuild drops the old graph and its instance
    EXPECT_TRUE(!first.get() || first->destroyRequested());
    engine::ObjectRef<engine::GameObject> second(clip->InstancedObject());
    ASSERT_TRUE(second.get());
    // The test and the director let go of the clip before the graph is stopped, so the instance
    // must be removed whether the clip or its playable goes first.
    clip.reset();
    director->playableAsset.reset();
    director->Stop();
    EXPECT_TRUE(!second.get() || second->destroyRequested());
}

TEST_F(NestingTimelineClipTest, TheDesignerListsNameEachNestedTimelineOnceAndReportMisconfiguredTemplates) {
    auto root = TimelineOf({}, 1, "Root");
    auto other = TimelineOf({}, 1, "Other");
    auto tmpl = NestingTemplateOf("Fx", root);
    // The first entry repeats the root timeline and must be dropped, the second has no timeline
    // and must be logged by name, and the third is listed after the root.
    tmpl->directors = {{"same", root, false}, {"broken", nullptr, false}, {"other", other, false}};
    auto clip = NestingClipOf(tmpl);
    // Without this the template's child directors are left out, and only the root timeline would
    // be listed.
    clip->searchHierarchy = true;
    const ClipData data{nullptr, nullptr, clip.get()};
    EXPECT_EQ(clip->GetTimelineAssets(data), (std::vector<std::shared_ptr<engine::TimelineAsset>>{root, other}));
    EXPECT_TRUE(logs.Contains("director broken"));
    logs.Clear();
    NestingTimelineClip none;
    // The data still refers to the other clip, which has a template. The empty lists show that a
    // clip answers from its own template.
    EXPECT_TRUE(none.GetTimelineAssets(data).empty());
    EXPECT_TRUE(none.GetClipAssets(data).empty());
    EXPECT_TRUE(logs.Contains("template null"));
    EXPECT_TRUE(none.CheckIsEmptyClip());
}

class NestingCollectTest : public testing::CutsceneTest {};

TEST_F(NestingCollectTest, NestedKeysAreCollectedUnderTheOuterInstanceAndEachTimelineOnce) {
    auto key = std::make_shared<KeyClip>();
    key->keys = {"Assets/Cut/A.txt"};
    auto root = TimelineOf({TrackOf(std::make_shared<AddressableTrack>(), {{0, 1, "k", key}})}, 1, "Root");
    auto otherKey = std::make_shared<KeyClip>();
    otherKey->keys = {"Assets/Cut/B.txt"};
    auto other = TimelineOf({TrackOf(std::make_shared<AddressableTrack>(), {{0, 1, "k", otherKey}})}, 1, "Other");
    auto tmpl = NestingTemplateOf("Fx", root);
    // The root timeline is reachable twice, as the template's own and through this director, yet
    // its key may appear only once in the result.
    tmpl->directors = {{"same", root, false}, {"other", other, false}};
    auto clip = NestingClipOf(tmpl);
    clip->searchHierarchy = true;
    auto empty = std::make_shared<NestingTimelineClip>();  // no template: skipped without a word
    auto outer = NestingOuterOf({{0, 2, "nest", clip}, {0, 2, "empty", empty}});
    engine::ScopedLogCapture logs;
    // Fixes the next instance id, so that the collection result and the ids stored in the nested
    // clips can be compared with a known number.
    TimelineAnalyzer::SetNextInstanceIdForTests(41);
    std::vector<std::string> keys;
    auto t = TimelineAnalyzer::CollectAssetsAsync(outer, keys);
    // The frame limit turns a collection that never completes into a failed test instead of a
    // hang.
    ASSERT_TRUE(FramesUntil([&] { return t.IsCompleted(); }, 10));
    EXPECT_EQ(t.Result(), 41);
    EXPECT_EQ(keys, (std::vector<std::string>{"Assets/Cut/A.txt", "Assets/Cut/B.txt"}));
    EXPECT_EQ(key->GetTimelineInstanceId(), 41);
    // The nested clip gets the outer cut-scene's id but is tied to the timeline it actually sits
    // in.
    EXPECT_EQ(key->GetTimelineAsset(), root.get());
    EXPECT_EQ(otherKey->GetTimelineInstanceId(), 41);
    EXPECT_EQ(logs.Count(engine::LogType::Error), 0u);
}

TEST_F(NestingCollectTest, ATimelineReachingItselfIsCollectedOnce) {
    auto key = std::make_shared<KeyClip>();
    key->keys = {"Assets/Cut/A.txt"};
    auto tmpl = NestingTemplateOf("Loop", nullptr);
    auto inner = NestingClipOf(tmpl);
    tmpl->timeline = TimelineOf({TrackOf(std::make_shared<AddressableTrack>(), {{0, 1, "k", key}}),
                                 TrackOf(std::make_shared<NestingTimelineTrack>(), {{0, 1, "again", inner}})},
                                1, "Loop");
    engine::ScopedLogCapture logs;
    std::vector<std::string> keys;
    // The walk enters the template's timeline through this clip and meets it again through the
    // inner one; the second meeting is logged and adds no keys.
    auto t = TimelineAnalyzer::CollectAssetsAsync(NestingOuterOf({{0, 2, "nest", NestingClipOf(tmpl)}}), keys);
    ASSERT_TRUE(FramesUntil([&] { return t.IsCompleted(); }, 10));
    t.Result();
    EXPECT_EQ(keys, std::vector<std::string>{"Assets/Cut/A.txt"});
    EXPECT_TRUE(logs.Contains("reaches itself"));
    tmpl->timeline.reset();
}

TEST_F(NestingTimelineClipTest, TheStoredClipReadsItsTemplateAndGivesAZeroSeedARandomOne) {
    // The text gives no particle seed, so the clip would load with 0 and the stored-seed rule has
    // to replace it with a value from 1 to 9999.
    const char* text = R"({"name": "outer", "tracks": [{"type": "NestingTimelineTrack", "name": "N", "clips": [
        {"type": "NestingTimelineClip", "start": 0, "end": 2, "postPlayback": 1, "searchHierarchy": true,
         "templateObject": {"name": "Fx", "timeline": {"name": "inner", "duration": 1, "tracks": []},
                            "directors": [{"name": "child", "loop": true, "timeline": {"name": "c", "tracks": []}}],
                            "particles": [{"duration": 3, "loop": false}]}}]}]})";
    auto tl = TimelineAssetReader::Read(text);
    auto* clip = dynamic_cast<NestingTimelineClip*>(tl->rootTracks[0]->clips[0].asset.get());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->postPlayback, PostPlaybackState::Inactive);
    EXPECT_GE(clip->particleRandomSeed, 1u);
    EXPECT_LT(clip->particleRandomSeed, 10000u);
    ASSERT_TRUE(clip->templateObject);
    EXPECT_EQ(clip->templateObject->directors.size(), 1u);
    EXPECT_TRUE(clip->templateObject->directors[0].loop);
    EXPECT_EQ(clip->templateObject->particles[0].duration, 3);
    // postPlayback knows the values 0 to 2, so 5 must fail the read and not be cast into the enum.
    EXPECT_THROW(TimelineAssetReader::Read(R"({"tracks": [{"type": "NestingTimelineTrack", "clips": [
        {"type": "NestingTimelineClip", "start": 0, "end": 1, "postPlayback": 5}]}]})"),
                 TimelineAssetError);
}

// Records the calls a control clip makes of it.
struct NestingTestClock : engine::Component, engine::ITimeControl {
    // Must be set before the clip plays; the callbacks use it without a null check.
    std::vector<std::string>* calls = nullptr;
    void OnControlTimeStart() override { calls->push_back("start"); }
    void OnControlTimeStop() override { calls->push_back("stop"); }
    // Times are written in rounded tenths of a second, so 0.5 becomes "@5" and small
    // floating-point errors do not change the text.
    void SetTime(double t) override { calls->push_back("@" + std::to_string(static_cast<int>(t * 10 + 0.5))); }
};

TEST_F(NestingTimelineClipTest, TheNamedSourceObjectsClocksFollowTheClip) {
    std::vector<std::string> calls;
    engine::GameObject* rig = engine::GameObject::Create("Rig");
    rig->AddComponent<NestingTestClock>()->calls = &calls;
    director->SetReferenceValue("Rig", rig);
    struct Case {
        const char* fields;
        std::vector<std::string> want;
    };
    // The clip runs from 1 to 2.2 s and the director steps by 0.5 s. The step at 1.0 gives the
    // start and "@0", 1.5 gives "@5", 2.0 gives "@10", and 2.5 lies past the end and gives the
    // stop. The first row does not set updateTimeControl, so it also shows that the reader leaves
    // it on by default.
    const Case cases[] = {
        {R"("sourceObject": "Rig")", {"start", "@0", "@5", "@10", "stop"}},
        {R"("sourceObject": "Lost")", {}},  // nothing answers to the name: nothing is controlled
        {R"("sourceObject": "Rig", "updateTimeControl": false)", {}},
        {R"("updateTimeControl": true)", {}},  // the template's own instance has no clocks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        calls.clear();
        Play(TimelineAssetReader::Read(std::string(R"({"name": "outer", "duration": 3, "tracks": [{"type": "NestingTimelineTrack",
            "clips": [{"type": "NestingTimelineClip", "start": 1, "end": 2.2, )") + c.fields + R"(,
            "templateObject": {"name": "Fx", "timeline": {"name": "inner", "duration": 1, "tracks": []}}}]}]})"));
        Run(2.5, 0.5);
        // Stopping comes before the comparison, so a second stop call made while the graph is torn
        // down would show up in the list.
        director->Stop();
        EXPECT_EQ(calls, c.want);
    }
    // The rig is not a child of the director's object, so TearDown would leave it behind. It goes
    // here while the list its clock points to still exists.
    engine::Object::DestroyImmediate(rig);
}

// Without a template the named scene object is controlled: its particles
// and its own director play with the clip, and it is shown while the clip
// is active. Naming the director's own object is warned about and leaves its
// activity (and, without searchHierarchy, its director) alone.
TEST_F(NestingTimelineClipTest, WithoutATemplateTheSourceObjectIsControlled) {
    engine::GameObject* rig = engine::GameObject::Create("Rig");
    auto* ps = engine::GameObject::Create("Dust")->AddComponent<engine::ParticleSystem>();
    // As a child of the rig, the particle system shows that control reaches below the named
    // object.
    ps->transform()->SetParent(rig->transform(), false);
    // Looping rules out the system running dry by itself, so when it stops the clip has stopped
    // it.
    ps->main.loop = true;
    auto* inner = rig->AddComponent<engine::PlayableDirector>();
    auto innerCount = std::make_shared<NestingCountClip>();
    // At 5 s the inner timeline is longer than the 1 s clip driving it, so its director stops
    // because the clip ends, not because it has finished.
    inner->playableAsset = TimelineOf({TrackOf(std::make_shared<NestingTimelineTrack>(), {{0, 1, "c", innerCount}})}, 5, "Inner");
    // Hidden beforehand, so the default Revert has an inactive state to return to after the clip.
    rig->SetActive(false);
    director->SetReferenceValue("Rig", rig);
    auto clip = std::make_shared<NestingTimelineClip>();
    clip->sourceObject = "Rig";
    Play(NestingOuterOf({{1, 2, "rig", clip}}));
    Run(1.5);
    EXPECT_TRUE(rig->activeSelf());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(inner->isPlaying());
    EXPECT_EQ(innerCount->plays, 1);
    EXPECT_TRUE(clip->ControllingDirectors);
    // Brings the time to 2.5 s, past the clip's end at 2 s.
    Run(1.0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(inner->isPlaying());
    EXPECT_FALSE(rig->activeSelf());  // reverted
    EXPECT_EQ(clip->InstancedObject(), nullptr);
    director->Stop();  // the clip's playable goes with the graph
    // A scene object the clip only controls stays: its removal is never asked for.
    EXPECT_FALSE(rig->destroyRequested());

    // The director's own object.
    director->SetReferenceValue("Self", owner);
    auto self = std::make_shared<NestingTimelineClip>();
    self->sourceObject = "Self";
    auto tl = NestingOuterOf({{1, 2, "self", self}});
    owner->SetActive(true);
    Play(tl);
    Run(1.5);
    EXPECT_TRUE(logs.Contains("its source object is the object of the director it plays in"));
    // The build switches off the clip's own fields, not just a setting of its playable, so the
    // searching case below uses a new clip with the defaults.
    EXPECT_FALSE(self->active);
    EXPECT_FALSE(self->updateDirector);
    // The clip holds this asset weakly; the local tl and the director keep it alive for the
    // comparison.
    EXPECT_EQ(self->_controlDirectorAsset.lock(), tl);
    EXPECT_TRUE(owner->activeSelf());
    EXPECT_TRUE(director->isPlaying());
    director->Stop();
    // Searching the hierarchy keeps director control on, but never over the
    // director playing the clip.
    auto searching = std::make_shared<NestingTimelineClip>();
    searching->sourceObject = "Self";
    searching->searchHierarchy = true;
    Play(NestingOuterOf({{1, 2, "self", searching}}));
    Run(1.5);
    EXPECT_FALSE(searching->active);
    EXPECT_TRUE(searching->updateDirector);
    // The owner's only director is the one playing the clip. It is left out, so nothing remains to
    // control even though updateDirector stays on.
    EXPECT_FALSE(searching->ControllingDirectors);
    EXPECT_TRUE(director->isPlaying());
    director->Stop();
    engine::Object::DestroyImmediate(rig);
}

}  // namespace
}  // namespace story
