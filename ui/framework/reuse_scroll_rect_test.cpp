/*
 * Runs the scroll list inside a UI fixture and checks pool size, padding, listeners, snaps, flings
 * and the uniqueness of shown entries. Make builds a fresh list for one scroll direction, and
 * several tests go through both by calling it again. The expected numbers rest on a pitch of 200,
 * the 180 template plus 20 spacing. Results are read from the content's position and from the
 * index held by each active cell.
 */
#include "ui/framework/reuse_scroll_rect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "engine/testing/ui_fixture.h"

namespace {
namespace reuse_scroll_rect_test {

using engine::GameObject;
using engine::Vector2;

// A list in the middle of the canvas, 600x1000 when vertical and 1000x600
// when horizontal, and a 180x180 cell template: both hold three cells across
// and five along the scroll axis.
class ReuseScrollRectTest : public engine::testing::UITest {
protected:
    // Tests that do not call Make themselves get a vertical list.
    void SetUp() override {
        UITest::SetUp();
        Make(false);
    }
    // Destroys the previous list and template first, so a test can switch direction midway.
    // Pointers taken from the old list, such as its content, must not be used afterwards.
    void Make(bool horizontalMode) {
        if (list) engine::Object::DestroyImmediate(list);
        if (templ) engine::Object::DestroyImmediate(templ);
        horizontal = horizontalMode;
        list = AddUI(canvas, "list", {0, 0}, horizontal ? Vector2{1000, 600} : Vector2{600, 1000});
        scroll = list->AddComponent<ReuseScrollRect>();
        GameObject* view = AddUI(list, "viewport", {0, 0}, {0, 0});
        scroll->viewport = view->GetComponent<engine::RectTransform>();
        GameObject* content = AddUI(view, "content", {0, 0}, {0, 0}, false);
        auto* crt = content->GetComponent<engine::RectTransform>();
        // The pivot lies on the edge where the list starts, left or top, so an anchored position
        // of 0 means unscrolled and a snap target can be compared with it directly.
        crt->pivot = horizontal ? Vector2{0, 0.5f} : Vector2{0.5f, 1};
        scroll->content = crt;
        scroll->horizontal = horizontal;
        scroll->vertical = !horizontal;
        templ = AddUI(canvas, "cell", {0, 0}, {180, 180});
        scroll->SetItem(templ);
        scroll->m_Spacing = {20, 20};
    }
    // The content's position and size along the scroll axis.
    float Along(Vector2 v) const { return horizontal ? v.x : v.y; }
    // Entries of the active cells in pool order, not sorted; hidden cells keep an index too, so
    // they have to be left out.
    std::vector<int> LiveIndices() {
        std::vector<int> out;
        for (const auto& c : scroll->cells())
            if (c && c->activeSelf()) out.push_back(c->GetComponent<ReuseScrollItem>()->index());
        return out;
    }
    bool horizontal = false;
    GameObject* list = nullptr;
    ReuseScrollRect* scroll = nullptr;
    GameObject* templ = nullptr;
};

const char* ModeName(bool horizontal) { return horizontal ? "horizontal" : "vertical"; }

TEST_F(ReuseScrollRectTest, CellCountsFollowTheView) {
    struct Case {
        const char* what;
        int count;
        size_t cells;
    } cases[] = {{"1000 entries: six lines of three", 1000, 18}, {"seven entries", 7, 7}, {"-4 behaves as 0", -4, 0}};
    for (bool mode : {false, true}) {
        Make(mode);
        for (const auto& c : cases) {
            // Without this the pool of the case before would be counted too, as SetCellCount hides
            // surplus cells but does not remove them.
            scroll->ClearCells();
            scroll->SetCellCount(c.count);
            EXPECT_EQ(horizontal ? scroll->CellWidth() : scroll->CellHeight(), 200) << c.what << ModeName(mode);
            EXPECT_EQ(horizontal ? scroll->cols() : scroll->rows(), 5) << c.what << ModeName(mode);
            EXPECT_EQ(horizontal ? scroll->rows() : scroll->cols(), 3) << c.what << ModeName(mode);
            EXPECT_EQ(scroll->cells().size(), c.cells) << c.what << ModeName(mode);
            EXPECT_EQ(scroll->cellCountValue(), std::max(c.count, 0)) << c.what << ModeName(mode);
        }
        EXPECT_FALSE(templ->activeSelf()) << "the template is hidden";
        // Seven entries fit: the content is no longer than the view.
        scroll->SetCellCount(7);
        // Seven entries make three lines, 600 long, so the view's 1000 is the lower limit that
        // applies.
        EXPECT_EQ(Along(scroll->content->size()), 1000) << ModeName(mode);
        EXPECT_EQ(LiveIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << ModeName(mode);
        scroll->SetCellCount(1000);
        // 1000 entries in lines of three need 334 lines, the last with a single entry.
        EXPECT_EQ(Along(scroll->content->size()), 334 * 200) << ModeName(mode);
    }
}

TEST_F(ReuseScrollRectTest, TopPaddingListenersAndRefusedSnaps) {
    scroll->m_Padding = {0, 120};
    std::vector<std::string> calls;
    scroll->SetCellCount(30);
    scroll->AddCellListener([&](ReuseScrollItem* i) { calls.push_back("a" + std::to_string(i->index())); });
    scroll->AddCellListener([&](ReuseScrollItem* i) { calls.push_back("b" + std::to_string(i->index())); });
    // The first cell's centre lies at -100 - 120 = -220. If UpdateCell did not take off the
    // padding, 120 / 200 would round to row 1.
    EXPECT_EQ(scroll->cells()[0]->GetComponent<ReuseScrollItem>()->y(), 0) << "the first row is still row 0";
    // Adding a listener refreshes the cells at once, so calls is not empty here.
    calls.clear();
    scroll->RefreshAllCells();
    ASSERT_GE(calls.size(), 4u);
    // Each cell goes to all listeners in the order they were added before the next cell follows.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4), (std::vector<std::string>{"a0", "b0", "a1", "b1"}));
    const Vector2 before = scroll->content->anchoredPosition;
    // With 30 entries, index 30 is the first one refused; the content must not move and no timed
    // snap may start.
    scroll->Snap(30, 0, true);
    scroll->Snap(99, 0.5f, false);
    EXPECT_EQ(scroll->content->anchoredPosition, before);
    EXPECT_FALSE(scroll->isSnapping());
    // A template without size makes nothing (and divides by nothing).
    scroll->ClearCells();
    templ->GetComponent<engine::RectTransform>()->sizeDelta = {0, 0};
    // The spacing has to be zero as well, since it is part of the cell size and 20 alone would
    // still give valid cells.
    scroll->m_Spacing = {0, 0};
    scroll->SetCellCount(10);
    EXPECT_TRUE(scroll->cells().empty());
    EXPECT_TRUE(log_.Contains("the cell size is zero"));
}

TEST_F(ReuseScrollRectTest, SnapsAtOnceAndOverTimeShowTheTargetLine) {
    // Line 100 lies 100 * 200 along the axis; horizontal snaps take the
    // negative column, as the content moves left while it scrolls. Row 100
    // of the vertical grid starts with entry 300; column 100 of the
    // horizontal one (334 columns a row) with entry 100.
    struct Case {
        bool horizontal;
        int line, near;
        float at, nearAt;
        int shown, nearShown;
    } cases[] = {{false, 100, 2, 20000, 400, 300, 6}, {true, -100, -2, -20000, -400, 100, 2}};
    for (const auto& c : cases) {
        Make(c.horizontal);
        scroll->SetCellCount(1000);
        scroll->Snap(c.line, 0, true);
        EXPECT_EQ(Along(scroll->content->anchoredPosition), c.at) << ModeName(c.horizontal);
        auto l = LiveIndices();
        // A count of exactly one fails both when the target entry is missing and when two cells
        // show it.
        EXPECT_EQ(std::count(l.begin(), l.end(), c.shown), 1) << ModeName(c.horizontal);
        // The way back is 19600 long and has to finish in six frames, so some steps exceed the
        // view's 1000 and need the repeated passes in SnapStep.
        scroll->Snap(c.near, 0.25f, false);
        Frames(6);
        EXPECT_FALSE(scroll->isSnapping());
        EXPECT_EQ(Along(scroll->content->anchoredPosition), c.nearAt) << ModeName(c.horizontal);
        l = LiveIndices();
        EXPECT_EQ(std::count(l.begin(), l.end(), c.nearShown), 1) << ModeName(c.horizontal);
    }
}

// A horizontal fling that slows down comes to rest on a column.
TEST_F(ReuseScrollRectTest, AHorizontalFlingSettlesOnAColumn) {
    Make(true);
    scroll->m_AutoLocate = true;
    scroll->SetCellCount(1000);
    touches.Down(0, {960, 540});
    Frame();
    // Six moves from 960 down to 410, so the finger travels 550 to the left before it lifts.
    for (float x = 960; x > 300; x -= 110) {
        touches.MoveTo(0, {x, 540});
        Frame();
    }
    touches.Up(0);
    Frames(240);
    const float x = scroll->content->anchoredPosition.x;
    // Position 0 is a multiple of 200 as well, so without this check a list that never moved would
    // pass.
    EXPECT_LT(x, 0) << "the fling moved the content";
    EXPECT_EQ(std::fmod(x, 200.0f), 0.0f) << x;
    EXPECT_FALSE(scroll->isSnapping());
}

// Scripted drags and snaps over 1,000 entries: no two live cells ever show
// one index, and every live index is an entry.
TEST_F(ReuseScrollRectTest, NeverTwoLiveCellsWithOneIndex) {
    for (bool mode : {false, true}) {
        Make(mode);
        scroll->SetCellCount(1000);
        // A fixed seed replays the same steps on every run, so the step number in a failure
        // message can be found again.
        std::mt19937 rng(42);
        auto check = [&](int step) {
            const auto l = LiveIndices();
            std::set<int> seen;
            for (int i : l) {
                // ASSERT leaves only this lambda, so the script goes on after a failure.
                ASSERT_TRUE(seen.insert(i).second) << "index " << i << " twice at step " << step;
                ASSERT_GE(i, 0);
                ASSERT_LT(i, 1000);
            }
        };
        for (int step = 0; step < 60; ++step) {
            const int kind = static_cast<int>(rng() % 3);
            if (kind == 0) {
                touches.Down(0, {960, 540});
                Frame();
                Vector2 at{960, 540};
                const int moves = 2 + static_cast<int>(rng() % 6);
                // The cast to int comes before the subtraction because the generator's values are
                // unsigned and would wrap below zero. Each move is between -300 and 299.
                const float d = static_cast<float>(static_cast<int>(rng() % 600) - 300);
                for (int m = 0; m < moves; ++m) {
                    (horizontal ? at.x : at.y) += d;
                    touches.MoveTo(0, at);
                    Frame();
                    check(step);
                }
                touches.Up(0);
            } else {
                // Lines run from 0 to 333, so a few draws lie beyond the last one.
                const int index = static_cast<int>(rng() % 340);
                const float duration = (rng() % 2) ? 0.0f : 0.25f;
                scroll->Snap(horizontal ? -index : index, duration, rng() % 2 == 0);
            }
            // Checking after each frame also covers the states in the middle of a snap or fling,
            // not just where it ends.
            for (int f = 0; f < 8; ++f) {
                Frame();
                check(step);
            }
        }
    }
}

}  // namespace reuse_scroll_rect_test
}  // namespace
