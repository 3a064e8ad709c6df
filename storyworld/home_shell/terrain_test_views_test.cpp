/*
 * Checks the grid reader, the UV table, the choice of pieces and the corner weights directly on
 * small hand-made grids. The fixture at the end points the engine's data folder at a scratch
 * folder, so that the path from file through Reload to the built units can run as well.
 */
#include "storyworld/home_shell/terrain_test_views.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/testing/engine_fixture.h"
#include "engine/testing/scratch_dir.h"

namespace storyworld {
namespace {

using G = home::TerrainSurfaceGridPos;
using engine::Vector4;

TEST(TerrainTestGrid, ParsesRowsAndRefusesWhatIsNoGrid) {
    std::string error;
    auto grid = TerrainTestGrid::Parse("[[1, 2, 3], [4, 0]]", &error);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->width(), 3);
    // The outside value 9 can never be a parsed type, so getting it back proves that the lookup
    // left the grid.
    EXPECT_EQ(grid->At(2, 0, 9), 3);
    EXPECT_EQ(grid->At(2, 1, 9), 9);  // past the shorter row
    EXPECT_EQ(grid->At(-1, 0, 9), 9);
    // The cases cover each refusal in turn: the empty text and "[[1]" are not JSON, "{}" is no
    // array, "[1]" has a row that is no array, and the others fail the cell check. 5 is the first
    // value past the range, and "1" in quotes checks that a string is not taken for a number.
    for (const char* bad : {"", "{}", "[1]", "[[5]]", "[[-1]]", "[[1.5]]", "[[\"1\"]]", "[[1]"}) {
        SCOPED_TRACE(bad);
        // Without this a message left by the previous case would satisfy the check below.
        error.clear();
        EXPECT_FALSE(TerrainTestGrid::Parse(bad, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(TerrainSurfaceRenderQuickTestView, PredefinedPiecesSplitEachAtlasCellAtTheCuts) {
    TerrainSurfaceRenderQuickTest view;
    view.GeneratePredefinedUVs();
    struct Case {
        int inner, outer, pos;
        float x0, x1, y0, y1;
    } cases[] = {
        {0, 0, 0, 0.005f, 0.0357f, 0.005f, 0.0357f},
        {2, 3, 5, 0.375f + 0.0889f, 0.375f + 0.12f, 0.25f + 0.0357f, 0.25f + 0.0889f},
        {4, 1, 7, 0.125f + 0.0357f, 0.125f + 0.0889f, 0.5f + 0.0889f, 0.5f + 0.12f},
    };
    // The outer type moves the expected x and the inner type the expected y, so a table with the
    // two swapped fails on the second and third case.
    for (const Case& c : cases) {
        const auto& uv = view._predefinedUV[c.inner][c.outer][c.pos];
        EXPECT_NEAR(uv[0].x, c.x0, 1e-6f);
        EXPECT_NEAR(uv[1].x, c.x1, 1e-6f);
        EXPECT_NEAR(uv[0].y, c.y0, 1e-6f);
        EXPECT_NEAR(uv[1].y, c.y1, 1e-6f);
    }
    // The fields do not overlap here: 48 + 1024 + 5 = 1077.
    EXPECT_EQ(TerrainSurfaceRenderQuickTest::GetPreUVIndex(2, 3, 5), 3 << 4 | 2 << 9 | 5);
}

TEST(TerrainSurfaceRenderQuickTestView, BorderCellsSeeWaterBeyondTheGrid) {
    // Grass against water borders on every side; Ground over Water stays plain.
    const auto grass = *TerrainTestGrid::Parse("[[3]]", nullptr);
    // In a grid of one cell every neighbour lies outside and counts as Water, so each edge meets
    // the same situation.
    const auto ground = *TerrainTestGrid::Parse("[[1]]", nullptr);
    for (G edge : {G::Bottom, G::Left, G::Right, G::Top}) {
        EXPECT_EQ(TerrainSurfaceRenderQuickTest::PieceOf(grass, 0, 0, edge),
                  (std::array<int32_t, 3>{3, 0, static_cast<int32_t>(edge)}));
        EXPECT_EQ(TerrainSurfaceRenderQuickTest::PieceOf(ground, 0, 0, edge),
                  (std::array<int32_t, 3>{1, 1, static_cast<int32_t>(G::Center)}));
    }
    // Inside a grass patch the right edge of the middle cell is plain grass.
    const auto patch = *TerrainTestGrid::Parse("[[3,3,3],[3,3,3],[3,3,3]]", nullptr);
    // Only the position is compared here: Center means that no border is drawn towards an equal
    // neighbour.
    EXPECT_EQ(TerrainSurfaceRenderQuickTest::PieceOf(patch, 1, 1, G::Right)[2], static_cast<int32_t>(G::Center));
    // x = 2 is the last column, so the cell across the right edge is outside and the border to
    // Water appears.
    EXPECT_EQ(TerrainSurfaceRenderQuickTest::PieceOf(patch, 2, 1, G::Right),
              (std::array<int32_t, 3>{3, 0, static_cast<int32_t>(G::Right)}));
    // A corner piece agrees with the builder's own rule for the same neighbourhood.
    std::array<uint8_t, 9> around{0, 0, 0, 0, 3, 3, 0, 3, 3};
    // The neighbourhood of cell (0, 0) written out by hand: the row below and the column to the
    // left are outside and so 0. It also pins the order in which PieceOf collects the cells.
    int32_t uvIndex = 0, redirect = 0;
    home::TerrainSurfaceBuilder::UnpackUVID(home::TerrainSurfaceBuilder::GetSurfaceGridUVID(around, 4, G::LeftBottom),
                                            uvIndex, redirect);
    EXPECT_EQ(TerrainSurfaceRenderQuickTest::PieceOf(patch, 0, 0, G::LeftBottom),
              (std::array<int32_t, 3>{uvIndex / 5, uvIndex % 5, redirect}));
}

// The first case has Ground twice and still expects equal halves, since repeats add no weight and
// Water does not dilute the others.
TEST(TerrainSurfaceVexSplatView, CornerWeightsShareEveryNonWaterTypePresent) {
    struct Case {
        std::array<uint8_t, 4> cells;
        Vector4 want;
    } cases[] = {
        {{1, 1, 4, 0}, {0.5f, 0, 0, 0.5f}},
        {{2, 2, 2, 2}, {0, 1, 0, 0}},
        {{1, 2, 3, 4}, {0.25f, 0.25f, 0.25f, 0.25f}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(TerrainSurfaceVexSplatRenderQuickTest::CornerWeight(c.cells), c.want);
}

class TerrainTestViewsFile : public engine::testing::EngineTest {
protected:
    // The old data path is saved before it is replaced, because it is engine-wide state that later
    // tests would inherit.
    void SetUp() override {
        EngineTest::SetUp();
        previous_ = engine::Application::dataPath();
        engine::Application::SetDataPath(folder_.path());
    }
    void TearDown() override {
        // Restored while folder_ still exists, as members are destroyed only after TearDown.
        engine::Application::SetDataPath(previous_);
        EngineTest::TearDown();
    }
    engine::testing::ScratchFolder folder_;
    std::string previous_;
};

TEST_F(TerrainTestViewsFile, RecalcReadsTheGridFileAndBordersSeeGroundInTheSplatView) {
    // RelativePath begins with a slash because it is appended to the data path; the scratch folder
    // takes the name without it.
    folder_.Put(std::string(TerrainTestGrid::RelativePath).substr(1), "[[3, 0], [1, 4]]");
    auto* go = engine::GameObject::Create("TerrainTest");
    auto* nine = go->AddComponent<TerrainSurfaceRenderQuickTest>();
    auto* splat = go->AddComponent<TerrainSurfaceVexSplatRenderQuickTest>();
    EXPECT_EQ(TerrainSurfaceRenderQuickTest::ins, nine);
    nine->recalc = splat->recalc = true;
    engine::FrameDriver::RunFrame(1.0f / 30);
    EXPECT_FALSE(nine->recalc);
    ASSERT_EQ(nine->units.size(), 4u);
    EXPECT_EQ(nine->uvs.size(), 4u * 18);
    // Units are stored row by row, so in this grid of width 2 the index is 2 * y + x.
    EXPECT_EQ(nine->units[3].position, (engine::Vector3{0, 1, 1}));  // x 1, y 1
    EXPECT_EQ(nine->units[2].position, (engine::Vector3{-1, 0.5f, 0.5f}));
    // The grass cell's centre piece is plain grass in the atlas.
    EXPECT_EQ(nine->uvs[8], nine->_predefinedUV[3][3][4][0]);
    ASSERT_EQ(splat->weights.size(), 4u);
    // Cell (0, 0) grass: its corner towards (-1, 0), (-1, 1), (0, 1) sees
    // Ground beyond the grid and the ground cell above.
    EXPECT_EQ(splat->weights[0][0], (Vector4{0.5f, 0, 0.5f, 0}));
    // Towards (1, 0) water, (1, 1) snow, (0, 1) ground.
    EXPECT_EQ(splat->weights[0][1], (Vector4{1.0f / 3, 0, 1.0f / 3, 1.0f / 3}));
    // Its lower corners look past the grid only: grass and ground.
    EXPECT_EQ(splat->weights[0][3], (Vector4{0.5f, 0, 0.5f, 0}));
}

TEST_F(TerrainTestViewsFile, AMissingOrBrokenFileIsLoggedAndKeepsTheLastBuild) {
    // The view has no mesh template, so Rebuild stops after units and UVs and needs no game
    // object.
    TerrainSurfaceRenderQuickTest view;
    view.GeneratePredefinedUVs();
    EXPECT_FALSE(view.Reload());
    EXPECT_TRUE(log_.Contains("cannot read"));
    folder_.Put(std::string(TerrainTestGrid::RelativePath).substr(1), "[[1]]");
    ASSERT_TRUE(view.Reload());
    // 7 is valid JSON but no surface type, so this failure comes from the parser and not from a
    // missing file.
    folder_.Put(std::string(TerrainTestGrid::RelativePath).substr(1), "[[7]]");
    EXPECT_FALSE(view.Reload());
    // The single unit of the "[[1]]" grid is still there, as a failed Reload never reaches
    // Rebuild.
    EXPECT_EQ(view.units.size(), 1u);
}

}  // namespace
}  // namespace storyworld
