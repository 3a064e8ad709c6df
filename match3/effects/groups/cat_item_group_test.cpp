#include "match3/effects/groups/cat_item_group.h"

#include <gtest/gtest.h>

#include "match3/items/map_items.h"
#include "match3/testing/group_fixture.h"
#include "match3/testing/hit_recorder.h"

namespace Core {
namespace {
namespace cat_item_group_test {

using namespace testing;

struct FakeCat : FixedItem<FakeCat, ItemType::Cat>, ICatItem {
    Dir direction = Dir::None;
    void SetDirection(Dir d) override { direction = d; }
};
struct FakeCatBall : FixedItem<FakeCatBall, ItemType::CatBall>, ICatBallItem {
    int32_t lastIndex = -1;
    void setLastRowCol(int32_t i) override { lastIndex = i; }
};
struct FakeCatLine : MapItem {};

// A cat at (0,0) walking right to its ball at (0,3); "CatMoveTime" 0.2 s
// (13 frames), "CatDestroyItemTime" 0.1 s.
struct CatLevel {
    explicit CatLevel(std::vector<std::string> rows = {"#12#", "2121", "1212"}) : level(rows) {
        params.set(ItemType::Cat, {{"CatMoveTime", 0.2f}, {"CatDestroyItemTime", 0.1f}});
        // The built-in maker (installed by the level) comes back afterwards.
        builtIn = GroupMemberMakers::catLine;
        GroupMemberMakers::catLine = [](RowCol at, RowCol, RowCol) {
            auto line = std::make_shared<FakeCatLine>();
            line->init(at.row, at.col, 1, ItemType::CatLineMap);
            return std::static_pointer_cast<Item>(line);
        };
        cat = level.place(FakeCat::getItem(0, 0, 1), 0, 0);
        ball = level.place(FakeCatBall::getItem(0, 3, 1), 0, 3);
        level.inFrame([&] {
            itemData record;
            record.path = std::vector<RowCol>{{0, 0}, {0, 1}, {0, 2}, {0, 3}};
            group.Init({&record});
            group.pathData = nullptr;
        });
    }
    ~CatLevel() { GroupMemberMakers::catLine = builtIn; }
    void hit() {
        level.inFrame([&] { group.OnHit(HitProperty(HitSource::Match, ColorType::None, HitSource::None, 1)); });
    }
    void stable() {
        level.inFrame([&] {
            if (group.CanExeStableEffect()) group.StableEffect();
        });
        group.RefreshStatus();
    }
    ItemType typeAt(int32_t r, int32_t c) {
        GameItem* g = level.piece(r, c);
        return g != nullptr ? g->itemType : ItemType::None;
    }
    GroupMemberMakers::CatLineMaker builtIn;
    ViewParams params;
    ItemLevel level;
    CatItemGroup group;
    FakeCat* cat = nullptr;
    FakeCatBall* ball = nullptr;
};

TEST(CatGroup, SetUpFacesTheCatAlongThePathAndLaysTheInnerLine) {
    CatLevel t;
    EXPECT_EQ(t.cat->direction, Dir::Right);
    EXPECT_EQ(t.ball->lastIndex, 2);
    EXPECT_EQ(t.group.PathMapList().size(), 2u);
    EXPECT_EQ(t.group.GetRemainCanHitCount(), 3);
}

TEST(CatGroup, HitsDuringTheMoveAreWalkedBetweenMovesOneStepAfterAnotherUpToTheBall) {
    CatLevel t;
    for (int i = 0; i < 4; ++i) t.hit();  // one more than the cells left
    EXPECT_EQ(t.group.thisRoundHittedNum, 4);
    EXPECT_EQ(t.group.GetRemainCanHitCount(), 7);  // pending steps are added
    EXPECT_TRUE(t.group.hasGetBall);
    EXPECT_EQ(t.cat->level(), 7);

    // Logic frames of 16 ms: the move takes 13, the swap 9 more, the next
    // step starts 16 after arrival.
    t.stable();
    EXPECT_TRUE(t.group.isMoving);
    t.level.frames(13);  // arrival: the swap is shown and made 8 view frames later
    EXPECT_EQ(t.typeAt(0, 0), ItemType::Cat);
    t.level.frames(9);
    EXPECT_EQ(t.typeAt(0, 1), ItemType::Cat);
    EXPECT_EQ(t.typeAt(0, 0), ItemType::Color);  // the piece ends behind the cat
    t.level.frames(7);
    EXPECT_EQ(t.group.currentPathIndex, 2);  // the second step is under way
    t.level.frames(22);
    EXPECT_EQ(t.typeAt(0, 2), ItemType::Cat);
    t.level.frames(7 + 13);  // onto the ball: it goes at once, the cat stands there
    EXPECT_TRUE(t.group.isDead);
    EXPECT_EQ(t.typeAt(0, 3), ItemType::Cat);
    EXPECT_EQ(t.level.cell(0, 3)->getItemByType(ItemType::CatBall), nullptr);
    t.level.frames(7);  // 0.1 s later the cat goes too
    EXPECT_EQ(t.typeAt(0, 3), ItemType::None);
    t.level.frames(20);
    EXPECT_FALSE(t.group.isMoving);
    EXPECT_FALSE(t.group.CanExeStableEffect());
}

TEST(CatGroup, AStepIntoACellOffTheBoardIsSpentWithoutMoving) {
    CatLevel t({"#1x#", "2121", "1212"});
    EXPECT_EQ(t.group.PathMapList().size(), 1u);  // no line where there is no cell
    t.hit();
    t.hit();
    t.stable();
    t.level.frames(13 + 16);
    EXPECT_EQ(t.typeAt(0, 1), ItemType::Cat);
    EXPECT_FALSE(t.group.isMoving);
    EXPECT_EQ(t.group.thisRoundHittedNum, 0);
    EXPECT_EQ(t.group.currentPathIndex, 1);
}

TEST(CatGroup, ACatWalkingOutOfWaterCarriesForcedWaterHitsIntoTheCellsItEnters) {
    for (bool wet : {true, false}) {
        SCOPED_TRACE(wet);
        HitTables tables;
        tables.hit(3006);
        tables.apply();
        CatLevel t;
        HitRecorder recorder(&t.level.time);
        // Every board cell carries a water item; a wet one shows its view.
        auto* water = dynamic_cast<WaterMapItem*>(t.level.cell(0, 0)->getItemByType(ItemType::WaterMap));
        ASSERT_NE(water, nullptr);
        water->hasCreateView = wet;
        ASSERT_NE(t.group.waterHook(), nullptr);
        t.hit();
        t.hit();
        t.stable();
        t.level.frames(13 + 9 + 7 + 1);  // into the second step
        std::vector<RowCol> wetted;
        for (const RecordedHit& h : recorder.hits)
            if (h.id == 3006) wetted.emplace_back(h.row, h.col);
        if (wet)
            EXPECT_EQ(wetted, (std::vector<RowCol>{{0, 1}, {0, 2}}));
        else
            EXPECT_TRUE(wetted.empty());
    }
}

TEST(CatGroup, TheGameLaysTheInnerLineWithItsPathNeighbours) {
    // The maker the item kinds install, none of a test's own.
    ItemLevel level({"#12#", "2121", "1212"});
    ASSERT_TRUE(GroupMemberMakers::catLine);
    level.place(FakeCat::getItem(0, 0, 1), 0, 0);
    level.place(FakeCatBall::getItem(0, 3, 1), 0, 3);
    CatItemGroup group;
    level.inFrame([&] {
        itemData record;
        record.path = std::vector<RowCol>{{0, 0}, {0, 1}, {0, 2}, {0, 3}};
        group.Init({&record});
        group.pathData = nullptr;
    });
    for (int32_t c = 1; c <= 2; ++c) {
        SCOPED_TRACE(c);
        auto* line = dynamic_cast<CatLineMapItem*>(level.cell(0, c)->getItemByType(ItemType::CatLineMap));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->prePathRowCol, RowCol(0, c - 1));
        EXPECT_EQ(line->nextPathRowCol, RowCol(0, c + 1));
    }
    EXPECT_EQ(group.PathMapList().size(), 2u);
    group.OnDestroy();
}

}  // namespace cat_item_group_test
}  // namespace
}  // namespace Core
