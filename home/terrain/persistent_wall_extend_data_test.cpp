/*
 * Checks the wallpaper data of a wall block through its byte form, its edits and its clone, and
 * then the factory that builds extend objects by type number. The first two tests work on objects
 * without a block, so they see the data's own version and not a block's. The factory test changes
 * the installed creator, which is shared state, and sets it to null at the end.
 */
#include "home/terrain/persistent_wall_extend_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "home/format/home_formats_generated.h"
#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/world_data/utility.h"

namespace home {
namespace {
namespace persistent_wall_extend_data_test {

namespace IE = IsometricEngine;

TEST(WallExtend, RoundTripIsByteExactAndSetDataCountsRealChanges) {
    PersistentWallExtendData w;
    const WallpaperInfo in[] = {{{0, 0, 4, 1}, 7}, {{4, 0, 8, 1}, 9}};
    w.WallpaperData().SetupData(2, in);
    const auto bytes = w.ToBytes();
    PersistentWallExtendData back;
    ASSERT_TRUE(back.Convert(bytes, engine::Allocator::Persistent));
    EXPECT_EQ(back.ToBytes(), bytes);
    EXPECT_EQ(back.WallpaperData().Version(), 2);
    // The id is computed from the same box as the second entry, which is how SetupData keyed it.
    const uint64_t id = Utility::GetInstanceCRC64ID(int4{4, 0, 8, 1});
    EXPECT_EQ(back.WallpaperData().GetData(id).wallpaperInfo.wallpaperId, 9);
    // Wallpaper 9 is already set, so the call succeeds and the version stays 2; changing it to 3
    // below makes it 3.
    EXPECT_TRUE(back.WallpaperData().SetData(id, 9));
    EXPECT_EQ(back.WallpaperData().Version(), 2);
    EXPECT_TRUE(back.WallpaperData().SetData(id, 3));
    EXPECT_EQ(back.WallpaperData().Version(), 3);
    EXPECT_FALSE(back.WallpaperData().SetData(id + 1, 3));

    // The clone is a copy of its own.
    auto clone = back.Clone();
    // Made after cloning, so the clone must still show wallpaper 3.
    back.WallpaperData().SetData(id, 4);
    auto* c = static_cast<PersistentWallExtendData*>(clone.get());
    EXPECT_EQ(c->WallpaperData().GetData(id).wallpaperInfo.wallpaperId, 3);
}

TEST(WallExtend, EmptyListOnlyTakesTheVersionAndBadBytesChangeNothing) {
    PersistentWallExtendData w;
    const WallpaperInfo in[] = {{{0, 0, 4, 1}, 7}};
    w.WallpaperData().SetupData(1, in);

    PersistentWallExtendData empty;
    empty.WallpaperData().SetupData(5, {});
    // The payload carries version 5 and no list, so w goes from version 1 to 5 and keeps its one
    // wallpaper.
    ASSERT_TRUE(w.Convert(empty.ToBytes(), engine::Allocator::Persistent));
    EXPECT_EQ(w.WallpaperData().Version(), 5);
    EXPECT_EQ(w.WallpaperData().GetDataLength(), 1);

    // Taken after the version moved to 5, so the comparison covers both the version and the kept
    // entry.
    const auto before = w.ToBytes();
    EXPECT_FALSE(w.Convert(std::vector<uint8_t>{9, 9, 9, 9, 9, 9, 9, 9}, engine::Allocator::Persistent));
    EXPECT_EQ(w.ToBytes(), before);
}

TEST(WallExtend, FactoryBuildsTheTerrainAndWallObjects) {
    InstallHomeExtendDataCreator();
    PersistentTerrainExtendData t;
    // Even an object with no data writes a payload that can be read back, so it is enough to test
    // which class type 0 creates.
    const auto made = PersistentExtendDataFactory::CreatePersistentExtendData(0, t.ToBytes(),
                                                                              engine::Allocator::Persistent);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<PersistentTerrainExtendData*>(made.get()), nullptr);
    PersistentWallExtendData w;
    const auto wall = PersistentExtendDataFactory::CreatePersistentExtendData(1, w.ToBytes(),
                                                                              engine::Allocator::Persistent);
    EXPECT_NE(dynamic_cast<PersistentWallExtendData*>(wall.get()), nullptr);
    // Wall bytes are no terrain payload.
    EXPECT_EQ(PersistentExtendDataFactory::CreatePersistentExtendData(0, std::vector<uint8_t>(3, 1),
                                                                      engine::Allocator::Persistent),
              nullptr);
    // Without this, tests that run later in the same process would find the creator still
    // installed.
    PersistentExtendDataFactory::SetCreator(nullptr);
}

}  // namespace persistent_wall_extend_data_test
}  // namespace
}  // namespace home
