/*
 * Drives a real PageScrollView through simulated touches and frames, and checks the normalized
 * position, the page numbers reported to the callback and the visible dots. Make builds the view,
 * its content and a dot template, then calls Reload. In the three-page loop one gap is 0.25, so
 * pages 0, 1 and 2 rest at 0.25, 0.5 and 0.75.
 */
#include "ui/effects/page_scroll_view.h"

#include <gtest/gtest.h>

#include "engine/testing/ui_fixture.h"
#include "ui/effects/pad_check.h"

namespace {
namespace page_scroll_view_test {

using engine::GameObject;

// A 400x300 page view in the middle of the canvas, pages 400 wide, 10 apart.
class PageScrollViewTest : public engine::testing::UITest {
protected:
    PageScrollView* Make(int pages, bool loop) {
        GameObject* go = AddUI(canvas, "pages", {0, 0}, {400, 300});
        auto* v = go->AddComponent<PageScrollView>();
        GameObject* content = AddUI(go, "content", {0, 0}, {0, 0}, false);
        auto* rt = content->GetComponent<engine::RectTransform>();
        rt->SetAnchors({0, 0.5f}, {0, 0.5f});
        rt->pivot = {0, 0.5f};
        rt->SetAnchoredPosition({-200, 0});
        v->content = rt;
        v->vertical = false;
        v->cellWidth = 400;
        v->cellHeight = 300;
        v->loop = loop;
        v->pageCount = pages;
        // The pages start under the canvas; Reload moves them under the content.
        v->getCellViewDelegate = [this](int k) { return AddUI(canvas, "page" + std::to_string(k), {0, 0}, {400, 300}); };
        v->pageIndexChangedDelegate = [this](int i) { seen.push_back(i); };
        GameObject* dots = AddUI(canvas, "dots", {700, -400}, {100, 20}, false);
        GameObject* dot = AddUI(canvas, "dot", {0, 0}, {10, 10});
        AddUI(dot, "SelectPoint", {0, 0}, {10, 10});
        AddUI(dot, "UnSelectPoint", {0, 0}, {10, 10});
        // The template stays hidden; CreatePoints activates the copies it needs.
        dot->SetActive(false);
        v->pointParent = dots;
        v->pointImage = dot;
        // Has to come after the fields above, because Reload reads the width, count, loop flag and
        // callback when it runs.
        v->Reload();
        Frame();
        return v;
    }
    // Counts active dots rather than list entries, since surplus dots stay in pointList while
    // hidden.
    int ActiveDots(PageScrollView* v) {
        int n = 0;
        for (const auto& p : v->pointList)
            if (p.point && p.point->activeSelf()) ++n;
        return n;
    }
    std::vector<int> seen;
};

TEST_F(PageScrollViewTest, SlotsGapsAndDots) {
    struct Case {
        // Three looped pages use 5 slots and so have 4 steps of 0.25, starting one step in.
        // Without the loop there are 3 slots and 2 steps of 0.5. One page has no step and no dots.
        int pages;
        bool loop;
        float width, gap, start;
        int dots;
    } cases[] = {{3, true, 5 * 400 + 4 * 10, 0.25f, 0.25f, 3}, {3, false, 3 * 400 + 2 * 10, 0.5f, 0, 3}, {1, false, 400, 0, 0, 0}};
    for (const auto& c : cases) {
        seen.clear();
        PageScrollView* v = Make(c.pages, c.loop);
        EXPECT_FLOAT_EQ(v->scrollSize, c.width);
        EXPECT_FLOAT_EQ(v->gap, c.gap);
        EXPECT_FLOAT_EQ(v->horizontalNormalizedPosition(), c.start);
        EXPECT_EQ(ActiveDots(v), c.dots);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), 0) << "the first page is page 0";
        engine::Object::Destroy(v->gameObject());
        Frame();
    }
}

TEST_F(PageScrollViewTest, AZeroPageWidthMakesNoPages) {
    GameObject* go = AddUI(canvas, "pages", {0, 0}, {400, 300});
    auto* v = go->AddComponent<PageScrollView>();
    int asked = 0;
    v->getCellViewDelegate = [&](int) {
        ++asked;
        return nullptr;
    };
    v->pageCount = 3;
    v->Reload();
    // Reload returns before its page loop, so the callback is not asked even once.
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(v->cells.empty());
    EXPECT_TRUE(log_.Contains("the page width is zero"));
    EXPECT_EQ(PadCheck::getMaskOffset(), 0) << "no size stored yet";
}

TEST_F(PageScrollViewTest, FlicksSnapOnePageSlowShortDragsDoNot) {
    PageScrollView* v = Make(3, true);
    // Fast: 60 px a frame to the left.
    touches.Down(0, {960, 540});
    Frame();
    touches.MoveTo(0, {900, 540});
    Frame();
    touches.MoveTo(0, {840, 540});
    Frame();
    touches.Up(0);
    // Long enough for the 0.5 s snap, yet short of the 3 s automatic advance. The 120 px drag is
    // less than half of the 410 px page step, so it is the speed that turns the page.
    Frames(16);
    EXPECT_FLOAT_EQ(v->horizontalNormalizedPosition(), 0.5f);
    EXPECT_EQ(seen.back(), 1);
    // Slow and short: held still before the release, back to the same page.
    touches.Down(0, {960, 540});
    Frame();
    touches.MoveTo(0, {940, 540});
    Frame();
    touches.MoveTo(0, {930, 540});
    // Holding still lets the velocity drop below velocityTh, and 30 px is too short to turn the
    // page by distance.
    Frames(12);
    touches.Up(0);
    Frames(16);
    EXPECT_FLOAT_EQ(v->horizontalNormalizedPosition(), 0.5f);
    EXPECT_EQ(seen.back(), 1);
}

TEST_F(PageScrollViewTest, TheLoopWrapsToTheRealPages) {
    PageScrollView* v = Make(3, true);
    // Position 1 makes second 5, which is n + 2, and so triggers the jump to one gap.
    v->SetHorizontalNormalizedPosition(1);  // past the copy of the first page
    Frame();
    EXPECT_FLOAT_EQ(v->horizontalNormalizedPosition(), 0.25f);
    EXPECT_EQ(seen.back(), 0);
    v->SetHorizontalNormalizedPosition(0);  // the copy of the last page
    Frame();
    EXPECT_FLOAT_EQ(v->horizontalNormalizedPosition(), 0.75f);
    EXPECT_EQ(seen.back(), 2);
    // Automatic advance every 3 s: 2 -> copy of 0 -> wraps to the real 0.
    seen.clear();
    // Has to cover the 3 s wait and the 0.5 s tween, but not a second advance.
    Frames(16 * 4);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 0);
    EXPECT_FLOAT_EQ(v->horizontalNormalizedPosition(), 0.25f);
    // Dots are numbered from 1, so 0 and 4 both fall outside a list of three.
    v->LightPoint(0, "x");
    v->LightPoint(4, "x");
    EXPECT_FALSE(v->pointList[0].isaniplaying);
}

}  // namespace page_scroll_view_test
}  // namespace
