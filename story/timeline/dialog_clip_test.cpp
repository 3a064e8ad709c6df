/*
 * Plays dialog clips through the cut-scene player, with a table of two rows and a recording view
 * in place of the screen, and reads the outcome from the player's state, its director's time and
 * the module's handlers. The playing tests read a timeline from JSON, play it and tick past the
 * clip's start; where the end of the dialog matters, they finish it by hand through the module.
 * The tests of keys, stored fields and reference counts work on the clip directly, with nothing
 * played.
 */
#include "story/timeline/dialog_clip.h"

#include <gtest/gtest.h>

#include "data/tables/table_asset_loader.h"
#include "engine/log_console.h"
#include "runtime/core/event_manager.h"
#include "story/dialogs/dialog_module.h"
#include "story/timeline/testing/cutscene_fixture.h"
#include "story/timeline/testing/dialog_line_recorder.h"
#include "story/timeline/timeline_asset_reader.h"
#include "services/gm/gm_behaviour.h"
#include "storyworld/testing/config_tables.h"

namespace story {
namespace {
namespace dialog_clip_test {

using namespace story::testing;
using Ev = Core::Event::GameEventDef;

class DialogClipTest : public CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        Core::Event::EventManager::Instance(&bus);
        bus.RegisterObserver(Ev::ShowDialog, [this](Core::Event::GameEvent&) { ++shows; });
        // Two rows under one dialog id, apart by language and speaker; the key test expects a
        // portrait from each.
        storyworld::testing::PutTable(folder, "DialogDataTable", "DialogData/Dialog_W1A1.bin",
                                      R"({"DialogId": 1010100501, "Language": "a", "SpeakerName": ["A/x"]},
                                         {"DialogId": 1010100501, "Language": "b", "SpeakerName": ["B/x"]})");
        config::FlatbufferObjManager::Instance().SetAssetLoader(
            std::make_shared<config::FolderTableAssetLoader>(folder.root()));
    }
    void TearDown() override {
        // The base is torn down while the bus and the table loader are still installed. The bus is
        // a member of this fixture, so the global pointer to it is cleared before it goes.
        CutsceneTest::TearDown();
        config::FlatbufferObjManager::Instance().SetAssetLoader(nullptr);
        Core::Event::EventManager::Instance(nullptr);
    }
    void Seconds(double s) {
        // Rounds to whole frames of 1/30 s: 10.2 s makes 306. Frames go by while the director is
        // held too, so this counts played time and not the director's.
        for (int i = 0; i < static_cast<int>(s * 30 + 0.5); ++i) Tick(1.0f / 30);
    }
    Core::Event::EventManager bus;
    tables::testing::TableFolder folder;
    int shows = 0;
};

// A plain dialog clip of `length` seconds at `start`, on a cut-scene of `duration`.
std::string PlainDialog(double start, double length, double duration, int32_t dialogId = 1010100501,
                        bool endPause = false) {
    return R"({"name": "talk", "duration": )" + std::to_string(duration) +
           R"(, "tracks": [{"type": "DialogTrack", "name": "d", "clips": [{"type": "DialogClip", "start": )" +
           std::to_string(start) + ", \"end\": " + std::to_string(start + length) +
           R"(, "template": {"dialogId": )" + std::to_string(dialogId) + R"(, "isCloseBlackBorder": 1, "isEndPause": )" +
           (endPause ? "true" : "false") + "}}]}]}";
}

TEST_F(DialogClipTest, APlainClipHoldsAtItsStartAndGoesOnPastItsLength) {
    auto tl = TimelineAssetReader::Read(PlainDialog(10, 1, 13));
    Prepare(tl);
    DialogModule& module = Player().GetTrackModule<DialogModule>();
    DialogLineRecorder view;
    module.dialogController = &view;
    std::vector<int32_t> stops;
    Player().Play(tl, nullptr, [&](engine::PlayableDirector*, bool real, TimelineStopReason) { stops.push_back(real); });
    Seconds(10.2);
    EXPECT_EQ(shows, 1);
    // The recorded line id is the dialog id times ten, 10101005010, which is too large for 32
    // bits; hence the 64-bit product.
    EXPECT_EQ(view.lines, std::vector<int64_t>{int64_t{1010100501} * 10});
    EXPECT_EQ(module.blackBorder, BlackBorder::StartBlackBorder);
    EXPECT_FALSE(Player().IsPlaying());
    const double held = Player().Director()->time;
    EXPECT_NEAR(held, 10.0, 0.05);
    // Three more seconds of frames, three times the clip's length, must leave the held director
    // exactly where it stood.
    Seconds(3.0);
    EXPECT_EQ(Player().Director()->time, held);
    module.OnNextClick();
    module.OnFinish();
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_NEAR(Player().Director()->time, 11.0, 0.05);
    // From 11, 2.5 s run past the cut-scene's end at 13, so the stop callback comes once, with its
    // flag true.
    Seconds(2.5);
    EXPECT_EQ(stops, std::vector<int32_t>{1});
    EXPECT_EQ(shows, 1) << "the jump lands past the clip: it does not start again";
}

TEST_F(DialogClipTest, AnEndPauseClipHoldsAtItsEndOnlyWhileTheDialogIsOpen) {
    struct Case {
        const char* name;
        double finishAt;  // seconds after the start; <0: after the hold
    };
    for (const Case& c : {Case{"finished early", 1.0}, Case{"still open at the end", -1}}) {
        SCOPED_TRACE(c.name);
        auto tl = TimelineAssetReader::Read(PlainDialog(2, 2, 8, 1010100501, true));
        Prepare(tl);
        DialogModule& module = Player().GetTrackModule<DialogModule>();
        DialogLineRecorder view;
        module.dialogController = &view;
        Player().Play(tl, nullptr, nullptr);
        Seconds(2.1);
        EXPECT_TRUE(Player().IsPlaying()) << "an end-pause dialog lets the cut-scene run";
        if (c.finishAt >= 0) {
            // The finish comes near 3.1, before the clip's end at 4; two seconds later the
            // director is near 5.1 and has passed that end without a hold.
            Seconds(c.finishAt);
            module.OnFinish();
            Seconds(2.0);
            EXPECT_TRUE(Player().IsPlaying());
            EXPECT_GT(Player().Director()->time, 4.5);
        } else {
            Seconds(2.0);
            EXPECT_FALSE(Player().IsPlaying());
            const double held = Player().Director()->time;
            EXPECT_NEAR(held, 4.0, 0.1);
            Seconds(1.0);
            EXPECT_EQ(Player().Director()->time, held);
            module.OnFinish();
            EXPECT_TRUE(Player().IsPlaying());
            // A plain clip would be moved on by its length of 2 here, to about 6.
            EXPECT_EQ(Player().Director()->time, held) << "no jump after a pause point";
            Seconds(0.5);
            EXPECT_GT(Player().Director()->time, held);
        }
        Player().Stop();
        // The view lives for one turn of the loop, so the module must not keep its address.
        module.dialogController = nullptr;
    }
}

TEST_F(DialogClipTest, LineActionsStartByTheLinesPosition) {
    const char* wave = R"({"name": "wave", "duration": 5, "tracks": [{"type": "TrackAsset", "name": "w"}]})";
    auto tl = TimelineAssetReader::Read(std::string(R"({"name": "talk", "duration": 9, "tracks": [
        {"type": "DialogTrack", "name": "d", "clips": [{"type": "DialogClip", "start": 1, "end": 2,
         "template": {"dialogId": 1010100501, "actions": [
            {"actions": [{"timelineAsset": )") + wave + R"(}, {"timelineAsset": )" + wave + R"(, "loop": 2}]},
            {"actions": []}]}}]}]})");
    Prepare(tl);
    DialogModule& module = Player().GetTrackModule<DialogModule>();
    DialogLineRecorder view;
    module.dialogController = &view;
    Player().Play(tl, nullptr, nullptr);
    Seconds(1.2);
    auto& freedom = FreedomTimelinePlayable::Instance();
    EXPECT_EQ(freedom.RunningCount(), 2u) << "both actions of the first line start together";
    struct Case {
        int32_t line;
        size_t running;
    };
    // Line 1 has an empty list, line 5 lies beyond the entries, -1 is no line.
    for (const Case& c : {Case{1, 2}, Case{5, 2}, Case{-1, 2}}) {
        SCOPED_TRACE(c.line);
        freedom.setStopLoop(c.line, true);
        module.onSay(c.line);
        EXPECT_EQ(freedom.RunningCount(), c.running);
        EXPECT_FALSE(freedom.playableStateDic.at(c.line)) << "the line's stop flag is cleared";
    }
}

