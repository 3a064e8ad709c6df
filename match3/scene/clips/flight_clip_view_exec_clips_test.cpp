/*
 * Plays the slide, key frame, collect and split clips and compares the resulting motion with
 * worked-out numbers. Most checks read the key frame lists straight from the level's runner before
 * any step is taken, then step past the end to see that the flying views are gone. The view step
 * is fixed at 1/60 of a second in SetUp, and the frame counts and times expected below rest on it.
 */
#include "match3/scene/clips/flight_clip_view_exec_clips.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "match3/config/one_key_frame_data.h"
#include "match3/scene/clips/testing/clip_fixture.h"
#include "match3/view/anim_runner.h"
#include "match3/view/key_frame_action.h"
#include "match3/view/new_view_manager.h"

namespace Core {
namespace {
namespace flight_clip_view_exec_clips_test {

using clip_testing::ClipSpec;
using K = ActionClipEnum;
using D = ViewDatabasesKey;

class FlightClips : public clip_testing::ClipTest {
protected:
    void SetUp() override {
        ClipTest::SetUp();
        LoadTables({{static_cast<int32_t>(ItemType::Color), 1, 5, ""}}, {{700, 700, 3, ""}});
        NewViewManager::InitViewCells();
        GameStatus::deltaTime.store(1.0f / 60.0f);
    }
    void TearDown() override {
        NewViewManager::DestroyAllView();
        ClipTest::TearDown();
    }
    // The key frames of every key-frame action on the runner, by action.
    std::vector<const KeyFrameArray*> RunnerFrames() {
        // The pointers lead into lists owned by the running actions, so they should be used before
        // the next Step, which may end those actions.
        std::vector<const KeyFrameArray*> out;
        for (const auto& a : viewLogic->animRunner->actions())
            if (auto* k = dynamic_cast<KeyFrameAction*>(a.get()); k != nullptr && k->keyFrameDataList != nullptr)
                out.push_back(&k->keyFrameDataList->frames());
        return out;
    }
    static std::vector<const OneKeyFrameData*> OfType(const KeyFrameArray& frames, KeyFrameType type) {
        std::vector<const OneKeyFrameData*> out;
        for (const auto& f : frames)
            if (f->type == type) out.push_back(f.get());
        return out;
    }
    // Eleven strings, so there is no landing effect: effect view 700 on a curve, growing from
    // scale 1 to 2 and ending at 0.5. The time and the share of the flight spent growing are left
    // to the caller.
    static std::vector<std::string> SplitParams(const std::string& fixedTime, const std::string& fraction) {
        return {"False", "700", "True", fixedTime, "1", "1", fraction, "2", "2", "0.5", "0.5"};
    }
};

TEST_F(FlightClips, MoveRowColPlacesAtOnceOrSlidesOverItsTime) {
    auto v = Bound();
    ViewDatabases d;
    d.row = 2;
    d.col = 2;
    d.AddValue(D::SelectItemRow, 2);
    d.AddValue(D::SelectItemCol, 5);
    const Point f = logic->getXY(2, 2), g = logic->getXY(2, 5);
    // Sign of the direction along x, so the expectations hold whichever way the columns run.
    const float ux = g.x > f.x ? 1.0f : -1.0f;
    // A time of -1 places the view at once, and the end shift of -0.4 leaves it 0.4 short of the
    // target cell.
    Run(v.get(), {K::MoveRowColClip, 0, 0, {"0.4", "-0.4"}, {"-1"}}, d);
    EXPECT_FLOAT_EQ(v->x(), g.x - 0.4f * ux);
    EXPECT_FLOAT_EQ(v->rotation(), -180.0f);
    Run(v.get(), {K::MoveRowColClip, 0, 0, {"0.4", "0"}, {"0.25"}}, d);
    EXPECT_FLOAT_EQ(v->x(), f.x + 0.4f * ux);
    // 0.25 seconds are 15 steps; one more lets the slide finish.
    Step(16);
    EXPECT_NEAR(v->x(), g.x, 1e-4f);
    // The same cell at both ends: no direction, turned by -180.
    ViewDatabases same;
    same.row = 4;
    same.col = 4;
    same.AddValue(D::SelectItemRow, 4);
    same.AddValue(D::SelectItemCol, 4);
    // Both shifts are 1 but have no direction to act along, so the view sits exactly on the cell.
    Run(v.get(), {K::MoveRowColClip, 0, 0, {"1", "1"}, {"-1"}}, same);
    EXPECT_FLOAT_EQ(v->x(), logic->getXY(4, 4).x);
    EXPECT_FLOAT_EQ(v->rotation(), -180.0f);
    v->remove();
}

TEST_F(FlightClips, KeyFramesFromNodeStringsComeInGroupsOfFour) {
    auto v = Bound();
    Run(v.get(), {K::KeyFrameClip, 0, 0, {}, {}});
    EXPECT_TRUE(RunnerFrames().empty());
    // Five strings are no whole group, so the clip fails with one logged error and no action
    // reaches the runner.
    Run(v.get(), {K::KeyFrameClip, 0, 0, {"1", "0", "0.5", "2", "8"}, {}});
    EXPECT_TRUE(RunnerFrames().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("view clip 12"), std::string::npos);
    // Two groups of four make two frames, of kinds 1 and 8, and one of them is the opacity change.
    Run(v.get(), {K::KeyFrameClip, 0, 0, {"1", "0", "0.5", "2", "8", "0.25", "0.25", "0.5"}, {}});
    ASSERT_EQ(RunnerFrames().size(), 1u);
    const KeyFrameArray& frames = *RunnerFrames()[0];
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(OfType(frames, KeyFrameType::OpacityTo).size(), 1u);
    v->remove();
}

TEST_F(FlightClips, ACollectCopyFliesTenSegmentsWithAScalePulse) {
    auto v = Bound();
    ViewDatabases d;
    d.itemType = ItemType::Color;
    d.AddValue(D::CollectFlyTargetRow, 0);
    d.AddValue(D::CollectFlyTargetCol, 0);
    // A clip length of 0.5 is 30 frames, so each of the ten segments takes 3 and the second starts
    // at 3/60.
    Run(v.get(), {K::CollectFlyClip, 0, 0.5f, {}, {}}, d);
    ASSERT_EQ(RunnerFrames().size(), 1u);
    const KeyFrameArray& frames = *RunnerFrames()[0];
    const auto moves = OfType(frames, KeyFrameType::MoveToX);
    ASSERT_EQ(moves.size(), 10u);
    EXPECT_FLOAT_EQ(moves[1]->t, 3.0f / 60.0f);
    EXPECT_FLOAT_EQ(moves[1]->dur, 3.0f / 60.0f);
    EXPECT_FLOAT_EQ(moves[9]->v, logic->getXY(0, 0).x);
    const auto scales = OfType(frames, KeyFrameType::ScaleToX);
    ASSERT_EQ(scales.size(), 2u);
    // Of 30 frames the growth takes the first 10, and the shrinking starts at 24 and takes 6.
    EXPECT_FLOAT_EQ(scales[0]->dur, 10.0f / 60.0f);
    EXPECT_FLOAT_EQ(scales[1]->t, 24.0f / 60.0f);
    EXPECT_FLOAT_EQ(scales[1]->dur, 6.0f / 60.0f);
    EXPECT_EQ(NewViewManager::FlyItemViewDic.size(), 1u);
    // Forty steps outlast the 30 frames of flight, so the end callback has removed the copy from
    // the dictionary.
    Step(40);
    EXPECT_EQ(NewViewManager::FlyItemViewDic.size(), 0u);
    v->remove();
}

TEST_F(FlightClips, SplitPiecesSampleOnePointPerFrameAndStartWhereTheyAreTold) {
    auto v = Bound();
    ViewDatabases d;
    d.row = 1;
    d.col = 1;
    d.AddValue(D::ItemSplitNum, 3);
    d.AddValue(D::ItemSplitRowColArray, std::vector<RowCol>{{4, 1}, {4, 2}, {4, 3}});
    // Two start points for three pieces, so the last piece has none of its own.
    d.AddValue(D::ItemSplitStartPointArray, std::vector<Point>{{0.5f, 0.5f}, {1.5f, -0.5f}});
    Run(v.get(), {K::SplitClip, 0, 0, {}, SplitParams("0.5", "0.5")}, d);
    const auto all = RunnerFrames();
    ASSERT_EQ(all.size(), 3u);
    // A fixed time of 0.5 is 30 frames, with one x target for each.
    for (const KeyFrameArray* frames : all) EXPECT_EQ(OfType(*frames, KeyFrameType::MoveToX).size(), 30u);
    // Scale rises to the control scale over the first half, then falls to the end scale.
    const auto sx = OfType(*all[0], KeyFrameType::ScaleToX);
    // Frame 14 is the fifteenth and last of the growing half, and frame 29 is the end of the
    // flight.
    EXPECT_FLOAT_EQ(sx[14]->v, 2.0f);
    EXPECT_FLOAT_EQ(sx[29]->v, 0.5f);
    // The third piece keeps the last start point given.
    int found = 0;
    for (const auto& [hash, piece] : NewViewManager::EffectViewDic)
        if (piece->x() == 1.5f) ++found;
    // The second and third pieces both stand at x 1.5; this must be counted before stepping, while
    // they are still at their start.
    EXPECT_EQ(found, 2);
    Step(40);
    EXPECT_TRUE(NewViewManager::EffectViewDic.empty());
    // With no fixed time: 2.4 units away, 17 frames.
    ViewDatabases near;
    near.row = 0;
    near.col = 0;
    const Point from = logic->getXY(0, 0);
    near.AddValue(D::ItemSplitNum, 1);
    near.AddValue(D::ItemSplitRowColArray, std::vector<RowCol>{{3, 0}});
    // The end point given here takes the place of cell (3, 0), which fixes the distance at 2.4:
    // 2.4 * 3 + 10 is 17.2, cut to 17.
    near.AddValue(D::ItemSplitPointArray, std::vector<Point>{{from.x, from.y - 2.4f}});
    Run(v.get(), {K::SplitClip, 0, 0, {}, SplitParams("0", "0.5")}, near);
    // A single list is expected because the three earlier flights ended during the forty steps.
    ASSERT_EQ(RunnerFrames().size(), 1u);
    EXPECT_EQ(OfType(*RunnerFrames()[0], KeyFrameType::MoveToX).size(), 17u);
    v->remove();
}

}  // namespace flight_clip_view_exec_clips_test
}  // namespace
}  // namespace Core
