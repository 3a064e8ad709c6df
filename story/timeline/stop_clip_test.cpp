// The one-shot clips on the real cut-scene player: a stop clip ending the
// cut-scene from inside the director's step, the night tint started and
// ended over a real event bus, and the task-need list.

#include "story/timeline/stop_clip.h"

#include <gtest/gtest.h>

#include <any>

#include "engine/asset_bundle.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"
#include "engine/tween.h"
#include "runtime/core/event_manager.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "story/timeline/timeline_asset_reader.h"
#include "storyworld/transitions/home_black_screen_animation.h"

namespace story {
namespace {
namespace stop_clip_test {

using namespace story::testing;
using Core::Event::EventManager;
using Core::Event::GameEvent;
using Core::Event::GameEventDef;

// A clip that records its name each time it starts.
class StopTestMark : public engine::PlayableAsset {
public:
    // The log is held by reference, so the vector must outlive the clip.
    StopTestMark(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    std::string name;
    std::vector<std::string>& log;
    std::shared_ptr<engine::Playable> CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) override {
        auto b = std::make_shared<RecordingBehaviour>();
        // The behaviour holds a bare pointer to its clip, so the timeline must stay alive while
        // the graph plays. There is no has-run flag: each start adds an entry.
        b->onPlay = [this] { log.push_back(name); };
        return graph.Create(b);
    }
};

// Runs the clips on the cut-scene player with an event bus of its own and with tweens stepped by
// hand, clearing the static tint and tween state before and after each test.
class OneShotClipTest : public CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        // The bus must be in place before any clip raises an event, as the tint reaches its
        // observers only through it.
        EventManager::Instance(&bus);
        storyworld::HomeBlackScreenAnimation::ResetState();
        engine::Tweening::KillAll();
        // The factory captures this fixture, so it is registered anew in each SetUp; one left from
        // an earlier test would write to a vector that is gone.
        TimelineAssetReader::RegisterClip("StopTestMark", [this](const nlohmann::json& c, int) {
            return std::make_shared<StopTestMark>(c.at("displayName").get<std::string>(), started);
        });
    }
    void TearDown() override {
        storyworld::HomeBlackScreenAnimation::ResetState();
        engine::Tweening::KillAll();
        CutsceneTest::TearDown();
        // The bus is taken out last, so the resets above still find it, and before the member it
        // points to is destroyed.
        EventManager::Instance(nullptr);
    }
    void Seconds(double s) {
        // Thirty steps a second. Adding 0.5 rounds to the nearest step: 11.9 s gives 357 steps
        // even if the product falls just below 357.
        for (int i = 0; i < static_cast<int>(s * 30 + 0.5); ++i) {
            Tick(1.0f / 30);
            engine::Tweening::Update(1.0f / 30);
        }
    }
    EventManager bus;
    std::vector<std::string> started;
};

// Three marks tell the cases apart at time 12: a clip on an earlier track still starts, one on a
// later track does not, and neither does a clip that starts afterwards.
TEST_F(OneShotClipTest, AStopClipEndsTheCutSceneThereOnceAndNothingAfterItStarts) {
    auto tl = TimelineAssetReader::Read(R"({"name": "stop", "duration": 20, "tracks": [
        {"type": "TrackAsset", "name": "before", "clips": [
         {"type": "StopTestMark", "displayName": "earlier track, same time", "start": 12, "end": 14},
         {"type": "StopTestMark", "displayName": "running", "start": 11, "end": 13}]},
        {"type": "StopTrack", "name": "Stop", "clips": [{"type": "StopClip", "start": 12, "end": 12.5}]},
        {"type": "TrackAsset", "name": "after", "clips": [
         {"type": "StopTestMark", "displayName": "later track, same time", "start": 12, "end": 14},
         {"type": "StopTestMark", "displayName": "later", "start": 15, "end": 16}]}]})");
    std::vector<double> stops;
    Player().Play(tl, nullptr, [&](engine::PlayableDirector* d, bool realFinish, TimelineStopReason) {
        // A stop clip counts as a real finish, not as an interruption.
        EXPECT_TRUE(realFinish);
        stops.push_back(d->time);
    });
    Seconds(11.9);
    EXPECT_EQ(started, std::vector<std::string>{"running"});
    // Runs on to 21.9, past the duration of 20, so a second stop at the normal end would show up
    // in the list.
    Seconds(10);
    ASSERT_EQ(stops.size(), 1u);
    // The stop falls in the step that reaches 12, so the time may be off by up to one step of 1/30
    // s.
    EXPECT_NEAR(stops[0], 12.0, 1.0 / 30 + 1e-6);
    EXPECT_EQ(started, (std::vector<std::string>{"running", "earlier track, same time"}));
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_FALSE(Player().Director()->isPlaying());
    // The graph is gone as well, so nothing is left that could start the later clips.
    EXPECT_FALSE(Player().Director()->IsGraphValid());
    EXPECT_TRUE(Player().IsFinished());
}

