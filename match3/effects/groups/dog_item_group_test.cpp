#include "match3/effects/groups/dog_item_group.h"

#include <gtest/gtest.h>

#include "match3/testing/group_fixture.h"

namespace Core {
namespace {
namespace dog_item_group_test {

using namespace testing;

struct FakeDog : FixedItem<FakeDog, ItemType::Dog>, IDogItem {
    RowCol previous, current, next;
    void SetDirCells(RowCol p, RowCol c, RowCol n) override { previous = p, current = c, next = n; }
};
struct FakeBall : FixedItem<FakeBall, ItemType::DogBall> {};
struct FakeTreat : MovableItem<FakeTreat, ItemType::DogTreats> {};
struct FakeDogLine : MapItem {
    RowCol previous, next;
    bool isStart = false;
};

// Dogs walk row 0 from (0,0) to the ball at (0,4) and row 2 from (2,0) to
// the ball at (2,3); the pieces between stand on the dog lines.
struct DogLevel {
    // The built-in maker comes back afterwards, for the tests that run next.
    GroupMemberMakers::DogLineMaker builtIn = GroupMemberMakers::dogLine;
    DogLevel()
        : level({"#123#", "21212", "#34#1", "12121"}, [](LevelData& d) {
              d.dogs.push_back({1, 0, 0, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}});
              d.dogs.push_back({2, 2, 0, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}});
          }) {
        GroupMemberMakers::dogLine = [](RowCol at, RowCol previous, RowCol next, bool isStart) {
            auto line = std::make_shared<FakeDogLine>();
            line->init(at.row, at.col, 1, ItemType::DogLine);
            line->previous = previous, line->next = next, line->isStart = isStart;
            return std::static_pointer_cast<Item>(line);
        };
        dog0 = level.place(FakeDog::getItem(0, 0, 1), 0, 0);
        level.place(FakeBall::getItem(0, 4, 1), 0, 4);
        level.place(FakeDog::getItem(2, 0, 1), 2, 0);
        level.place(FakeBall::getItem(2, 3, 1), 2, 3);
        for (std::size_t i = 0; i < 2; ++i) {
            groups[i].indexID = static_cast<int32_t>(i);
            level.groups.byKind[EItemGroup::EIGDog].push_back(&groups[i]);
        }
        level.inFrame([&] {
            for (std::size_t i = 0; i < 2; ++i) {
                itemData record;
                record.path = level.record->dogs[i].path;
                groups[i].Init({&record});
                groups[i].pathData = nullptr;
            }
        });
    }
    ~DogLevel() {
        for (auto& g : groups) g.OnDestroy();
        GroupMemberMakers::dogLine = builtIn;
    }
    void treat() {
        level.inFrame([&] {
            auto t = FakeTreat::getItem(5, 5, 1);
            level.L().gameEvents.onItemDestroy(t.get());
        });
    }
    void stable(DogItemGroup& g) {
        level.inFrame([&] {
            if (g.CanExeStableEffect()) g.StableEffect();
        });
        g.RefreshStatus();
    }
    ItemType typeAt(int32_t r, int32_t c) {
        GameItem* g = level.piece(r, c);
        return g != nullptr ? g->itemType : ItemType::None;
    }
    bool held(int32_t r, int32_t c) { return level.cell(r, c)->isForbidFall(); }

    ItemLevel level;
    DogItemGroup groups[2];
    FakeDog* dog0 = nullptr;
};

TEST(DogGroup, SetUpLaysTheLineAndPointsTheDogAlongIt) {
    DogLevel t;
    EXPECT_EQ(t.groups[0].PathMapList().size(), 3u);
    EXPECT_EQ(t.groups[1].PathMapList().size(), 2u);
    auto* start = dynamic_cast<FakeDogLine*>(t.level.cell(0, 0)->getItemByType(ItemType::DogLine));
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isStart);
    EXPECT_EQ(start->previous, RowCol(0, -1));
    EXPECT_EQ(t.dog0->previous, RowCol(0, -1));
    EXPECT_EQ(t.dog0->next, RowCol(0, 1));
    EXPECT_EQ(t.groups[0].GetDogDir(), Dir::Right);
}