TEST_F(DialogClipTest, ALateFinishLeavesANewerCutsceneAlone) {
    DialogModule& module = Player().GetTrackModule<DialogModule>();
    DialogLineRecorder view;
    module.dialogController = &view;
    Player().Play(TimelineAssetReader::Read(PlainDialog(1, 1, 5)), nullptr, nullptr);
    Seconds(1.2);
    ASSERT_FALSE(Player().IsPlaying());
    // A copy of the handler, taken before the stop, plays the part of a dialog that closes too
    // late.
    auto lateFinish = module.onDialogFinish;
    ASSERT_TRUE(lateFinish);
    Player().Stop();
    auto other = TimelineAssetReader::Read(R"({"name": "other", "duration": 10, "tracks": [{"type": "TrackAsset"}]})");
    Player().Play(other, nullptr, nullptr);
    Seconds(0.5);
    // Held on purpose: a late finish that got past the generation check would set this cut-scene
    // playing again, which a running one could not show.
    Player().IsPlaying(false);  // the newer cut-scene holds for its own reason
    const double at = Player().Director()->time;
    lateFinish();
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_EQ(Player().Director()->time, at);
}

TEST_F(DialogClipTest, NeitherAnEmptyDialogNorTheDeveloperSwitchSkipTheirRules) {
    DialogModule& module = Player().GetTrackModule<DialogModule>();
    // dialogId 0: an empty clip that still holds and waits for the finish.
    auto empty = TimelineAssetReader::Read(PlainDialog(1, 1, 5, 0));
    auto* clip = dynamic_cast<DialogClip*>(empty->outputs().at(0)->clips.at(0).asset.get());
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->CheckIsEmptyClip());
    Player().Play(empty, nullptr, nullptr);
    Seconds(1.2);
    EXPECT_FALSE(Player().IsPlaying());
    // The table has no row for id 0, yet the block is made and the hold applies as for any other
    // plain clip.
    ASSERT_NE(module.DialogBlockEntry(), nullptr);
    Player().Stop();
    // The developer switch: no screen, no hold.
    GmBehaviour::Instance().isDialog(true);
    // The empty dialog before may have raised the event, so the count is compared with its value
    // here and not with 0.
    const int before = shows;
    Player().Play(TimelineAssetReader::Read(PlainDialog(1, 1, 5)), nullptr, nullptr);
    // An earlier line's handlers, as a dialog before this one left them.
    bool stale = false;
    // Set after Play but before the clip starts at 1 s, so it is the clip's own start that has to
    // drop both handlers.
    module.onDialogFinish = [&stale] { stale = true; };
    module.onSay = [&stale](int32_t) { stale = true; };
    Seconds(1.2);
    // Turned off before the checks, as the shared instance would carry the switch into later
    // tests.
    GmBehaviour::Instance().isDialog(false);
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_EQ(shows, before);
    EXPECT_FALSE(module.onDialogFinish) << "the switch's dialog keeps no earlier handler";
    EXPECT_FALSE(module.onSay);
    EXPECT_FALSE(stale);
}

