// Scripts drive the cut-scene player: hold and resume, the stop reason, the
// skip button's callbacks and the enumerations; they reach its track modules,
// prepare and play a cut-scene and replace its stop handlers.

#include "story/timeline/timeline_manager_lua.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "services/lua/binding/lua_binding.h"
#include "story/dialogs/dialog_module.h"
#include "story/dialogs/dialog_module_lua.h"
#include "story/timeline/animation_module.h"
#include "story/timeline/dialog_select_module.h"
#include "story/timeline/illustration_module.h"
#include "story/timeline/open_ui_module.h"
#include "story/timeline/testing/cutscene_fixture.h"

namespace story {
namespace {
namespace timeline_manager_lua_test {

using namespace story::testing;

// Each test gets an environment of its own with the bindings installed. As a member it is still
// alive while the fixture's TearDown runs, when the player may still hold functions that belong to
// it.
class TimelineLuaTest : public CutsceneTest {
protected:
    // The base goes first so that the cut-scene world and the player's surroundings stand before
    // the bindings are installed.
    void SetUp() override {
        CutsceneTest::SetUp();
        InstallTimelineBindings(lua);
    }
    Lua::Env lua;
};

// A reason set before the stop wins: the script stores Cancel and then calls Skip, and both the
// property and the stop handler report Cancel, not Skip.
TEST_F(TimelineLuaTest, ScriptsHoldSkipAndReadTheReason) {
    // Gathers one entry per call of the stop handler, so the last check shows the number of stops
    // as well as their reason.
    std::vector<TimelineStopReason> reasons;
    Player().Play(TimelineOf({TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 3, "c", std::make_shared<KeyClip>()}})}),
                  nullptr, [&](engine::PlayableDirector*, bool, TimelineStopReason r) { reasons.push_back(r); });
    // No frame runs between these statements, so whatever they return has taken effect at once.
    // The old IsPlaying is read before it is overwritten, and hidden is read after Skip.
    auto r = lua.DoString(R"(
        local TM = CS.TimelineManager
        local was = TM.IsPlaying
        TM.IsPlaying = false
        local held = TM.IsPlaying
        local hidden = 0
        TM.timelineSkip.hideTimelineSkipUiAction = function() hidden = hidden + 1 end
        TM.timelineSkip:HideTimelineSkipUi()
        TM.stopReason = CS.TimelineStopReason.Cancel
        TM.Skip()
        return was, held, hidden, TM.stopReason, TM.IsFinished, CS.TimelineStopMode.Manual
    )");
    // The results are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(r.size(), 6u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_FALSE(r[1].AsBool());
    // Counted up to the end of the script, so the single call covers the explicit hide and the
    // stop that followed it.
    EXPECT_EQ(r[2].AsInteger(), 1);
    EXPECT_EQ(r[3].AsInteger(), 2);
    // The stop is complete when Skip returns, without waiting for another frame.
    EXPECT_TRUE(r[4].AsBool());
    EXPECT_EQ(r[5].AsInteger(), 1);
    EXPECT_EQ(reasons, std::vector<TimelineStopReason>{TimelineStopReason::Cancel});
}