TEST(DogGroup, ATreatEarnsAStepAndTheStepSwapsTheDogWithThePieceAhead) {
    DogLevel t;
    t.treat();
    EXPECT_EQ(t.groups[0].hitCount, 1);
    EXPECT_EQ(t.groups[1].hitCount, 0);  // the first dog that can take it
    t.stable(t.groups[0]);
    EXPECT_TRUE(t.held(0, 0));
    EXPECT_TRUE(t.held(0, 1));
    t.level.frames(24);  // 0.37 s
    EXPECT_EQ(t.typeAt(0, 1), ItemType::Dog);
    EXPECT_EQ(t.typeAt(0, 0), ItemType::Color);
    EXPECT_FALSE(t.held(0, 0));
    EXPECT_FALSE(t.held(0, 1));
    EXPECT_FALSE(t.groups[0].isMoving);
    EXPECT_EQ(t.groups[0].currentPathIndex, 1);
}

// Earned steps wait while the dog is off its cell (blown away, say): the
// group would only refuse the walk, so it must not keep the board in its
// stable phase for ever.
TEST(DogGroup, StepsWaitWhileTheDogIsOffItsCell) {
    DogLevel t;
    t.treat();
    EXPECT_TRUE(t.groups[0].CanExeStableEffect());
    std::shared_ptr<Item> dog = t.dog0->self();
    t.level.inFrame([&] { t.level.cell(0, 0)->removeItem(t.dog0, false); });
    EXPECT_FALSE(t.groups[0].CanExeStableEffect());
    t.level.inFrame([&] { t.level.cell(0, 0)->addItem(t.dog0); });
    EXPECT_TRUE(t.groups[0].CanExeStableEffect());
}

TEST(DogGroup, ADogTakesOneTreatMoreThanItsLineThenTheRestGoToTheNextAndTheLastStepEndsIt) {
    DogLevel t;
    for (int i = 0; i < 5; ++i) t.treat();
    EXPECT_EQ(t.groups[0].hitCount, 4);  // three line cells and the ball
    EXPECT_EQ(t.groups[1].hitCount, 1);
    EXPECT_TRUE(t.groups[0].IsCompleteAndWaitDead());
    t.level.place(FakeTreat::getItem(1, 1, 1), 1, 1);  // left on the board

    t.stable(t.groups[0]);
    t.level.frames(3 * 24 + 1);
    EXPECT_EQ(t.groups[0].currentPathIndex, 3);
    EXPECT_TRUE(t.groups[0].isDestroy);
    t.level.frames(24);
    EXPECT_TRUE(t.groups[0].IsEnd);
    EXPECT_EQ(t.typeAt(0, 3), ItemType::None);
    EXPECT_EQ(t.typeAt(1, 1), ItemType::DogTreats);  // the other dog has not ended

    for (int i = 0; i < 2; ++i) t.treat();
    t.stable(t.groups[1]);
    t.level.frames(3 * 24 + 1);
    EXPECT_TRUE(t.groups[1].IsEnd);
    EXPECT_EQ(t.typeAt(1, 1), ItemType::None);  // every dog ended: treats cleared
}