TEST_F(DialogClipTest, TheKeysComeFromTheRowsThenFromTheActionClips) {
    auto tl = TimelineAssetReader::Read(R"({"name": "talk", "tracks": [{"type": "DialogTrack", "clips": [
        {"type": "DialogClip", "start": 0, "end": 1, "template": {"dialogId": 1010100501, "actions": [
            {"actions": [{"timelineAsset": {"name": "a", "tracks": [{"type": "AudioTrack", "clips": [
                {"type": "AudioControllerClip", "start": 0, "end": 1, "template": {"audioName": "bell"}}]}]}}]}]}}]}]})");
    // Nothing is played here, but collecting the row keys asks the manager for its dialog module,
    // so the player is set up first.
    Player().Init();
    std::vector<std::string> keys;
    auto* clip = dynamic_cast<DialogClip*>(tl->outputs().at(0)->clips.at(0).asset.get());
    clip->SetTimelineInstanceId(tl.get(), 41);
    auto t = clip->CollectAssetsAsync(keys);
    EXPECT_TRUE(!t.IsValid() || t.IsCompleted());
    EXPECT_EQ(keys, (std::vector<std::string>{"A_x", "B_x", "bell.ogg"}));
    // The clip data is left empty: the dialog clip does not read it and builds its own for each
    // nested clip.
    ASSERT_EQ(clip->GetTimelineAssets({}).size(), 1u);
    ASSERT_EQ(clip->GetClipAssets({}).size(), 1u);
    EXPECT_EQ(clip->GetClipAssets({})[0].Group, "TaskTimelineSFX");
}