// Reading a module property has two effects, creating the module in the player and returning the
// table, and both are checked here from the Lua and the C++ side.
TEST_F(TimelineLuaTest, TheModulePropertiesMakeEachModuleOnceAndHandOutItsFace) {
    // Neither the fixture nor the installation creates a module, so the four counted later come
    // from the four property reads.
    EXPECT_EQ(Player().ModuleCount(), 0u);
    auto r = lua.DoString(R"(
        local TM = CS.TimelineManager
        return TM.DialogModule == CS.DialogModule, TM.DialogSelectModule == CS.DialogSelectModule,
               TM.IllustrationModule == CS.IllustrationModule, TM.OpenUIModule == CS.OpenUIModule
    )");
    ASSERT_EQ(r.size(), 4u);
    // Equality of two tables in Lua means the same table, so each property hands out the installed
    // face and not a copy.
    for (const auto& v : r) EXPECT_TRUE(v.AsBool());
    EXPECT_EQ(Player().ModuleCount(), 4u);
    // The named accessor and the lookup by type must lead to the same object; a second instance
    // would split the module's state between scripts and clips.
    EXPECT_EQ(&Player().DialogModule(), &Player().GetTrackModule<DialogModule>());
    EXPECT_EQ(&Player().OpenUIModule(), &Player().GetTrackModule<OpenUIModule>());
    EXPECT_EQ(&Player().DialogSelectModule(), &Player().GetTrackModule<DialogSelectModule>());
    // The two flags cross in opposite directions: isPhone is set in C++ and read in Lua, isLetter
    // is set in Lua and read in C++. Both arriving shows that the face works on the player's own
    // module.
    Player().IllustrationModule().isPhone = true;
    lua.DoString("CS.TimelineManager.IllustrationModule.isLetter = true");
    // Still four: the repeated reads found the existing modules instead of making new ones.
    EXPECT_EQ(Player().ModuleCount(), 4u);
    EXPECT_TRUE(lua.DoString("return CS.TimelineManager.IllustrationModule.isPhone")[0].AsBool());
    EXPECT_TRUE(Player().GetTrackModule<IllustrationModule>().isLetter);

    // A host's own dialog face, installed first, stays.
    DialogModule other;
    // Marks this module so that the script's answer shows which of the two it came from. It is
    // declared before the environment that refers to it, and so destroyed after it.
    other.blackBorder = BlackBorder::EndBlackBorder;
    Lua::Env host;
    // The order matters: InstallTimelineBindings leaves the dialog face alone just when one is
    // already there.
    InstallDialogBindings(host, [&other]() -> DialogModule& { return other; });
    InstallTimelineBindings(host);
    // The value 2 is the mark set on the other module, so the property returned the host's face
    // even though reading it also readies the player's own module.
    EXPECT_EQ(host.DoString("return CS.TimelineManager.DialogModule.blackBorder")[0].AsInteger(), 2);
}

