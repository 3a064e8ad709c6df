// Timeline helpers: the characters of a behaviour timeline, the hand-stepped
// cut-scene's dialog stops, and the SDK stand-in.

#include "runtime/diagnostics/timeline_helpers.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/object.h"

namespace Global {
namespace {
namespace timeline_helpers_test {

// The first clip is deliberately of another kind, so a lookup has to pass over it to reach the
// first NPC clip. An empty list gives a track that holds clips but no NPC clip.
std::shared_ptr<NewNpcTrack> NpcTrack(std::vector<int32_t> ids) {
    auto t = std::make_shared<NewNpcTrack>();
    t->clips.push_back({0, 1, "not an npc clip", std::make_shared<DialogClip>()});
    for (int32_t id : ids) {
        auto c = std::make_shared<NPCTimelineClip>();
        c->data.npcName = id;
        t->clips.push_back({0, 1, "npc", c});
    }
    return t;
}

// The ids expected are one per NPC track: {7, 3} gives 7, the dialog track gives nothing, {9}
// gives 9, {7, 11} gives 7 again, which is dropped without falling back to 11, and {} gives
// nothing. That leaves 7 and 9.
TEST(TimelineHelpers, GetNpcTakesEachTracksFirstNpcOnce) {
    auto ts = std::make_shared<engine::TimelineAsset>();
    ts->rootTracks = {NpcTrack({7, 3}), std::make_shared<DialogTrack>(), NpcTrack({9}), NpcTrack({7, 11}), NpcTrack({})};
    auto* go = engine::GameObject::Create("cut");
    auto* pd = go->AddComponent<engine::PlayableDirector>();
    pd->playableAsset = ts;
    std::string text;
    EXPECT_TRUE(TimelineAssetTest::GetNpc(pd, text));
    EXPECT_EQ(text, "7|9|");
    std::vector<int32_t> ids;
    EXPECT_TRUE(TimelineAssetTest::GetNpc(ts.get(), ids));
    EXPECT_EQ(ids, (std::vector<int32_t>{7, 9}));
    pd->playableAsset = std::make_shared<engine::TimelineAsset>();
    // text still holds "7|9|" from the first call, so the next check shows that a failed lookup
    // empties it.
    EXPECT_FALSE(TimelineAssetTest::GetNpc(pd, text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(TimelineAssetTest::ToStrings(std::vector<int>{1, 2, 3}), "1|2|3");
    EXPECT_EQ(TimelineAssetTest::ToStrings(std::vector<int>{}), "");
    engine::Object::DestroyImmediate(go);
}

TEST(TimelineHelpers, HandSteppedCutSceneStopsAtPausingDialogs) {
    engine::LogConsole::SetEcho(false);
    auto ts = std::make_shared<engine::TimelineAsset>();
    auto dialogs = std::make_shared<DialogTrack>();
    std::vector<std::shared_ptr<DialogClip>> clips;
    for (double end : {8.0, 3.0, 5.0}) {
        auto c = std::make_shared<DialogClip>();
        // The clip ending at 5.0 is the one that must not stop the cut-scene, so it should be
        // missing from endTime.
        c->template_->isEndPause = end != 5.0;
        clips.push_back(c);
        dialogs->clips.push_back({end - 1, end, "dialog", c});
    }
    ts->rootTracks = {dialogs};
    auto* go = engine::GameObject::Create("cut");
    auto* pd = go->AddComponent<engine::PlayableDirector>();
    pd->playableAsset = ts;
    EditorTimeLimePause p;
    p.Init(pd);
    EXPECT_EQ(pd->timeUpdateMode, engine::DirectorUpdateMode::Manual);
    p.playDirector(pd);
    p.StopDirector(pd);
    EXPECT_FALSE(p.setPlay());
    // The stops come out in time order, not track order, and the ids follow: the clip ending at 3
    // gets 0 and the one ending at 8 gets 1.
    EXPECT_EQ(p.endTime, (std::vector<float>{3.0f, 8.0f}));
    EXPECT_EQ(clips[1]->template_->_pausedId, 0);
    EXPECT_EQ(clips[0]->template_->_pausedId, 1);
    EXPECT_EQ(p._pauseState, EditorTimeLimePause::PauseState::EPSPlay);
    p.isPlay = true;
    p.setCurDialog(1);
    // Dialog 1 stops at 8.0. At 7.85 the gap is 0.15 and play goes on; at 7.95 it is 0.05 and the
    // stop takes effect.
    pd->time = 7.85;  // not yet within 0.1 s
    p.UpdateScene();
    EXPECT_TRUE(p.isPlay);
    pd->time = 7.95;
    p.UpdateScene();
    EXPECT_FALSE(p.isPlay);
    EXPECT_EQ(p._pauseState, EditorTimeLimePause::PauseState::EPSEnd);
    EXPECT_EQ(p.index, -1);
    p.setCurDialogEnd(0);
    EXPECT_EQ(p._pauseState, EditorTimeLimePause::PauseState::EPSPlay);
    EXPECT_TRUE(EditorTimeLimePause::TimeEqual(2.05f, 2.0f));
    // 2.1f lies slightly below 2.1, so the float gap is just short of 0.1 and must still count as
    // different.
    EXPECT_FALSE(EditorTimeLimePause::TimeEqual(2.1f, 2.0f));
    engine::Object::DestroyImmediate(go);
}

TEST(TimelineHelpers, SdkStandInAndTheTestGrid) {
    bool called = false;
    QKGame::SharePicture({}, "line", [&](bool ok, const std::string& msg) {
        called = true;
        EXPECT_FALSE(ok);
        EXPECT_EQ(msg, "editor mode");
    });
    // The flag can be checked straight away because the callback runs before SharePicture returns.
    EXPECT_TRUE(called);
    EXPECT_EQ(QKGame::GetDeviceID(), "");
    TestEngineRect r = getRectByNo(4, 1080);
    EXPECT_EQ(r.x, 540 - 290 + 180);
    EXPECT_EQ(r.y, 270);
}

}  // namespace timeline_helpers_test
}  // namespace
}  // namespace Global
