// A view with a thousand running actions in steady state allocates nothing per
// step: tweens, eases, key-frame data and delays that end are replaced from
// their pools. Global allocation is counted while a counter is armed
// (engine/testing/counting_new.h).

#include <gtest/gtest.h>

#include "engine/testing/counting_new.h"

#include "match3/view/fall_view_action.h"
#include "match3/view/key_frame_action.h"
#include "match3/view/testing/view_fixture.h"
#include "match3/view/view_tweens.h"

using engine::testing::gAllocations;
using engine::testing::gCounting;

namespace Core {
namespace {

using view_testing::ViewTest;

class ViewSteadyState : public ViewTest {
protected:
    static constexpr float kLong = 1000.0f;

    void AddKeyFrames(View* v) {
        auto list = OneKeyFrameDataList::GetItem();
        list->pushData(KeyFrameType::MoveByX, 0, 6, 0.1f, ease)
            .pushData(KeyFrameType::MoveByX, 6, 6, -0.1f)
            .pushData(KeyFrameType::ScaleTo, 2, 6, 1.2f)
            .pushData(KeyFrameType::OpacityTo, 4, 8, 0.5f);
        runner()->addAction(KeyFrameAction::GetAction(runner(), v, list), [this, v] { AddKeyFrames(v); }, v);
    }
    void AddDelay(View* v) {
        runner()->delay(0.25f, [this, v] { AddDelay(v); }, v);
    }
    AnimRunner* runner() { return viewLogic->animRunner.get(); }
    // Ended actions leave the runner's list at its next pass.
    std::size_t Live() {
        std::size_t n = 0;
        for (const auto& a : runner()->actions()) n += a->destroyed ? 0 : 1;
        return n;
    }
    std::vector<float> ease{0.42f, 0, 0.58f, 1};
};

TEST_F(ViewSteadyState, AThousandRunningActionsStepWithoutAllocating) {
    std::vector<std::shared_ptr<View>> views;
    for (int i = 0; i < 100; ++i) {
        auto v = Bound();
        NewViewManager::AddItemView(i + 1, v);
        // One view per cell, each wobbling about its own cell.
        const RowCol cell(i / 12, i % 12);
        const Point at = logic->getXY(cell.row, cell.col);
        v->setPosition(at.x, at.y);
        v->setRowCol(cell);
        views.push_back(v);
        AnimRunner* r = runner();
        View* p = v.get();
        r->addAction(MoveByX::GetAction(kLong, r, p, 1), {}, p);
        auto eased = MoveByY::GetAction(kLong, r, p, 1);
        eased->ease = CubeBezier::GetItem();
        static_cast<CubeBezier&>(*eased->ease).SetCurve(0.42f, 0, 0.58f, 1);
        r->addAction(std::move(eased), {}, p);
        r->addAction(OpacityTo::GetAction(kLong, r, p, 0), {}, p);
        r->addAction(RotationBy::GetAction(kLong, r, p, 90), {}, p);
        r->addAction(ScaleTo::GetAction(kLong, r, p, 2), {}, p);
        r->addAction(ZOrderTo::GetAction(kLong, r, p, 5), {}, p);
        r->addAction(GenericFallViewAction::GetAction(0, kLong, r, p, 0, 0, 0, -0.8f), {}, p);
        auto loop = RotationBy::GetAction(0.25f, r, p, 30);
        loop->enableLoop();
        r->addAction(std::move(loop), {}, p);
        AddKeyFrames(p);
        AddDelay(p);
    }
    ASSERT_EQ(runner()->actions().size(), 1000u);
    // Warm-up: every pool, list and registry reaches its working size.
    Step(40);
    ASSERT_EQ(Live(), 1000u);
    gAllocations = 0;
    gCounting = true;
    Step(200);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(Live(), 1000u);
    runner()->ReleaseAllActions();
    for (auto& v : views) v->remove();
}

}  // namespace
}  // namespace Core