TEST_F(OneShotClipTest, DayNightStartAndEndRunTheTintAndItsEndOnceEach) {
    std::vector<storyworld::FullScreenRendererInfoPtr> shown, hidden;
    bus.RegisterObserver(GameEventDef::ShowFullScreen, [&](GameEvent& e) {
        // This observer takes the renderer's place: it keeps the info and gives it a material to
        // work on. The cast throws if the event carries anything else.
        auto info = std::any_cast<storyworld::FullScreenRendererInfoPtr>(e.Data().at(0));
        auto m = std::make_shared<engine::Material>("Tint");
        m->SetColor("_Color", engine::Color::clear());
        m->SetFloat("_AlphaValue", -1);
        info->Init(m);
        shown.push_back(info);
    });
    bus.RegisterObserver(GameEventDef::HideFullScreen, [&](GameEvent& e) {
        hidden.push_back(std::any_cast<storyworld::FullScreenRendererInfoPtr>(e.Data().at(0)));
    });
    auto tl = TimelineAssetReader::Read(R"({"name": "night", "duration": 8, "tracks": [
        {"type": "DayNightTrack", "name": "Night", "clips": [
         {"type": "DayNightStartClip", "start": 1, "end": 2, "template": {}},
         {"type": "DayNightEndClip", "start": 3, "end": 4}]}]})");
    Player().Play(tl, nullptr, nullptr);
    // At 2.5 the start clip at 1 has run and the end clip at 3 has not, so the tint is still up.
    Seconds(2.5);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->screenType, storyworld::FullScreenRendererInfo::FullScreenMultiply);
    EXPECT_NE(storyworld::HomeFullScreenDayNightAnimation::AnimationInstance(), nullptr);
    // Scrubbing back over both clips runs neither again.
    Player().Director()->time = 0.5;
    // Four seconds from 0.5 reach 4.5. The start clip is passed a second time and held back by its
    // flag; the end clip is reached for the first time.
    Seconds(4);
    EXPECT_EQ(shown.size(), 1u);
    // The lists hold shared pointers, so this proves that the very info that was shown is the one
    // hidden, and just once.
    EXPECT_EQ(hidden, shown);
    EXPECT_EQ(storyworld::HomeFullScreenDayNightAnimation::AnimationInstance(), nullptr);
}

TEST_F(OneShotClipTest, TheTaskNeedListIsTheFirstClipsThreeIds) {
    // The first id does not fit in 32 bits, which shows that it is read as 64. The second clip's
    // ids must not appear, and the second track has no clips at all.
    auto tl = TimelineAssetReader::Read(R"({"name": "needs", "tracks": [
        {"type": "TaskNeedTrack", "name": "Need", "clips": [
         {"type": "TaskNeedClip", "start": 0, "end": 1,
          "template": {"animationId1": 9000000001, "animationId2": 7, "animationId3": 8, "index": 2}},
         {"type": "TaskNeedClip", "start": 1, "end": 2, "template": {"animationId1": 1, "animationId2": 2}}]},
        {"type": "TaskNeedTrack", "name": "None"}]})");
    auto* need = dynamic_cast<TaskNeedTrack*>(tl->rootTracks.at(0).get());
    ASSERT_NE(need, nullptr);
    EXPECT_EQ(need->getTaskNeedList(), (std::vector<int64_t>{9000000001, 7, 8}));
    // The reference cast throws if the track is of another kind, so an empty list can only come
    // from a real task-need track.
    EXPECT_TRUE(dynamic_cast<TaskNeedTrack&>(*tl->rootTracks.at(1)).getTaskNeedList().empty());
}