TEST(DogGroup, AStepIntoAnotherBallOrOffTheLineStillLiftsItsHoldsAndGoesOn) {
    DogLevel t;
    // Another dog's ball on the first line cell of dog 1.
    t.level.place(FakeBall::getItem(2, 1, 1), 2, 1);
    t.treat();
    t.treat();
    t.treat();
    t.treat();
    t.treat();
    ASSERT_EQ(t.groups[1].hitCount, 1);
    t.stable(t.groups[1]);
    t.level.frames(13);  // the hit on the entered cell, no swap
    EXPECT_FALSE(t.held(2, 0));
    EXPECT_FALSE(t.held(2, 1));
    EXPECT_FALSE(t.groups[1].isMoving);
    EXPECT_EQ(t.typeAt(2, 0), ItemType::Dog);

    // A line cell whose line is gone: the step is spent without moving and the
    // walk goes on; it stops there, the dog no longer standing on its step.
    DogLevel u;
    GameCell* c = u.level.cell(0, 1);
    u.level.inFrame([&] { c->removeItem(c->getItemByType(ItemType::DogLine), false); });
    u.treat();
    u.treat();
    u.stable(u.groups[0]);
    EXPECT_FALSE(u.groups[0].isMoving);
    EXPECT_EQ(u.groups[0].hitCount, 1);
    EXPECT_FALSE(u.held(0, 0));
    EXPECT_FALSE(u.held(0, 1));
}

// The ball of dog 1 leaves the board and its pooled object comes back as
// another ball on the dog's first line cell: that is not the dog's own ball,
// so the step there must not end the dog (it once compared addresses only,
// which made play depend on what the allocator or a pool handed back).
TEST(DogGroup, ABallMadeFromTheObjectOfTheGoneBallIsNotTheDogsBall) {
    DogLevel t;
    GameCell* end = t.level.cell(2, 3);
    Item* gone = end->getItemByType(ItemType::DogBall);
    ASSERT_NE(gone, nullptr);
    FakeBall::ObjectPool().clearPool();
    t.level.inFrame([&] {
        std::shared_ptr<Item> keep = gone->self();
        end->removeItem(gone, false);
        gone->returnToPool();
    });
    std::shared_ptr<FakeBall> again = FakeBall::getItem(2, 1, 1);
    ASSERT_EQ(again.get(), gone);
    t.level.place(again, 2, 1);
    for (int i = 0; i < 5; ++i) t.treat();
    ASSERT_EQ(t.groups[1].hitCount, 1);
    t.stable(t.groups[1]);
    t.level.frames(13);
    EXPECT_FALSE(t.groups[1].isDestroy);
    EXPECT_FALSE(t.groups[1].isMoving);
    EXPECT_EQ(t.typeAt(2, 0), ItemType::Dog);
    EXPECT_EQ(t.typeAt(2, 1), ItemType::DogBall);
}

// Dog 0 leaves the board and its pooled object comes back as another dog on
// the start cell: that is not the group's dog, so the group takes no treat
// for it and walks nothing (it once compared addresses only).
TEST(DogGroup, ADogMadeFromTheObjectOfTheGoneDogIsNotTheGroupsDog) {
    DogLevel t;
    Item* gone = t.dog0;
    FakeDog::ObjectPool().clearPool();
    t.level.inFrame([&] {
        std::shared_ptr<Item> keep = gone->self();
        t.level.cell(0, 0)->removeItem(gone, false);
        gone->returnToPool();
    });
    std::shared_ptr<FakeDog> again = FakeDog::getItem(0, 0, 1);
    ASSERT_EQ(again.get(), gone);
    t.level.place(again, 0, 0);
    t.treat();
    EXPECT_EQ(t.groups[0].hitCount, 0);
    EXPECT_EQ(t.groups[1].hitCount, 1);

    t.groups[0].hitCount = 1;  // a step earned before the dog went
    EXPECT_FALSE(t.groups[0].CanExeStableEffect());
    t.level.inFrame([&] { t.groups[0].StableEffect(); });
    t.level.frames(24);
    EXPECT_EQ(t.typeAt(0, 0), ItemType::Dog);
    EXPECT_EQ(t.typeAt(0, 1), ItemType::Color);
    EXPECT_EQ(t.groups[0].currentPathIndex, 0);
}

TEST(DogGroup, ACoveredOrEndedDogTakesNoTreat) {
    DogLevel t;
    t.groups[0].isDestroy = true;
    t.treat();
    EXPECT_EQ(t.groups[0].hitCount, 0);
    EXPECT_EQ(t.groups[1].hitCount, 1);
}

}  // namespace dog_item_group_test
}  // namespace
}  // namespace Core
