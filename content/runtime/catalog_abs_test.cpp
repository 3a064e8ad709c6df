/*
 * Checks that both outputs apply the same filter and that set_ab appends.
 */
#include "content/runtime/catalog_abs.h"

#include <gtest/gtest.h>

namespace AssetBundleMgr {
namespace {
namespace catalog_abs_test {

TEST(CatalogAbs, EntriesWithTheSameFirstBundleCountOnce) {
    CatalogAbs c;
    c.datas = {{"a", "k1", {"b1", "b2"}}, {"b", "k2", {"b1", "b9"}}, {"c", "k3", {}}, {"d", "k4", {"b3"}}};
    // k2 repeats b1, so its b9 is dropped; k3 has no bundles and adds no empty line.
    EXPECT_EQ(c.ToDependencies().datas, (std::vector<std::string>{"b1", "b2", "b3"}));
    EXPECT_EQ(c.ToDependencieString(), "b1\tb2\nb3\n");
    DLCAbData d;
    d.set_ab("x");
    d.set_ab("y");
    EXPECT_EQ(d.ab(), "x");
    EXPECT_EQ(d.abs.size(), 2u);
}

}  // namespace catalog_abs_test
}  // namespace
}  // namespace AssetBundleMgr
