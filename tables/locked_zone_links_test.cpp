// The locked-zone links.

#include <gtest/gtest.h>

#include "engine/log_console.h"
#include "tables/locked_zone_links.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace tables {
namespace {
namespace locked_zone_links_test {

TEST(LockedZoneLinks, ConnectsListedZonesBothWaysAndNeedsAllThreeTables) {
    testing::TableFolder folder;
    folder.Put(LockedZoneLinks::kZoneTable, samples::Zones({{1, 0, 0}, {2, 10, 0}, {3, 10, 10}}));
    // The pair {3, 99} names an id that has no zone row.
    folder.Put(LockedZoneLinks::kConnectionTable, samples::Connections({{1, 2}, {2, 3}, {3, 99}}));
    LockedZoneLinks links(folder.manager);
    EXPECT_FALSE(links.Init());  // no version-limit table yet
    EXPECT_FALSE(links.IsInitialized());
    folder.Put(LockedZoneLinks::kVersionLimitTable, samples::VersionLimits({3}));
    // The same object and manager are used again, so the earlier failure must not stick in either.
    ASSERT_TRUE(links.Init());
    // Pair {1, 2} gives zone 2 its neighbour 1 and pair {2, 3} then adds 3, hence this order.
    EXPECT_EQ(*links.Neighbours(2), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(*links.Neighbours(3), std::vector<int32_t>{2});  // 99 is not a listed zone
    // An id named by a connection alone gets no entry, so the result is null rather than an empty
    // vector.
    EXPECT_EQ(links.Neighbours(99), nullptr);
    EXPECT_EQ(links.LinkAt(10, 10), 3);
    EXPECT_EQ(links.PositionOf(2), (std::pair<int32_t, int32_t>{10, 0}));
    EXPECT_TRUE(links.IsVersionLimited(3));
    EXPECT_FALSE(links.IsVersionLimited(2));
}

}  // namespace locked_zone_links_test
}  // namespace
}  // namespace tables
