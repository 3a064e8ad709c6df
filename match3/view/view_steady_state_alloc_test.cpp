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

#include "match3/view/around_view_four_corner_com.h"
#include "match3/view/color_item_view_com.h"
#include "match3/view/conveyor_view_com.h"
#include "match3/view/hidden_board_view_com.h"
#include "match3/view/sprite_view_com.h"
#include "match3/view/view_com_util.h"
#include "match3/view/water_item_view_com.h"

namespace Core {
namespace {
namespace view_steady_state_alloc_test {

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

class TintDriver : public SetEffColorTint {
public:
    void Begin() { Start(); }
    void Late() { LateUpdate(); }
};

// Item view components that clips or animations drive every frame reach a
// steady state too: after a warm-up pass over their inputs they allocate nothing.
TEST_F(ViewSteadyState, ItemViewComponentsRunWithoutAllocatingAfterWarmUp) {
    auto* go = engine::GameObject::Create("components");
    auto ren = [go](const char* n) {
        auto* child = engine::GameObject::Create(n);
        child->transform()->SetParent(go->transform(), false);
        return child->AddComponent<engine::SpriteRenderer>();
    };
    auto* list = go->AddComponent<SpriteViewCom>();
    for (const char* n : {"1", "2_i", "2_-i", "4", "5", "7", "8", "0_9", "-0_9", "-6_L", "6_-H", "-9_L", "9_-H"})
        list->sprites.push_back(std::make_shared<engine::Sprite>(n));
    auto* hidden = go->AddComponent<HiddenBoardViewCom>();
    hidden->left = ren("l"), hidden->left1 = ren("l1"), hidden->top = ren("t"), hidden->leftTopCorner = ren("ltc");
    hidden->init();
    auto* corners = go->AddComponent<AroundViewFourCornerCom>();
    corners->leftTop = ren("clt"), corners->rightBottom = ren("crb");
    auto* wall = go->AddComponent<BombWallViewCom>();
    wall->gameLeftNormal = ren("wall")->gameObject();
    auto* water = go->AddComponent<WaterItemViewCom>();
    water->gameLeftNormal = ren("water")->gameObject();
    water->gameInsideLeftTopCorner = ren("inside")->gameObject();
    auto* conveyor = go->AddComponent<ConveyorViewCom>();
    auto* belt = ren("belt");
    auto* tint = go->AddComponent<TintDriver>();
    tint->Begin();
    int reports = 0;
    static int* counter = nullptr;
    counter = &reports;
    ViewComUsage::hook = [](std::string_view) { ++*counter; };

    // Sprite choices run over many masks; components that switch objects on
    // and off replay their clip with the same mask (switching an object is
    // the engine's business, and it keeps no scratch space for it).
    auto pass = [&](int frame) {
        for (int32_t m = 0; m < 512; m += 7) {
            const auto open = static_cast<AroundDir>(m & 510);
            const auto off = static_cast<AroundDir>(~m & 510 & (frame % 2 != 0 ? 0x1F0 : 0x0F));
            hidden->initView(open, off);
            corners->initView(open, off);
            conveyor->setCornerSprite(belt, m & 30, frame % 3 - 1, m % 3 - 1);
        }
        wall->initView(AroundDir::Top_Left_Top, AroundDir::None);
        water->initView(AroundDir::FourDir, AroundDir::None);
        tint->MainUV = {static_cast<float>(frame), 0, 0, 1};
        tint->Late();
    };
    for (int f = 0; f < 4; ++f) pass(f);
    Step(2);
    gAllocations = 0;
    gCounting = true;
    for (int f = 4; f < 40; ++f) {
        pass(f);
        Step();
    }
    gCounting = false;
    ViewComUsage::hook = nullptr;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_GT(reports, 0);
}

}  // namespace view_steady_state_alloc_test
}  // namespace
}  // namespace Core