TEST_F(DialogClipTest, TheReaderTakesTheStoredFieldsAndRefusesAnUnknownBorder) {
    auto tl = TimelineAssetReader::Read(R"({"name": "talk", "tracks": [{"type": "DialogTrack", "clips": [
        {"type": "DialogClip", "start": 0, "end": 1, "template": {"dialogId": 7, "isEndPause": true,
         "isCloseBlackBorder": 2, "actions": [{}, {"actions": [{"loop": 2, "timelineAssetName": "wave",
         "timelineAsset": {"name": "wave", "tracks": []}}]}]}}]}]})");
    auto* clip = dynamic_cast<DialogClip*>(tl->outputs().at(0)->clips.at(0).asset.get());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->template_.dialogId, 7);
    EXPECT_TRUE(clip->isEndPause());
    EXPECT_EQ(clip->template_.isCloseBlackBorder, BlackBorder::EndBlackBorder);
    ASSERT_EQ(clip->template_.actions.size(), 2u);
    EXPECT_TRUE(clip->template_.actions[0].actions.empty());
    ASSERT_EQ(clip->template_.actions[1].actions.size(), 1u);
    EXPECT_EQ(clip->template_.actions[1].actions[0].loop, 2.0f);
    EXPECT_EQ(clip->template_.actions[1].actions[0].timelineAssetName, "wave");
    ASSERT_NE(clip->template_.actions[1].actions[0].timelineAsset, nullptr);
    std::string error;
    EXPECT_EQ(TimelineAssetReader::TryRead(R"({"name": "x", "tracks": [{"type": "DialogTrack", "name": "d", "clips": [
        {"type": "DialogClip", "start": 0, "end": 1, "template": {"isCloseBlackBorder": 9}}]}]})", error), nullptr);
    EXPECT_NE(error.find("isCloseBlackBorder 9"), std::string::npos) << error;
}

// An action's count on its loaded timeline: each holder owns one (the clip's
// template, the behaviour made from it), the playable's end lets go of the
// behaviour's, and a release without one changes nothing and logs nothing.
TEST(DialogActionReference, EachHolderOwnsACountAndThePlayableLetsGoOfItsOwn) {
    auto ref = AssetBundleMgr::AssetOperatorReference::CreateOperatorReference(7, nullptr);
    DialogClip clip;
    clip.template_.dialogId = 1;
    clip.template_.actions.resize(2);
    clip.template_.actions[1].actions.resize(1);
    DialogAction& action = clip.template_.actions[1].actions[0];
    action.timelineAsset = std::make_shared<engine::TimelineAsset>();
    // The handle kept from the creation is not counted, so this one Acquire makes 1.
    action.SetOperatorReference(ref->Acquire());
    EXPECT_EQ(ref->RefCount(), 1);
    // Acquire runs first and makes 2, then the action lets go of its old count and keeps the new
    // one: back to 1.
    action.SetOperatorReference(ref->Acquire());
    EXPECT_EQ(ref->RefCount(), 1) << "a new reference replaces the held one";
    engine::PlayableGraph graph;
    auto playable = clip.CreatePlayable(graph, nullptr);
    ASSERT_NE(playable, nullptr);
    // One count for the template and one for the behaviour's copy.
    EXPECT_EQ(ref->RefCount(), 2);
    auto* behaviour = static_cast<DialogBehaviour*>(playable->behaviour.get());
    EXPECT_EQ(behaviour->actions[1].actions[0].OperatorReference().get(), ref.get());
    behaviour->OnPlayableDestroy(*playable);
    EXPECT_EQ(ref->RefCount(), 1);
    EXPECT_FALSE(behaviour->actions[1].actions[0].OperatorReference());
    engine::ScopedLogCapture log;
    // The behaviour's handle is empty by now, so this call must not take the template's count. The
    // release after it lowers that from 1 to 0, and the last one finds nothing to lower.
    behaviour->OnPlayableDestroy(*playable);
    action.ReleaseOperatorReference();
    action.ReleaseOperatorReference();
    EXPECT_EQ(ref->RefCount(), 0);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace dialog_clip_test

}  // namespace
}  // namespace story
