// Board cell views: the checkerboard and the order-target highlight.

#include "merge/merge_grid_view.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "merge/testing/merge_test_board.h"

namespace merge {
namespace {

// Gives the board a scene object and three tile sprites, so that starting it builds real cell
// views whose sprites can be compared by pointer.
class MergeGridViewTest : public testing::MergeBoardTest {
protected:
    void SetUp() override {
        MergeBoardTest::SetUp();
        board = engine::GameObject::Create("ChessBoard");
        // Set before Start, since the cell views are built from it: the even tile, the odd tile,
        // then the highlight.
        manager.services.scene = {board, a, b, lit, nullptr};
    }
    void TearDown() override {
        // The base goes first, so the board is taken down while the object holding its cell views
        // still exists.
        MergeBoardTest::TearDown();
        engine::Object::DestroyImmediate(board);
        testing::ResetCellGeometry();
    }
    const engine::Sprite* Tile(int r, int c) { return manager.GetGrid(r, c)->_mergeGridView->mapImage->sprite.get(); }

    engine::GameObject* board = nullptr;
    std::shared_ptr<engine::Sprite> a = std::make_shared<engine::Sprite>("tile_a"),
                                    b = std::make_shared<engine::Sprite>("tile_b"),
                                    lit = std::make_shared<engine::Sprite>("tile_lit");
};

TEST_F(MergeGridViewTest, CheckerboardAndHighlight) {
    Start({{1010}});
    // 7 rows of 9 columns make 63 cell views.
    EXPECT_EQ(board->transform()->childCount(), 63);
    struct Case {
        // The tile follows the parity of row plus column: 0 + 0 and 6 + 8 = 14 are even and take
        // the first sprite, 0 + 1 is odd and takes the second.
        int r, c;
        const engine::Sprite* tile;
    } cases[] = {{0, 0, a.get()}, {1, 1, a.get()}, {0, 1, b.get()}, {1, 0, b.get()}, {6, 8, a.get()}};
    for (const Case& k : cases) EXPECT_EQ(Tile(k.r, k.c), k.tile) << k.r << "," << k.c;
    // The layout value 1010 is item 101 with cover 0, so making 101 a target lights cell (0, 0).
    // Removing it brings back the tile that the parity gives.
    manager.AddTargetId({101});
    EXPECT_EQ(Tile(0, 0), lit.get());
    manager.RemoveTargetId(101);
    EXPECT_EQ(Tile(0, 0), a.get());
    main->Destroy();
    EXPECT_EQ(manager.GetGrid(0, 0), nullptr);
}

// The cell size and offsets are measured from the placed views, so scale and position both count:
// the width becomes 2 * 0.9702 = 1.9404, and the x offset 1 + 2 * -4.028743 = -7.057486.
TEST_F(MergeGridViewTest, ABoardPlacedElsewhereMeasuresItsCells) {
    board->transform()->SetPosition({1.0f, -0.5f, 0.0f});
    board->transform()->SetLocalScale({2.0f, 2.0f, 1.0f});
    Start({{1010}});
    EXPECT_FLOAT_EQ(MergeConst::CellWidth, 2.0f * MergeConst::layoutCellWidth);
    EXPECT_FLOAT_EQ(MergeConst::CellHeight, 2.0f * MergeConst::layoutCellHeight);
    EXPECT_FLOAT_EQ(MergeConst::OffSetX, 1.0f + 2.0f * MergeConst::layoutOffSetX);
    EXPECT_FLOAT_EQ(MergeConst::OffSetY, -0.5f + 2.0f * MergeConst::layoutOffSetY);
    // Drops land in the cell under the point, and pieces stand on their cells.
    for (auto [r, c] : {std::pair{0, 0}, {3, 4}, {6, 8}}) {
        const engine::Vector3 centre = manager.GetGridCenterXY(r, c);
        const engine::Vector3 laid = manager.GetGrid(r, c)->_mergeGridView->transform()->position();
        EXPECT_FLOAT_EQ(centre.x, laid.x);
        EXPECT_FLOAT_EQ(centre.y, laid.y);
        int32_t row = -1, col = -1;
        // Takes y before x. The point lies 0.4 of a cell off the centre both ways, within the half
        // cell that still belongs to it; CellHeight is negative, so adding it goes down the board.
        EXPECT_TRUE(manager.GetRowCol(centre.y + 0.4f * MergeConst::CellHeight, centre.x - 0.4f * MergeConst::CellWidth,
                                      row, col));
        EXPECT_EQ(row, r);
        EXPECT_EQ(col, c);
    }
    EXPECT_FLOAT_EQ(At(0, 0)->GetPosition().x, manager.GetGridCenterXY(0, 0).x);
}

}  // namespace
}  // namespace merge
