/*
 * Checks the cropper group against fake croppers whose state the tests set directly. CropperLevel
 * builds a small board with two croppers wanting colour 1, raises the game events by hand and
 * plays the stable phase itself. One test follows which cropper gets a piece, the other when a
 * full cropper starts.
 */
#include "match3/effects/groups/cropper_item_group.h"

#include <gtest/gtest.h>

#include "match3/testing/group_fixture.h"

namespace Core {
namespace {
namespace cropper_item_group_test {

using namespace testing;

// Counts calls instead of acting: GetNeedColor raises collected and StartMove raises starts.
// StartMove also sets moving, which stays true, so a started cropper no longer counts as idle.
struct FakeCropper : FixedItem<FakeCropper, ItemType::Cropper>, ICropperItem {
    ColorType want = ColorType::Color1;
    int32_t sortId = 0, need = 2, collected = 0, starts = 0;
    bool canCollect = true, moving = false;
    float delay = 0.1f;
    ColorType GetTargetColorType() const override { return want; }
    int32_t GetSortId() const override { return sortId; }
    bool CollectEnd() const override { return collected >= need; }
    bool getCanCollect() const override { return canCollect; }
    bool isNotMoving() const override { return !moving; }
    float getDelayTime() const override { return delay; }
    void GetNeedColor(GameItem*) override { ++collected; }
    void StartMove() override {
        ++starts;
        moving = true;
    }
};

// Two croppers of colour 1: the one at (0,3) comes first in the level data.
struct CropperLevel {
    CropperLevel() : level({"#12#", "2121", "1212"}) {
        left = level.place(FakeCropper::getItem(0, 0, 1), 0, 0);
        right = level.place(FakeCropper::getItem(0, 3, 1), 0, 3);
        // The sort ids run against the column order, so list order and dispatch order can be told
        // apart.
        left->sortId = 2;
        right->sortId = 1;
        record.dynamicPath = std::vector<RowCol>{{0, 3}, {0, 0}};
        level.inFrame([&] { group.Init({&record}); });
    }
    // Members die in reverse order, the group before the level whose events still hold its
    // handlers; OnDestroy disarms those first.
    ~CropperLevel() { group.OnDestroy(); }
    void destroyPiece(int32_t r, int32_t c) {
        // The event is raised without taking the piece off the board here, so a test can report
        // (1,1) repeatedly.
        level.inFrame([&] { level.L().gameEvents.onItemDestroy(level.piece(r, c)); });
    }
    void stable() {
        level.inFrame([&] {
            if (group.CurExecuteState() == StableExeState::ESESNull && group.CanExeStableEffect()) group.StableEffect();
        });
        // Back to the null state, otherwise the guard above would skip the effect on the next
        // call.
        group.RefreshStatus();
    }
    ItemLevel level;
    itemData record;
    CropperItemGroup group;
    FakeCropper* left = nullptr;
    FakeCropper* right = nullptr;
};

TEST(CropperGroup, PiecesGoToTheFirstCropperByRecordUntilItIsFullAndSkipCoveredOnes) {
    CropperLevel t;
    ASSERT_EQ(t.group.Items().size(), 2u);
    EXPECT_EQ(t.group.Items()[0], static_cast<ICropperItem*>(t.left));  // row by row, column by column
    t.destroyPiece(1, 1);  // colour 1
    t.destroyPiece(1, 0);  // colour 2: no cropper wants it
    EXPECT_EQ(t.right->collected, 1);
    EXPECT_EQ(t.left->collected, 0);
    t.right->canCollect = false;
    t.destroyPiece(1, 1);
    EXPECT_EQ(t.left->collected, 1);
    t.right->canCollect = true;
    // Counts stand at one each. The first piece fills the right cropper (2 of 2), so the second
    // goes to the left one, which is then full as well.
    t.destroyPiece(1, 1);
    t.destroyPiece(1, 1);
    EXPECT_EQ(t.right->collected, 2);
    EXPECT_EQ(t.left->collected, 2);
    EXPECT_FALSE(t.group.isCollectingColor(ColorType::Color1));
    // A piece reported by the cleaner counts the same way.
    t.left->need = 3;
    t.level.inFrame([&] { t.level.L().gameEvents.onGameItemCollectByCleaner(t.level.piece(1, 1), 0); });
    EXPECT_EQ(t.left->collected, 3);
}

TEST(CropperGroup, AFullCropperStartsInTheNextStablePhaseAfterItsDelayAndOnlyOnce) {
    CropperLevel t;
    t.right->collected = 2;
    t.stable();
    EXPECT_EQ(t.right->starts, 0);
    t.level.frames(7);  // 0.1 s
    EXPECT_EQ(t.right->starts, 1);
    t.stable();  // still driving: not started again
    t.level.frames(7);
    EXPECT_EQ(t.right->starts, 1);
    EXPECT_EQ(t.left->starts, 0);

    // A cropper that ended its drive before its start is not started.
    t.left->collected = 2;
    t.stable();
    // The start is already scheduled at this point; leaving the list is what makes the delayed
    // call skip it.
    t.level.inFrame([&] { t.group.ItemNoticeGroup(t.left, StableExeState::ESESExeEnd); });
    t.level.frames(7);
    EXPECT_EQ(t.left->starts, 0);
    EXPECT_EQ(t.group.Items().size(), 1u);
}

}  // namespace cropper_item_group_test
}  // namespace
}  // namespace Core
