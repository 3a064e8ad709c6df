/*
 * Drives a vertical scroll rectangle through its setters and through simulated touches, and checks
 * the content's position, the velocity and the events after whole frames. The fixture's content is
 * 800 taller than its view, so the expected positions run from 0 at the top to 800 at the bottom.
 */
#include "engine/scroll_rect.h"

#include <gtest/gtest.h>

#include "engine/testing/ui_fixture.h"

namespace engine {
namespace {
namespace scroll_rect_test {

// A 400x400 view over a 400x1200 content anchored at its top.
class ScrollRectTest : public testing::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        GameObject* view = AddUI(canvas, "view", {0, 0}, {400, 400});
        scroll = view->AddComponent<ScrollRect>();
        GameObject* c = AddUI(view, "content", {0, 0}, {400, 1200}, false);
        content = c->GetComponent<RectTransform>();
        // Anchored to the view's top edge with the pivot on its own top, the content has anchored
        // y 0 when its tops meet, and scrolling down raises y. A sizeDelta of 0 across stretched
        // anchors gives it the view's width.
        content->SetAnchors({0, 1}, {1, 1});
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 1200};
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        scroll->horizontal = false;
        scroll->onValueChanged.AddListener([this](Vector2 p) { values.push_back(p); });
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Vector2> values;
};

TEST_F(ScrollRectTest, NormalizedPositionRunsFromTopOneToBottomZero) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 800);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 400);
    // The setters only move the content; the event comes from the frame's Step, which sees just
    // the final position.
    Frame();
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.back().y, 0.5f);
    const size_t n = values.size();
    Frame();
    EXPECT_EQ(values.size(), n) << "no change, no event";
}

TEST_F(ScrollRectTest, AFlingCoastsWithInertiaAndAnOverdragSpringsBack) {
    touches.Down(0, {960, 540});
    Frame();
    for (int i = 1; i <= 4; ++i) {
        touches.MoveTo(0, {960, 540.0f + 40.0f * static_cast<float>(i)});
        Frame();
    }
    touches.Up(0);
    Frame();
    const float released = content->anchoredPosition.y;
    EXPECT_GT(released, 100);
    EXPECT_GT(scroll->velocity().y, 0);
    // Still rising after the release shows that the kept velocity moves the content without a
    // touch.
    Frames(30);
    EXPECT_GT(content->anchoredPosition.y, released);
    Frames(200);
    // Exact zero is a fair test because Step snaps small speeds to zero.
    EXPECT_EQ(scroll->velocity().y, 0);

    // Pulled down past the top: elastic, then back to 0.
    scroll->SetVerticalNormalizedPosition(1);
    Frame();
    touches.Down(0, {960, 540});
    Frame();
    touches.MoveTo(0, {960, 520});  // the drag begins here
    Frame();
    touches.MoveTo(0, {960, 320});
    Frame();
    // Below 0 the content's top has left the view's top; the lower limit proves that RubberDelta
    // held some of the pull back.
    EXPECT_LT(content->anchoredPosition.y, 0);
    EXPECT_GT(content->anchoredPosition.y, -200) << "rubber band gives less than the pointer";
    touches.Up(0);
    Frames(40);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5f);
}

}  // namespace scroll_rect_test
}  // namespace
}  // namespace engine
