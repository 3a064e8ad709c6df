#include "merge/headless_merge_views.h"

#include <gtest/gtest.h>

#include <string>

namespace merge {
namespace {

// A generator tapped through a long run keeps its view: the step log holds
// the latest steps, in order, and no more.
TEST(HeadlessMergeViewTest, TheStepLogKeepsTheLatestStepsOfALongRun) {
    HeadlessMergeView view;
    MergeItem item;
    for (int32_t i = 1; i <= 1000; ++i) view.Play("ShowClick", item, i);
    ASSERT_EQ(view.steps.size(), HeadlessMergeView::kKeptSteps);
    EXPECT_EQ(view.steps.front(), "ShowClick:" + std::to_string(1000 - HeadlessMergeView::kKeptSteps + 1));
    EXPECT_EQ(view.steps.back(), "ShowClick:1000");
    view.Play("InitView", item, 0);
    EXPECT_EQ(view.steps.size(), HeadlessMergeView::kKeptSteps);
    EXPECT_EQ(view.steps.back(), "InitView");
}

}  // namespace
}  // namespace merge
