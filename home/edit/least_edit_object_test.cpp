#include "home/edit/least_edit_object.h"

#include <gtest/gtest.h>

#include "home/world_data/testing/sample_world_setting.h"
#include "home/world_data/world_data.h"

namespace home {
namespace {

// Cells and logic positions part past grid size 1: the preview stands at
// the cell times the grid size, and its box stays in cells.
TEST(LeastEditObject, StandsAtTheCellsLogicPositionWhateverTheGridSize) {
    for (int32_t grid : {1, 2}) {
        SCOPED_TRACE(grid);
        WorldSettingData setting = world_testing::SampleWorld1Setting();
        setting.gridSize = grid;
        WorldData world;
        world.Init(1, 0, 0, setting);
        LeastEditObject preview;
        preview.Init(&world, nullptr, nullptr);
        preview.SizeHint({3, 2});
        preview.Reload(1, 0, 0, {3, 4}, ObjectFlipDirection::Right, false);
        EXPECT_EQ(preview.PadRecord().aabb, (int4{3, 4, 6, 6}));
        EXPECT_FLOAT_EQ(preview.IsoPosition().x, 3.0f * static_cast<float>(grid));
        EXPECT_FLOAT_EQ(preview.IsoPosition().y, 4.0f * static_cast<float>(grid));
        EXPECT_EQ(world.Setting().LogicPosToLogicGrid({preview.IsoPosition().x, preview.IsoPosition().y}), (int2{3, 4}));
        EXPECT_TRUE(preview.Hit({}, {5, 5}));
        EXPECT_FALSE(preview.Hit({}, {6, 5}));
        world.Dispose();
    }
}

}  // namespace
}  // namespace home
