/*
 * Checks zone set-up, lookup, queries and state changes, first on data with no owner and then
 * inside a block of a world with a stub link manager. The unowned cases show the fallback size and
 * how full and unindexed set-up differ. The world case shows the setting's size, the raise from
 * Lock and the version step passed to the block.
 */
#include "home/terrain/terrain_forbidden_zone_data.h"

#include <gtest/gtest.h>

#include <string>

#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/terrain/terrain_block.h"
#include "home/world_data/utility.h"
#include "home/world_data/world_data.h"
#include "runtime/core/singleton.h"

namespace home {
namespace {
namespace terrain_forbidden_zone_data_test {

constexpr int32_t Lock = static_cast<int32_t>(ForbiddenZoneState::Lock);
constexpr int32_t EnableUnLock = static_cast<int32_t>(ForbiddenZoneState::EnableUnLock);

// Fixed values catch a change in how a box is hashed, which comparing two computed ids would miss.
TEST(InstanceIds, KnownCrcValues) {
    EXPECT_EQ(Utility::GetInstanceCRC64ID(int4{10, 20, 13, 23}), 0x8B9FFFF1ABFFFFFDull);
    EXPECT_EQ(Utility::GetInstanceCRC64ID(100000000ull, int4{16, 32, 32, 48}), 0x0EEFFFC496110C52ull);
}

// With no owner and no detached size given, the size falls to 3, so the zone at (10, 20) ends at
// (13, 23).
TEST(ForbiddenZones, UnlinkedSetupUsesSizeThreeAndHalfOpenQueries) {
    TerrainForbiddenZoneData zones;
    const ForbiddenZone in[] = {{10, 20, Lock}, {0, 0, 5}};
    EXPECT_EQ(zones.GetDataLength(), 0);
    zones.SetupData(4, int4{0, 0, 16, 32}, in);
    ASSERT_TRUE(zones.Inited());
    EXPECT_EQ(zones.GetDataLength(), 2);
    EXPECT_EQ(zones.ZoneSize(), 3);
    const ForbiddenZoneInstance& z = zones.GetData(int4{10, 20, 13, 23});
    EXPECT_EQ(z.instanceId, 0x8B9FFFF1ABFFFFFDull);
    EXPECT_EQ(z.zone.state, Lock);
    EXPECT_EQ(z.aabb, (int4{10, 20, 13, 23}));

    // (13, 23) is the exclusive high corner; (12, 22) is the last cell inside.
    EXPECT_TRUE(zones.QueryPoint({13, 23}).empty());
    ASSERT_EQ(zones.QueryPoint({12, 22}).size(), 1u);
    EXPECT_EQ(zones.QueryPoint({12, 22})[0].instanceId, z.instanceId);
    // Boxes {10, 20, 13, 23} and {0, 0, 3, 3} both overlap this area.
    EXPECT_EQ(zones.QueryArea({0, 0, 16, 32}).size(), 2u);

    // An empty list keeps the zones but takes the version.
    zones.SetupData(9, int4{0, 0, 16, 32}, {});
    EXPECT_EQ(zones.Version(), 9);
    EXPECT_EQ(zones.QueryArea({0, 0, 16, 32}).size(), 2u);
}

TEST(ForbiddenZones, SetDataCountsOnlyRealChanges) {
    TerrainForbiddenZoneData zones;
    const ForbiddenZone in[] = {{10, 20, Lock}};
    zones.SetupData(1, int4{0, 0, 16, 32}, in);
    const uint64_t id = zones.GetForbiddenZoneInstances()[0].instanceId;
    // Lock over Lock returns true yet leaves version 1; Unlocking then moves it to 2.
    EXPECT_TRUE(zones.SetData(id, ForbiddenZoneState::Lock));
    EXPECT_EQ(zones.Version(), 1);
    EXPECT_TRUE(zones.SetData(id, ForbiddenZoneState::Unlocking));
    EXPECT_EQ(zones.Version(), 2);
    EXPECT_EQ(zones.GetData(id).zone.state, static_cast<int32_t>(ForbiddenZoneState::Unlocking));
    EXPECT_FALSE(zones.SetData(id + 1, ForbiddenZoneState::Unlock));
}

TEST(ForbiddenZones, NoInitDataIsValidButNotQueryable) {
    TerrainForbiddenZoneData zones;
    const ForbiddenZone in[] = {{10, 20, Lock}};
    zones.SetupDataNoInit(3, in);
    EXPECT_TRUE(zones.Valid());
    EXPECT_EQ(zones.GetDataLength(), 1);
    EXPECT_FALSE(zones.Inited());
    EXPECT_EQ(zones.GetData(int4{10, 20, 13, 23}).instanceId, 0u);
    EXPECT_TRUE(zones.QueryPoint({11, 21}).empty());
    EXPECT_FALSE(zones.SetData(Utility::GetInstanceCRC64ID(int4{10, 20, 13, 23}), ForbiddenZoneState::Unlock));
    // Copying reads the list directly, so it works without the index and gives the input back in
    // its order.
    std::vector<ForbiddenZone> out;
    zones.CloneData(out);
    EXPECT_EQ(out, std::vector<ForbiddenZone>(std::begin(in), std::end(in)));
}

// Unlockable exactly at the positions it was given.
struct FixedLinks final : TerrainForbiddenZoneLinkManager {
    // The base class answers false until its Init succeeds, so this override lets the test run
    // without link tables.
    bool GetLFZEnableUnlock(int2 p) override { return p.x == 0 && p.y == 0; }
};

// Size 4 comes from the world's setting, so corner (4, 0) gives {4, 0, 8, 4}. The stub opens (0,
// 0) alone: that zone goes from Lock to EnableUnLock, (4, 0) stays Lock, and the zone stored as 5
// is not asked about.
TEST(ForbiddenZones, LinkedBlockTakesSettingSizeAndRaisesUnlockableZones) {
    Global::Singleton::ResetForTests();
    WorldSettingData d;
    d.gridSize = 1;
    d.gridCountSize = 16;
    d.blockCountSize = 2;
    d.areaCountSize = {2, 2};
    d.streamLoadHalfSize = 1;
    d.streamUnloadHalfSize = 2;
    d.ForbiddenZoneSize = 4;
    WorldData world;
    world.Init(1, 0, 0, d);
    FixedLinks links;
    world.SetForbiddenZoneLinkManager(&links);
    {
        TerrainBlock block;
        block.Init(WorldSetting::BaseBlockId, int4{0, 0, 16, 16}, &world, nullptr);
        PersistentTerrainExtendData extend;
        extend.Init(&block);
        const ForbiddenZone in[] = {{0, 0, Lock}, {4, 0, Lock}, {8, 0, 5}};
        // Taken before set-up, so the later check for exactly one step also proves that set-up
        // does not raise the block version.
        const uint32_t before = block.Version();
        extend.ForbiddenZoneData().SetupData(0, in);
        const auto list = extend.ForbiddenZoneData().GetForbiddenZoneInstances();
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0].zone.state, EnableUnLock);
        EXPECT_EQ(list[0].aabb, (int4{0, 0, 4, 4}));
        EXPECT_EQ(list[1].zone.state, Lock);
        EXPECT_EQ(list[2].zone.state, 5);
        // A state change raises the zone and block versions.
        EXPECT_TRUE(extend.ForbiddenZoneData().SetData(list[1].instanceId, ForbiddenZoneState::Unlock));
        EXPECT_EQ(block.Version(), before + 1);
        // The extend data is disposed before its block is recycled, and both end while the world
        // still exists.
        extend.Dispose();
        block.OnRecycle();
    }
    world.Dispose();
    Global::Singleton::ResetForTests();
}

}  // namespace terrain_forbidden_zone_data_test
}  // namespace
}  // namespace home