// The first play finds no main camera and makes nothing. The second builds a new graph with an
// unspent flag, so the same clip can act then.
TEST_F(OneShotClipTest, TheMailAnimationStaysUnderTheMainCameraAfterItsClip) {
    auto* mail = engine::GameObject::Create("Mail");
    auto clip = std::make_shared<MailSpineClip>();
    // The template is set directly, so no pack is needed and Prepare is left out.
    clip->template_.mailSpinePrefab = mail;
    auto tl = TimelineOf({TrackOf(std::make_shared<MailSpineTrack>(), {{0.1, 0.5, "", clip}})}, 1);
    Player().Play(tl, nullptr, nullptr);
    Seconds(1.5);  // no main camera: nothing is made
    auto* camera = engine::GameObject::Create("Main");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    Player().Play(tl, nullptr, nullptr);
    Seconds(1.5);
    // The timeline of length 1 is over after 1.5 s, so the copy has outlived both its clip and the
    // graph.
    ASSERT_EQ(camera->transform()->childCount(), 1);
    // The name is searched rather than compared, so the test does not depend on what a copy's name
    // adds to the template's.
    EXPECT_NE(camera->transform()->GetChild(0)->gameObject()->name().find("Mail"), std::string::npos);
    EXPECT_FALSE(Player().Director()->IsGraphValid());
}

// The stored clip names its template in the cut-scene's pack; the copy under
// the camera keeps the template's skeletal animation.
class MailSpinePackTest : public OneShotClipTest {
protected:
    // Adds a bundle whose entry, Mail.prefab, is the key that the stored clip names.
    void AddPackageContent() override {
        TimelineAssetReader::Read(R"({"name": "kinds", "tracks": []})");  // registers the component kinds
        package.AddBundle("mail", std::vector<std::tuple<std::string, std::string, std::string>>{
                                      {"Mail.prefab", engine::AssetBundle::kTemplateKind,
                                       R"({"name": "Mail", "components": ["SkeletonAnimation"]})"}});
    }
};

TEST_F(MailSpinePackTest, TheStoredMailClipCopiesItsPackTemplateWithItsSkeletalAnimation) {
    auto* camera = engine::GameObject::Create("Main");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    // Both rounds use one camera. The first adds a child and the second must not, so the count of
    // 1 after the loop covers both.
    for (const char* key : {"Mail.prefab", "Missing.prefab"}) {
        SCOPED_TRACE(key);
        auto tl = TimelineAssetReader::Read(std::string(R"({"name": "mail", "duration": 1, "tracks": [
            {"type": "MailSpineTrack", "clips": [{"type": "MailSpineClip", "start": 0.1, "end": 0.5,
             "template": {"mailSpinePrefab": ")") + key + R"("}}]}]})");
        // Preparing collects the clip's key and loads the pack; without it even Mail.prefab would
        // not be found at play time.
        Prepare(tl);
        Player().Play(tl, nullptr, nullptr);
        Seconds(1.5);
    }
    ASSERT_EQ(camera->transform()->childCount(), 1) << "the missing template makes nothing";
    EXPECT_NE(camera->transform()->GetChild(0)->gameObject()->GetComponent<engine::SkeletonAnimation>(), nullptr);
    // The missing template does not stop the cut-scene; it only leaves this warning.
    EXPECT_TRUE(log_.Contains("no template \"Missing.prefab\""));
}

}  // namespace stop_clip_test
}  // namespace
}  // namespace story
