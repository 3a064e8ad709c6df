// Sub-timelines beside a cut-scene: repeats until their line's flag, and
// nothing after stopAll; the frame-rate recorder's intervals.

#include "story/timeline/freedom_timeline_playable.h"

#include <gtest/gtest.h>

#include "story/timeline/testing/cutscene_fixture.h"
#include "engine/game_object.h"
#include "story/timeline/timeline_frame_count.h"

namespace story {
namespace {
namespace freedom_timeline_playable_test {

using namespace story::testing;

class FreedomTimelineTest : public CutsceneTest {
protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        auto clip = std::make_shared<KeyClip>();
        clip->onPlay = [this] { ++plays; };
        sub = TimelineOf({TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 1, "s", clip}})});
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 30 + 0.5); ++i) Tick(1.0f / 30);
    }
    std::shared_ptr<engine::TimelineAsset> sub;
    int plays = 0;
};

TEST_F(FreedomTimelineTest, ALineActionRepeatsAfterEachEndUntilItsFlag) {
    auto& p = FreedomTimelinePlayable::Instance();
    p.setStopLoop(4, false);
    p.play(sub, 7, 2, 4);
    Seconds(0.5);
    EXPECT_EQ(plays, 1);
    Seconds(6.2);  // ends at 1 s, again at 3 s and at 6 s
    EXPECT_EQ(plays, 3);
    // The flag turns while a repeat is scheduled: it does not play.
    Seconds(1.0);  // the third run ended at 7 s; the next is due at 9 s
    p.setStopLoop(4, true);
    Seconds(4);
    EXPECT_EQ(plays, 3);
    EXPECT_EQ(p.RunningCount(), 0u);
}

TEST_F(FreedomTimelineTest, StopAllEndsEveryRunAndCancelsEveryRepeat) {
    auto& p = FreedomTimelinePlayable::Instance();
    p.setStopLoop(1, false);
    p.setStopLoop(2, false);
    p.play(sub, 7, 2, 1);
    Seconds(1.5);  // the first one ended: its repeat is scheduled
    p.play(sub, 7, 2, 2);
    Seconds(0.2);
    EXPECT_EQ(p.RunningCount(), 1u);
    p.stopAll();
    EXPECT_EQ(p.RunningCount(), 0u);
    EXPECT_EQ(p.PendingRepeatCount(), 0u);
    const int before = plays;
    Seconds(6);
    EXPECT_EQ(plays, before);
}

// Each run holds one reference on the parent load it started under and gives
// exactly that one back when it ends, however it ends.
TEST_F(FreedomTimelineTest, RunsHoldTheirParentLoadUntilTheyEnd) {
    auto& p = FreedomTimelinePlayable::Instance();
    auto first = std::make_shared<engine::AssetRequest>("Timeline/Parent", false);
    auto second = std::make_shared<engine::AssetRequest>("Timeline/Other", false);
    p.play(sub, 7, -1, -1);  // no parent: nothing counted
    p.SetAssetParent(first);
    p.play(sub, 7, -1, -1);
    Seconds(0.5);
    p.play(sub, 7, -1, -1);
    EXPECT_EQ(first->refCount(), 3);
    Seconds(0.7);  // the first two ended at 1 s
    EXPECT_EQ(first->refCount(), 2);
    p.SetAssetParent(second);
    p.play(sub, 7, -1, -1);
    EXPECT_EQ(second->refCount(), 2);
    p.stopAll();
    EXPECT_EQ(first->refCount(), 1);
    EXPECT_EQ(second->refCount(), 1);
    // A parent whose last reference went is not taken up again.
    second->Release();
    p.play(sub, 7, -1, -1);
    EXPECT_EQ(second->refCount(), 0);
    p.SetAssetParent(nullptr);
    p.stopAll();
    EXPECT_EQ(first->refCount(), 1);
}

TEST(TimelineFrameCountTest, IntervalsRecordTheirRatesAndLongFramesRestartThem) {
    TimelineFrameCount fc;
    fc.StartRecord();
    EXPECT_EQ(fc.maxFrameRate, -1);
    EXPECT_EQ(fc.minFrameRate, -1);
    EXPECT_EQ(fc.averageFrameRate, -1);
    float now = 0;
    auto frame = [&](float dt) {
        now += dt;
        fc.Step(dt, now);
    };
    frame(0.0005f);  // the first frame after StartRecord starts the interval
    for (int i = 0; i < 600; ++i) frame(0.0005f);  // 2000 fps
    EXPECT_GT(fc.maxFrameRate, 1900);
    EXPECT_FLOAT_EQ(fc.minFrameRate, 1000);
    for (int i = 0; i < 10; ++i) frame(0.05f);  // 20 fps
    EXPECT_NEAR(fc.minFrameRate, 20, 0.5);
    const float avg = fc.averageFrameRate;
    // A 5 s frame and an application pause restart the interval unmeasured.
    frame(5.0f);
    fc.OnApplicationPause(true);
    frame(0.2f);
    frame(0.2f);
    EXPECT_FLOAT_EQ(fc.averageFrameRate, avg);
    fc.StopRecord();
    for (int i = 0; i < 20; ++i) frame(0.1f);
    EXPECT_FLOAT_EQ(fc.averageFrameRate, avg);
}

}  // namespace freedom_timeline_playable_test
}  // namespace
}  // namespace story