// Follows one script through a refused text, a successful preparation, a play whose handler is
// replaced midway, and a preparation that fails.
TEST_F(TimelineLuaTest, ScriptsPrepareAndPlayACutsceneAndReplaceItsStopHandlers) {
    // R is a global on purpose: the callbacks fill it after this chunk has ended, and the later
    // chunks read it.
    lua.DoString(R"(
        local TM = CS.TimelineManager
        R = {}
        R.refused = CS.TimelineAsset.Read('{"name": "x", "tracks": [{"type": "NoSuchTrack"}]}') == nil
        R.asset = CS.TimelineAsset.Read('{"name": "walk", "duration": 2, "tracks": [{"type": "TrackAsset", "name": "t"}]}')
        TM.InitInEditor()
        TM.PrepareAssetsAsync(R.asset, function(ok, message) R.prepared = ok; R.message = message end)
    )");
    // The script got just nil; the log names the track type that was refused.
    EXPECT_TRUE(log_.Contains("NoSuchTrack"));
    // The answer may come some frames later. R.prepared stays nil until the callback runs, so
    // waiting for a value that is not nil ends on failure as well as on success.
    ASSERT_TRUE(FramesUntil([&] { return !lua.DoString("return R.prepared")[0].IsNil(); }, 50));
    // R.played is read in the chunk that calls Play, so the play callback must have run before
    // Play returned. The stop callback shows up as the one entry of OnStopEvent.
    auto r = lua.DoString(R"(
        local TM = CS.TimelineManager
        TM.Play(R.asset, function(d) R.played = d.duration end, function(d, real, reason) R.first = reason end)
        return R.refused, R.prepared, R.asset.name, R.played, #TM.OnStopEvent, TM.TryGetTimelineNpc() == nil, #TM.GetTimelineNpc()
    )");
    ASSERT_EQ(r.size(), 7u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(r[2].AsString(), "walk");
    EXPECT_DOUBLE_EQ(r[3].AsNumber(), 2.0);
    EXPECT_EQ(r[4].AsInteger(), 1);
    // The cut-scene has no character track, and the two calls say so differently: nil here, an
    // empty list in the next check.
    EXPECT_TRUE(r[5].AsBool());
    EXPECT_EQ(r[6].AsInteger(), 0);
    // Fifteen frames of 1/30 s make 0.5 s, well inside the 2 s cut-scene, so the Cancel below
    // meets one that is still running.
    for (int i = 0; i < 15; ++i) Tick(1.0f / 30);
    r = lua.DoString(R"(
        local TM = CS.TimelineManager
        local at = TM.Director.time
        TM.OnStopEvent = {function(d, real, reason) R.second = reason end}
        TM.Cancel()
        return at, R.first == nil, R.second, TM.IsFinished
    )");
    // The tolerance of 0.05 s leaves room for one frame of about 0.033 s more or less.
    EXPECT_NEAR(r[0].AsNumber(), 0.5, 0.05);
    EXPECT_TRUE(r[1].AsBool()) << "the replaced handler does not run";
    EXPECT_EQ(r[2].AsInteger(), static_cast<int64_t>(TimelineStopReason::Cancel));
    EXPECT_TRUE(r[3].AsBool());

    // A pack that cannot load: the script hears the failure and the player is not ready.
    TimelineManager::LoadPack = [](const std::vector<std::string>&) -> AssetBundleMgr::AssetRequestPack* {
        // Stands for a load that fails at once. The hook is static and shared by the whole
        // process, so it has to be taken out again below.
        throw std::runtime_error("the pack is refused");
    };
    // R.prepared is cleared first, or the true left from the earlier preparation would end the
    // wait immediately. This cut-scene has an audio clip, so that there is something to load and
    // the throwing loader is reached.
    lua.DoString(R"(
        R.prepared = nil
        local bell = CS.TimelineAsset.Read('{"name": "bell", "duration": 1, "tracks": [{"type": "AudioTrack", "clips": [' ..
            '{"type": "AudioControllerClip", "start": 0, "end": 1, "template": {"audioName": "bell"}}]}]}')
        CS.TimelineManager.PrepareAssetsAsync(bell, function(ok, message) R.prepared = ok; R.message = message end)
    )");
    // The result is kept and asserted after the hook is reset: a failing ASSERT_TRUE returns from
    // the test at once and would leave the throwing loader to the tests that follow.
    const bool heard = FramesUntil([&] { return !lua.DoString("return R.prepared")[0].IsNil(); }, 50);
    TimelineManager::LoadPack = nullptr;
    ASSERT_TRUE(heard);
    r = lua.DoString("return R.prepared, R.message, CS.TimelineManager.IsReady");
    EXPECT_FALSE(r[0].AsBool());
    // Searched for as a part, so the message may carry other text around the loader's own words.
    EXPECT_NE(r[1].AsString().find("the pack is refused"), std::string::npos) << r[1].AsString();
    EXPECT_FALSE(r[2].AsBool());
}

// A script makes a pause controller of its own, readies it over the player's
// director, arms a cut-scene's end-pause dialog and steps it to that clip's
// end, where the hold comes; then it hands the player new controllers.
TEST_F(TimelineLuaTest, ScriptsDriveAPauseControllerAndReplaceThePlayersCompanions) {
    // The dialog clip ends at 1.5 s in a 3 s cut-scene, so a hold at the clip's end cannot be
    // mistaken for the end of the whole cut-scene.
    auto dialog = std::make_shared<EndPauseDialogClip>(true);
    auto tl = TimelineOf({TrackOf(std::make_shared<KindTrack>(CutsceneKind::DialogTrack), {{0, 1.5, "d", dialog}})}, 3);
    Player().Play(tl, nullptr, nullptr);
    lua.Global().Set("asset", tl);
    // P is a global because the later chunks go on stepping the same controller. Dialog 0 is the
    // first and only clip of the track.
    auto r = lua.DoString(R"(
        local TM = CS.TimelineManager
        P = CS.TimelinePause.New()
        P:Initialize(TM.Director, TM)
        P:PlayTimeLine(asset)
        P:SetCurDialog(0)
        return P.IsPlayTime, TM.AnimationModule ~= nil
    )");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool()) << "the animation module is handed out";
    EXPECT_EQ(dialog->pausedId, 0);
    // The one module is the animation module the script asked for; fetching it by type below finds
    // it and leaves the count at one.
    EXPECT_EQ(Player().ModuleCount(), 1u);
    EXPECT_NO_THROW(Player().GetTrackModule<AnimationModule>());
    EXPECT_EQ(Player().ModuleCount(), 1u);
    // Only the script's controller steps the director here.
    bool held = false;
    // Sixty steps of 0.05 s cover the full 3 s, so the loop ends even if the hold never comes; it
    // is expected after about thirty.
    for (int i = 0; i < 60 && !held; ++i) {
        // Advances just the clock, since UpdateScene reads its delta time from there. A Tick would
        // let the player step the same director too.
        clock.Advance(0.05f);
        held = !lua.DoString("P:UpdateScene(); return P.IsPlayTime")[0].AsBool();
    }
    ASSERT_TRUE(held);
    // The tolerance is two steps of 0.05 s, because the hold can only be noticed at a step and not
    // exactly at 1.5 s.
    EXPECT_NEAR(Player().Director()->time, 1.5, 0.1);
    clock.Advance(0.05f);
    lua.DoString("P:UpdateScene()");
    EXPECT_NEAR(Player().Director()->time, 1.5, 0.1) << "a held cut-scene keeps its time";
    // A difference of 0.05 s counts as equal and one of 0.1 s does not, so the tolerance lies
    // between the two.
    r = lua.DoString(R"(
        P:SetCurDialogEnd(0)
        return CS.TimelinePause.TimeEqual(1.05, 1.0), CS.TimelinePause.TimeEqual(1.1, 1.0)
    )");
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_FALSE(r[1].AsBool());

    // Kept for comparing addresses, not for use: the objects may be gone after the assignment.
    // Each new one is made while the player still holds the old one, so the addresses cannot
    // coincide.
    auto* oldSkip = Player().timelineSkip.get();
    auto* oldData = Player().timelineData.get();
    r = lua.DoString(R"(
        local TM = CS.TimelineManager
        TM.timelinePause = P
        TM.timelineSkip = CS.TimelineSkip.New()
        TM.timelineData = CS.TimelineData.New()
        TM.timelineData.currentThreeInOneIndex = 4
        local playing = TM.IsPlaying
        P.IsPlayTime = true
        return playing, TM.IsPlaying, TM.timelineData.currentThreeInOneIndex
    )");
    // P was still held when it was handed over, and SetCurDialogEnd alone did not set it playing.
    // The next check follows after the script sets P.IsPlayTime, which the player sees at once.
    EXPECT_FALSE(r[0].AsBool()) << "the player reads the script's controller";
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(r[2].AsInteger(), 4);
    EXPECT_NE(Player().timelineSkip.get(), oldSkip);
    EXPECT_NE(Player().timelineData.get(), oldData);
    EXPECT_EQ(Player().timelineData->currentThreeInOneIndex, 4);
    EXPECT_EQ(Player().timelinePause->pauseState(), TimelinePause::PauseState::Play) << "released for the next pause point";
    // No dialog is current any more after SetCurDialogEnd(0), which -1 stands for.
    EXPECT_EQ(Player().timelinePause->index(), -1);

    // Without controllers the player holds nothing and steps safely.
    lua.DoString("CS.TimelineManager.timelinePause = nil; CS.TimelineManager.timelineSkip = nil");
    // With no pause controller IsPlaying answers false. A frame and a new Play must then also get
    // by without either controller.
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_NO_THROW(Tick(0.05f));
    EXPECT_NO_THROW(Player().Play(tl, nullptr, nullptr));
}

// Each member of the player's face called once from a script, in one run:
// after each step (and the frames it asks for) a script expression must give
// the value shown.
TEST_F(TimelineLuaTest, EveryMemberOfThePlayerAnswersAScript) {
    // One clip for character 7, so the character calls below have exactly one id to report.
    auto npcTrack = std::make_shared<KindTrack>(CutsceneKind::NpcTrack);
    npcTrack->clips.push_back({0, 1, "npc", std::make_shared<KindClip>(CutsceneKind::NpcClip, 7)});
    lua.Global().Set("asset", TimelineOf({npcTrack}, 4, "walk"));
    // The two functions let a script clear and read the calls recorded by the test's world.
    // LastWorldCall gives an empty text when there are none, so a missing call shows up as a plain
    // mismatch.
    lua.Global().Set("ClearWorld", std::function<void()>([this] { world.calls.clear(); }));
    lua.Global().Set("LastWorldCall",
                     std::function<std::string()>([this] { return world.calls.empty() ? "" : world.calls.back(); }));
    lua.DoString("TM = CS.TimelineManager; R = {stops = {}}");
    struct Case {
        const char* step;
        int frames;
        const char* check;
        const char* value;
    };
    // The rows share one player and must keep their order. Setting the reason to Error makes
    // Finish report "false -1", and the Skip after it "true -1"; a later Play followed by Stop
    // reports 0, so the old reason does not carry over. The six frames after PauseTimeline must
    // leave the time unchanged, and the six after ResumeTimeline must move it. OnDestroy comes
    // last because it ends the player's initialized state.
    const std::vector<Case> cases = {
        {"TM.Init()", 0, "TM.IsInitialized", "true"},
        {"TM.InitInEditor()", 0, "TM.IsInitialized", "true"},
        {"TM.IsEmptyAssetName = false", 0, "TM.IsEmptyAssetName", "false"},
        {"TM.PreviewTimelineType = 1", 0, "TM.PreviewTimelineType", "1"},
        {"TM.IsReady = false", 0, "TM.IsReady", "false"},
        {"TM.PrepareAssetsAsync(asset, function(ok) R.ok = ok end)", 5, "tostring(R.ok) .. ' ' .. tostring(TM.IsReady)",
         "true true"},
        {"TM.Play(asset, function(d) R.played = d.duration end, "
         "function(d, real, reason) R.stops[#R.stops + 1] = tostring(real) .. ' ' .. reason end)",
         0, "R.played", "4.0"},
        {"", 0, "tostring(TM.IsPlaying) .. ' ' .. tostring(TM.IsFinished)", "true false"},
        {"", 0, "TM.Director.duration", "4.0"},
        {"", 0, "#TM.GetTimelineNpc() .. ' ' .. TM.GetTimelineNpcs()[1] .. ' ' .. TM.TryGetTimelineNpc()[1]", "1 7 7"},
        {"", 0, "#TM.OnPlayEvent .. ' ' .. #TM.OnStopEvent", "1 1"},
        {"ClearWorld(); TM.HideTimelineNpc()", 0, "LastWorldCall()", "only 7"},
        {"ClearWorld(); TM.ShowTimelineNpc(true)", 0, "LastWorldCall()", "only 7"},
        {"TM.PauseTimeline(); R.at = TM.Director.time", 6, "TM.Director.time == R.at", "true"},
        {"TM.ResumeTimeline(); R.at = TM.Director.time", 6, "TM.Director.time > R.at", "true"},
        {"R.at = TM.Director.time; TM.Update()", 0, "TM.Director.time > R.at", "true"},
        {"TM.timelineFrame:StartRecord()", 0, "TM.timelineFrame.maxFrameRate", "-1.0"},
        {"", 0, "TM.timelineData.ThreeInOneCount", "0"},
        {"", 0, "TM.timelinePause.IsPlayTime", "true"},
        {"", 0, "#TM.timelineSkip.NpcList", "1"},
        {"TM.stopReason = CS.TimelineStopReason.Error", 0, "TM.stopReason", "-1"},
        {"TM.Finish(CS.TimelineStopMode.Manual)", 0, "R.stops[1] .. ' ' .. tostring(TM.IsFinished)", "false -1 true"},
        {"TM.Skip()", 0, "R.stops[2]", "true -1"},
        {"TM.Play(asset, nil, function(d, real, reason) R.last = reason end); TM.Stop()", 0, "R.last", "0"},
        {"TM.Play(asset, nil, function(d, real, reason) R.last = reason end); TM.Cancel()", 0, "R.last", "2"},
        {"", 0, "TM.DialogModule == CS.DialogModule and TM.DialogSelectModule == CS.DialogSelectModule", "true"},
        {"", 0, "TM.IllustrationModule == CS.IllustrationModule and TM.OpenUIModule == CS.OpenUIModule", "true"},
        {"", 0, "TM.AnimationModule ~= nil", "true"},
        {"TM.OnPlayEvent = {}; TM.OnStopEvent = {}", 0, "#TM.OnPlayEvent + #TM.OnStopEvent", "0"},
        {"TM.OnDestroy()", 0, "TM.IsInitialized", "false"},
    };
    for (const auto& c : cases) {
        lua.DoString(c.step);
        // Zero frames means the step must have taken effect before it returned; the preparation
        // gets five because its answer may come later.
        for (int i = 0; i < c.frames; ++i) Tick(1.0f / 30);
        // Wrapping the expression in tostring lets one text comparison serve booleans, numbers and
        // nil. Floating values keep their fraction, which is why a duration reads 4.0 and an id 7.
        // EXPECT lets the remaining rows run after a mismatch.
        EXPECT_EQ(lua.DoString(std::string("return tostring(") + c.check + ")")[0].AsString(), c.value)
            << c.step << " / " << c.check;
    }
}

// Each member of the skip controller's and the data companion's faces called
// once from a script, over a prepared cut-scene with a character and a
// three-in-one clip.
TEST_F(TimelineLuaTest, EveryMemberOfTheSkipControllerAndTheDataAnswersAScript) {
    // The character clip runs to 5 s and the three-in-one clip from 1 to 2 s, in a cut-scene of 6
    // s. NpcList and the three-in-one count each get one entry from them.
    auto npcTrack = std::make_shared<KindTrack>(CutsceneKind::NpcTrack);
    npcTrack->clips.push_back({0, 5, "npc", std::make_shared<KindClip>(CutsceneKind::NpcClip, 7)});
    auto three = std::make_shared<KindTrack>(CutsceneKind::ThreeInOneTrack);
    three->clips.push_back({1, 2, "three", std::make_shared<KindClip>(CutsceneKind::ThreeInOneClip)});
    // Prepared but not played: that is enough to fill the skip controller and the data, and no
    // frame changes them while the script runs.
    Prepare(TimelineOf({npcTrack, three}, 6));
    // Each callback appends its name to R.log, so a row can check which ones ran and in what
    // order. The create callback also keeps the function it is given, which a later row calls as
    // the button would.
    lua.DoString(R"(
        S = CS.TimelineManager.timelineSkip
        D = CS.TimelineManager.timelineData
        R = {log = ''}
        local function say(what) R.log = R.log .. what .. ';' end
        S.createTimelineSkipUiAct = function(id, skip) say('create ' .. id); R.skip = skip end
        S.destroyTimelineSkipUiAction = function() say('destroy') end
        S.hideTimelineSkipUiAction = function() say('hide') end
        S.showTimelineSkipUiAction = function() say('show') end
        S.enableSkipButtonAction = function(enable) say('enable ' .. tostring(enable)) end
    )");
    struct Case {
        const char* step;
        const char* check;
        const char* value;
    };
    // The rows build on each other. Creating the button logs "create 5;hide;", so it starts
    // hidden. With an end at 5 s and a show time of 2 s the limit is 3 s: asked at 0.5 s the
    // button appears, at 3.5 s it does not. R.skip() then passes the id 5 back to the script's
    // function. After Dispose a show request no longer reaches the script's callback, which the
    // empty log proves.
    const std::vector<Case> cases = {
        {"", "type(S.createTimelineSkipUiAct) .. type(S.destroyTimelineSkipUiAction) .. type(S.hideTimelineSkipUiAction) .. "
             "type(S.showTimelineSkipUiAction) .. type(S.enableSkipButtonAction)",
         "functionfunctionfunctionfunctionfunction"},
        {"S:CreateTimelineSkipUi(5, function(id) R.skipped = id end, true)", "R.log", "create 5;hide;"},
        {"", "S.showTimelineSkipBtnTime .. ' ' .. tostring(S.IsSowing)", "2.0 false"},
        {"", "S:GetThreeInOneEventCount() .. ' ' .. #S.NpcList .. ' ' .. S.NpcList[1]", "1 1 7"},
        {"R.log = ''; S:ShowTimelineSkipUi(0.5)", "R.log .. tostring(S.IsSowing)", "show;true"},
        // Within the last 2 s before the end (5 s) nothing waits for the player: not offered.
        {"R.log = ''; S.IsSowing = false; S:ShowTimelineSkipUi(3.5)", "R.log .. tostring(S.IsSowing)", "false"},
        {"R.log = ''; S:HideTimelineSkipUi()", "R.log .. tostring(S.IsSowing)", "hide;false"},
        {"R.log = ''; S:EnableSkipButton(false)", "R.log", "enable false;"},
        {"R.skip()", "R.skipped", "5"},
        {"S.IsSowing = true; S.showTimelineSkipBtnTime = 3", "tostring(S.IsSowing) .. ' ' .. S.showTimelineSkipBtnTime", "true 3.0"},
        {"R.log = ''; S:DestroyTimelineSkipUi()", "R.log .. tostring(S.IsSowing)", "destroy;false"},
        {"S:Dispose(); R.log = ''; S:ShowTimelineSkipUi(0)", "R.log", ""},
        {"D.currentThreeInOneIndex = 1", "D.currentThreeInOneIndex .. ' ' .. D.ThreeInOneCount", "1 1"},
        {"D:Dispose()", "D.currentThreeInOneIndex .. ' ' .. D.ThreeInOneCount", "0 0"},
    };
    for (const auto& c : cases) {
        // Rows with an empty step check what the row before them left behind, so a failure there
        // may have its cause one row earlier.
        lua.DoString(c.step);
        EXPECT_EQ(lua.DoString(std::string("return tostring(") + c.check + ")")[0].AsString(), c.value)
            << c.step << " / " << c.check;
    }
}

}  // namespace timeline_manager_lua_test
}  // namespace
}  // namespace story
