/*
 * Runs the tab rule and the starting storage on one LeastIsoEditMode2, with no world or engine set
 * up.
 */
#include "home/edit/least_iso_edit_mode2.h"

#include <gtest/gtest.h>

namespace home {
namespace {

// The tab-to-type rule, indoors and outdoors, and what Init stores.
TEST(LeastIsoEditMode2, TabsGiveTheFullFormsTypesAndACountOfZeroStoresNothing) {
    LeastIsoEditMode2 m;
    struct Case {
        bool outdoor;
        int32_t tab, type;
    };
    for (const Case& c : {Case{false, 0, 0}, Case{false, 1, 11}, Case{false, 4, 14}, Case{false, 5, -1}, Case{false, -1, -1},
                          Case{true, 0, 0}, Case{true, 1, 17}, Case{true, 2, 3}, Case{true, 13, 14}, Case{true, 14, -1}}) {
        // Init is what sets the outdoor flag, so it runs again before each lookup.
        m.Init(c.outdoor, {});
        EXPECT_EQ(m.GetTypeByIndex(c.tab), c.type) << (c.outdoor ? "outdoor " : "indoor ") << c.tab;
    }
    // The fields are build id, function id and count: the first entry adds no list at all, the
    // second adds id 8 twice.
    m.Init(true, {{1100100001, 7, 0}, {1100200001, 8, 2}});
    EXPECT_EQ(m.StoredCount(1100100001), 0);
    EXPECT_EQ(m.GetBuildingFuncId(1100100001), 0u);
    EXPECT_EQ(m.StoredCount(1100200001), 2);
    EXPECT_EQ(m.GetBuildingFuncId(1100200001), 8u);
}

}  // namespace
}  // namespace home
