#include "ui/framework/reuse_scroll_rect.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "engine/testing/ui_fixture.h"

namespace {
namespace reuse_scroll_rect_test {

using engine::GameObject;
using engine::Vector2;

// A 600x1000 list in the middle of the canvas and a 180x180 cell template.
class ReuseScrollRectTest : public engine::testing::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        GameObject* list = AddUI(canvas, "list", {0, 0}, {600, 1000});
        scroll = list->AddComponent<ReuseScrollRect>();
        GameObject* view = AddUI(list, "viewport", {0, 0}, {0, 0});
        scroll->viewport = view->GetComponent<engine::RectTransform>();
        GameObject* content = AddUI(view, "content", {0, 0}, {0, 0}, false);
        auto* crt = content->GetComponent<engine::RectTransform>();
        crt->pivot = {0.5f, 1};
        scroll->content = crt;
        scroll->horizontal = false;
        templ = AddUI(canvas, "cell", {0, 0}, {180, 180});
        scroll->SetItem(templ);
        scroll->m_Spacing = {20, 20};
    }
    std::vector<int> LiveIndices() {
        std::vector<int> out;
        for (const auto& c : scroll->cells())
            if (c && c->activeSelf()) out.push_back(c->GetComponent<ReuseScrollItem>()->index());
        return out;
    }
    ReuseScrollRect* scroll = nullptr;
    GameObject* templ = nullptr;
};

TEST_F(ReuseScrollRectTest, CellCountsFollowTheView) {
    struct Case {
        const char* what;
        int count;
        size_t cells;
    } cases[] = {{"1000 entries: six rows of three", 1000, 18}, {"seven entries", 7, 7}, {"-4 behaves as 0", -4, 0}};
    for (const auto& c : cases) {
        scroll->ClearCells();
        scroll->SetCellCount(c.count);
        EXPECT_EQ(scroll->CellHeight(), 200) << c.what;
        EXPECT_EQ(scroll->rows(), 5) << c.what;
        EXPECT_EQ(scroll->cols(), 3) << c.what;
        EXPECT_EQ(scroll->cells().size(), c.cells) << c.what;
        EXPECT_EQ(scroll->cellCountValue(), std::max(c.count, 0)) << c.what;
    }
    EXPECT_FALSE(templ->activeSelf()) << "the template is hidden";
    // Seven entries fit: the content is no higher than the view.
    scroll->SetCellCount(7);
    EXPECT_EQ(scroll->content->size().y, 1000);
    EXPECT_EQ(LiveIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    scroll->SetCellCount(1000);
    EXPECT_EQ(scroll->content->size().y, 334 * 200);
}

TEST_F(ReuseScrollRectTest, TopPaddingListenersAndRefusedSnaps) {
    scroll->m_Padding = {0, 120};
    std::vector<std::string> calls;
    scroll->SetCellCount(30);
    scroll->AddCellListener([&](ReuseScrollItem* i) { calls.push_back("a" + std::to_string(i->index())); });
    scroll->AddCellListener([&](ReuseScrollItem* i) { calls.push_back("b" + std::to_string(i->index())); });
    EXPECT_EQ(scroll->cells()[0]->GetComponent<ReuseScrollItem>()->y(), 0) << "the first row is still row 0";
    calls.clear();
    scroll->RefreshAllCells();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4), (std::vector<std::string>{"a0", "b0", "a1", "b1"}));
    const Vector2 before = scroll->content->anchoredPosition;
    scroll->Snap(30, 0, true);
    scroll->Snap(99, 0.5f, false);
    EXPECT_EQ(scroll->content->anchoredPosition, before);
    EXPECT_FALSE(scroll->isSnapping());
    // A template without size makes nothing (and divides by nothing).
    scroll->ClearCells();
    templ->GetComponent<engine::RectTransform>()->sizeDelta = {0, 0};
    scroll->m_Spacing = {0, 0};
    scroll->SetCellCount(10);
    EXPECT_TRUE(scroll->cells().empty());
    EXPECT_TRUE(log_.Contains("the cell size is zero"));
}

TEST_F(ReuseScrollRectTest, SnapsAtOnceAndOverTimeShowTheTargetRow) {
    scroll->SetCellCount(1000);
    scroll->Snap(100, 0, true);  // row 100 of a three-column grid is at 100 * 200
    EXPECT_EQ(scroll->content->anchoredPosition.y, 20000);
    auto l = LiveIndices();
    EXPECT_TRUE(std::count(l.begin(), l.end(), 300) == 1) << "row 100 starts with entry 300";
    scroll->Snap(2, 0.25f, false);
    Frames(6);
    EXPECT_FALSE(scroll->isSnapping());
    EXPECT_EQ(scroll->content->anchoredPosition.y, 400);
    l = LiveIndices();
    EXPECT_TRUE(std::count(l.begin(), l.end(), 6) == 1);
}

// Scripted drags and snaps over 1,000 entries: no two live cells ever show
// one index, and every live index is an entry.
TEST_F(ReuseScrollRectTest, NeverTwoLiveCellsWithOneIndex) {
    scroll->SetCellCount(1000);
    std::mt19937 rng(42);
    auto check = [&](int step) {
        const auto l = LiveIndices();
        std::set<int> seen;
        for (int i : l) {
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
            float y = 540;
            const int moves = 2 + static_cast<int>(rng() % 6);
            const float dy = static_cast<float>(static_cast<int>(rng() % 600) - 300);
            for (int m = 0; m < moves; ++m) {
                y += dy;
                touches.MoveTo(0, {960, y});
                Frame();
                check(step);
            }
            touches.Up(0);
        } else {
            const int index = static_cast<int>(rng() % 340);
            const float duration = (rng() % 2) ? 0.0f : 0.25f;
            scroll->Snap(index, duration, rng() % 2 == 0);
        }
        for (int f = 0; f < 8; ++f) {
            Frame();
            check(step);
        }
    }
}

}  // namespace reuse_scroll_rect_test
}  // namespace
