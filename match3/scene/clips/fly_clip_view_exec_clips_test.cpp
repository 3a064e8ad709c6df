// The clips that start the flying pieces' flights on the view.

#include "match3/scene/clips/flight_clip_view_exec_clips.h"

#include <gtest/gtest.h>

#include "match3/bridge/testing/table_fixture.h"
#include "match3/config/view_config_table_cache.h"
#include "match3/core/view_databases.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "match3/scene/clips/testing/clip_fixture.h"
#include "match3/view/testing/view_fixture.h"

namespace Core {
namespace {
namespace fly_clip_view_exec_clips_test {

class FlyClips : public clip_testing::ClipTest {
protected:
    // Node strings: the butterfly's effect id; the rocket's range and curve node.
    void Run(View* v, ActionClipEnum kind, float last, std::vector<std::string> nodes, const ViewDatabases& d) {
        ClipTest::Run(v, {kind, 0, last, std::move(nodes), {}}, d);
    }
    // A rocket flies only along the curve on its node.
    static void GiveCurve(View* v, ActionClipEnum kind) {
        if (kind == ActionClipEnum::FireworkRocketFlyClip && v->getSceneObject()->GetComponent<AnimationCurveCom>() == nullptr)
            v->getSceneObject()->AddComponent<AnimationCurveCom>()->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    }
    static ViewDatabases Target(int32_t row, int32_t col) {
        ViewDatabases d;
        d.AddValue(ViewDatabasesKey::TargetRow, row);
        d.AddValue(ViewDatabasesKey::TargetCol, col);
        return d;
    }
};

TEST_F(FlyClips, BothClipsFlyTheViewOntoTheTargetCellForTheClipsLength) {
    for (ActionClipEnum kind : {ActionClipEnum::ButterFlyActionClip, ActionClipEnum::FireworkRocketFlyClip}) {
        SCOPED_TRACE(static_cast<int32_t>(kind));
        auto v = Bound();
        v->setPosition(0.0f, 0.0f);
        v->setRotation(0.0f);
        GiveCurve(v.get(), kind);
        const Point target = logic->getXY(2, 5);
        // The butterfly loops first: it needs a longer flight to face its target.
        const int steps = kind == ActionClipEnum::ButterFlyActionClip ? 40 : 8;
        Run(v.get(), kind, static_cast<float>(steps) * kStep, {"0", "2", "Curve"}, Target(2, 5));
        Step(steps / 2);
        EXPECT_FALSE(std::abs(v->x() - target.x) < 1e-4f && std::abs(v->y() - target.y) < 1e-4f);
        Step(steps / 2 + 1);
        EXPECT_NEAR(v->x(), target.x, 1e-4f);
        EXPECT_NEAR(v->y(), target.y, 1e-4f);
        v->remove();
    }
}

TEST_F(FlyClips, NoTargetNoFlightAndAClipWithoutLengthStillLandsInOneStep) {
    for (ActionClipEnum kind : {ActionClipEnum::ButterFlyActionClip, ActionClipEnum::FireworkRocketFlyClip}) {
        SCOPED_TRACE(static_cast<int32_t>(kind));
        auto v = Bound();
        v->setPosition(0.4f, 0.4f);
        GiveCurve(v.get(), kind);
        ViewDatabases onlyRow;
        onlyRow.AddValue(ViewDatabasesKey::TargetRow, 3);
        Run(v.get(), kind, 1.0f, {"0", "0", "Curve"}, onlyRow);
        Step(10);
        EXPECT_FLOAT_EQ(v->x(), 0.4f);
        EXPECT_FLOAT_EQ(v->y(), 0.4f);

        EXPECT_TRUE(viewLogic->animRunner->actions().empty());

        // A clip without length flies for one step and ends (the rocket on its
        // target; the butterfly where its loop stands).
        const Point target = logic->getXY(1, 1);
        Run(v.get(), kind, 0.0f, {"0", "0", "Curve"}, Target(1, 1));
        EXPECT_FALSE(viewLogic->animRunner->actions().empty());
        Step(2);
        EXPECT_TRUE(viewLogic->animRunner->actions().empty());
        if (kind == ActionClipEnum::FireworkRocketFlyClip) {
            EXPECT_NEAR(v->x(), target.x, 1e-4f);
            EXPECT_NEAR(v->y(), target.y, 1e-4f);
        }
        v->remove();
    }
}

TEST_F(FlyClips, TheRocketEasesThroughTheCurveOnItsNode) {
    auto v = Bound();
    v->setPosition(0.0f, 0.0f);
    // A curve that holds the rocket at its start until the very end.
    auto* curve = v->getSceneObject()->AddComponent<AnimationCurveCom>();
    curve->curve = engine::AnimationCurve::Constant(0.0f, 1.0f, 0.0f);
    Run(v.get(), ActionClipEnum::FireworkRocketFlyClip, 1.0f, {"1", "1", "Curve"}, Target(2, 5));
    Step(9);
    const Point target = logic->getXY(2, 5);
    EXPECT_GT(std::abs(v->x() - target.x) + std::abs(v->y() - target.y), 0.1f);
    v->remove();
}

TEST_F(FlyClips, FlightsAreRecordedSoTheItemsStopAllEndsThem) {
    for (ActionClipEnum kind : {ActionClipEnum::ButterFlyActionClip, ActionClipEnum::FireworkRocketFlyClip}) {
        SCOPED_TRACE(static_cast<int32_t>(kind));
        auto v = Bound();
        GiveCurve(v.get(), kind);
        ViewDatabases d = Target(2, 5);
        d.itemHashCode = 60 + static_cast<int32_t>(kind);
        Run(v.get(), kind, 1.0f, {"0", "0", "Curve"}, d);
        EXPECT_EQ(ViewExecClipSystem::Instance().GetItemAniCacheData(d.itemHashCode).animRunnerCache->size(), 1u);
        v->remove();
    }
    // A rocket without its curve leaves its cell and stays where it is (a
    // fresh object: pooled ones keep the curve given above).
    auto v = Bound(2);
    v->setPosition(0.4f, 0.4f);
    const std::size_t before = viewLogic->animRunner->actions().size();
    Run(v.get(), ActionClipEnum::FireworkRocketFlyClip, 1.0f, {"0", "0", "Curve"}, Target(2, 5));
    EXPECT_EQ(viewLogic->animRunner->actions().size(), before);
    EXPECT_FALSE(v->canSetRowCol);
    v->remove();
}

}  // namespace fly_clip_view_exec_clips_test
}  // namespace
}  // namespace Core
