// Board cell views: the checkerboard and the order-target highlight.

#include "merge/merge_grid_view.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "merge/testing/merge_test_board.h"

namespace merge {
namespace {

class MergeGridViewTest : public testing::MergeBoardTest {
protected:
    void SetUp() override {
        MergeBoardTest::SetUp();
        board = engine::GameObject::Create("ChessBoard");
        manager.services.scene = {board, a, b, lit};
    }
    void TearDown() override {
        MergeBoardTest::TearDown();
        engine::Object::DestroyImmediate(board);
    }
    const engine::Sprite* Tile(int r, int c) { return manager.GetGrid(r, c)->_mergeGridView->mapImage->sprite.get(); }

    engine::GameObject* board = nullptr;
    std::shared_ptr<engine::Sprite> a = std::make_shared<engine::Sprite>("tile_a"),
                                    b = std::make_shared<engine::Sprite>("tile_b"),
                                    lit = std::make_shared<engine::Sprite>("tile_lit");
};

TEST_F(MergeGridViewTest, CheckerboardAndHighlight) {
    Start({{1010}});
    EXPECT_EQ(board->transform()->childCount(), 63);
    struct Case {
        int r, c;
        const engine::Sprite* tile;
    } cases[] = {{0, 0, a.get()}, {1, 1, a.get()}, {0, 1, b.get()}, {1, 0, b.get()}, {6, 8, a.get()}};
    for (const Case& k : cases) EXPECT_EQ(Tile(k.r, k.c), k.tile) << k.r << "," << k.c;
    manager.AddTargetId({101});
    EXPECT_EQ(Tile(0, 0), lit.get());
    manager.RemoveTargetId(101);
    EXPECT_EQ(Tile(0, 0), a.get());
    main->Destroy();
    EXPECT_EQ(manager.GetGrid(0, 0), nullptr);
}

}  // namespace
}  // namespace merge
