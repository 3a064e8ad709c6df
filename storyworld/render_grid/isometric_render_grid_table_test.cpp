// Cells of world positions, a world's render grid rows across areas (first
// step and first row win) and the cell bindings of furniture slots.

#include "storyworld/render_grid/isometric_render_grid_table.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/log_console.h"
#include "storyworld/testing/scene_tables.h"

namespace storyworld {
namespace {
namespace render_grid_table_test {

// A coordinate is divided by the step and rounded, with exact halves going to the even neighbour:
// at step 2, 3 gives 1.5 and cell 2, while 5 gives 2.5 and also cell 2. A cell is therefore a
// square centred on its index times the step.
TEST(GridUtilities, HalvesRoundToEvenWithOffset) {
    struct Case {
        float x;
        int32_t cell;
    } cases[] = {{3.0f, 2}, {5.0f, 2}, {-3.0f, -2}, {2.9f, 1}, {1.0f, 0}, {-1.0f, 0}, {7.0f, 4}};
    for (const Case& c : cases) EXPECT_EQ(GridUtilities::GetGridCoords(2.0f, c.x, c.x).x, c.cell) << c.x;
    // The offset is added after rounding: (3, 5) falls in cell (2, 2), and (-1, 1) moves it to (1,
    // 3).
    EXPECT_EQ(GridUtilities::GetGridCoords(2.0f, 3.0f, 5.0f, {-1, 1}), (GridCell{1, 3}));
    EXPECT_TRUE(GridUtilities::Contains({1, 1}, 2.0f, 3.0f, 3.0f, 9.0f, 9.0f));    // touches at the square's edge
    EXPECT_FALSE(GridUtilities::Contains({1, 1}, 2.0f, 3.1f, 0.0f, 9.0f, 9.0f));
    // Ranges between cells include their maximum corner, so (3, 2) is inside while x = 4 is not.
    EXPECT_TRUE(GridUtilities::Contains({0, 0}, {3, 2}, {3, 2}));
    EXPECT_FALSE(GridUtilities::Contains({0, 0}, {3, 2}, {4, 0}));
}

// Each string in infos holds bare JSON fields without braces, because the fid and the enclosing
// braces are added here. The coords string likewise comes without its brackets.
std::string Rows(float step, const std::vector<std::pair<int64_t, std::string>>& infos, const std::string& coords) {
    std::string s = "{\"GridStep\":" + std::to_string(step) + ",\"GridInfos\":[";
    for (size_t i = 0; i < infos.size(); ++i)
        s += (i ? "," : "") + std::string("{\"Fid\":") + std::to_string(infos[i].first) + "," + infos[i].second + "}";
    return s + "],\"Coords\":[" + coords + "]}";
}

TEST(RenderGridTable, AreasShareTheFirstStepAndFirstRow) {
    tables::testing::TableFolder folder;
    const int64_t chair = IsometricSceneUtility::CreateFid(2, 1, 1, 0, 1, 0);
    const int64_t lamp = IsometricSceneUtility::CreateFid(2, 1, 1, 1, 1, 0);
    testing::PutJson(folder, "AreaRenderGrid", "RG/A1.bin",
                     Rows(2.0f,
                          {{chair, R"("MinMax":{"X":0,"Y":0,"Z":2,"W":2},"GridCoords":[0,1,9])"},
                           {lamp, R"("MinMax":{"X":9,"Y":9,"Z":11,"W":11},"GridCoords":[2])"}},
                          R"({"X":0,"Y":0},{"X":1,"Y":1},{"X":5,"Y":5})"));
    testing::PutJson(folder, "AreaRenderGrid", "RG/A2.bin",
                     Rows(3.0f, {{chair, R"("MinMax":{"X":50,"Y":50,"Z":52,"W":52},"GridCoords":[0])"}}, R"({"X":7,"Y":7})"));
    IsometricRenderGridTable t(3);
    // Before any area is loaded the step reads -1 and the grid counts as unsupported.
    EXPECT_FALSE(t.SupportRG());
    EXPECT_EQ(t.GridStep(), -1.0f);
    engine::ScopedLogCapture log;
    ASSERT_TRUE(t.LoadTable(folder.manager, 1, "RG/A1.bin"));
    // The second area disagrees on the step and repeats the chair with other bounds. The load
    // still succeeds and its cell (7, 7) is kept, but the step stays 2 and the chair stays with
    // area 1.
    ASSERT_TRUE(t.LoadTable(folder.manager, 2, "RG/A2.bin"));
    EXPECT_TRUE(log.Contains("The area grid step is inconsistent!!!!!"));
    EXPECT_EQ(t.GridStep(), 2.0f);
    EXPECT_TRUE(t.SupportRG());
    EXPECT_TRUE(t.HadAreaRGTag(2));
    EXPECT_FALSE(t.HadAreaRGTag(0));
    EXPECT_FALSE(t.HadAreaRGTag(7));
    EXPECT_EQ(t.GetFRGInfo(chair).area, 1);  // the first row of a fid wins
    EXPECT_FALSE(t.HadFurnitureRGTag(chair + 100));
    std::vector<GridCell> cells;
    t.ForEachCell(chair, [&](GridCell c) { cells.push_back(c); });
    EXPECT_EQ(cells, (std::vector<GridCell>{{0, 0}, {1, 1}}));  // index 9 lies outside the area's cells
    EXPECT_EQ(t.GetGridCoords(1, 2), (GridCell{5, 5}));
    EXPECT_EQ(t.CellMin(), (GridCell{0, 0}));
    EXPECT_EQ(t.CellMax(), (GridCell{7, 7}));
    // Area 1 lists three cells, so index 3 is one past its end.
    EXPECT_EQ(t.GetGridCoords(1, 3), std::nullopt);
    // The lamp's cells (4,4)-(6,6) touch a view ending at (4,4).
    EXPECT_TRUE(t.FRGInView(lamp, {0, 0}, {4, 4}));
    // The view ends at x = 3, one short of the lamp's first column: 9 / 2 = 4.5 rounds to 4.
    EXPECT_FALSE(t.FRGInView(lamp, {0, 0}, {3, 9}));
    // A fid without a row is out of view however large the view is.
    EXPECT_FALSE(t.FRGInView(chair + 100, {-99, -99}, {99, 99}));
}

TEST(GridManager, BindsEachSlotOncePerCell) {
    GridManager g({0, 0}, {3, 3});
    EXPECT_FALSE(g.BindFurnitureSlot({4, 0}, 7));  // outside the cells the rows list
    // A refused binding creates no node, and a cell has none until its first slot is bound.
    EXPECT_EQ(g.GetGridNode({1, 2}), nullptr);
    EXPECT_TRUE(g.BindFurnitureSlot({1, 2}, 7));
    EXPECT_FALSE(g.BindFurnitureSlot({1, 2}, 7));
    EXPECT_TRUE(g.BindFurnitureSlot({1, 2}, 3));
    g.UnbindFurnitureSlot({1, 2}, 7);
    // Unbinding at a cell outside the grid must be harmless.
    g.UnbindFurnitureSlot({9, 9}, 7);
    ASSERT_NE(g.GetGridNode({1, 2}), nullptr);
    EXPECT_EQ(g.GetGridNode({1, 2})->fslotIndexs, std::vector<int32_t>{3});
    // Slot 3 is still bound here, so the reset itself has to drop the node.
    g.Reset();
    EXPECT_EQ(g.GetGridNode({1, 2}), nullptr);
}

}  // namespace render_grid_table_test
}  // namespace
}  // namespace storyworld
