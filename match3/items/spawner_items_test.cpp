/*
 * Checks on small boards that spawners and hens launch the right number of products, and that
 * these land in the right cells at the right time. A test sets view parameters and, where hits are
 * used, hit tables, then places an item and hits or destroys it. It looks at the board once before
 * the timers run out, when cells are only marked, and again after advancing frames, when the
 * products are in place. Times in seconds are traced at 60 frames a second.
 */
#include "match3/items/spawner_items.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "match3/items/chicken_items.h"
#include "match3/items/fly_items.h"
#include "match3/items/simple_items.h"
#include "match3/items/split_placement.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace spawner_items_test {

using testing::HitTables;
using testing::ItemLevel;
using testing::ViewParams;

constexpr int32_t kHit = 1005;

// Stands for the number of products in flight, since a target cell is marked at launch and cleared
// on landing.
int SplitCells(ItemLevel& level) {
    int n = 0;
    for (int32_t r = 0; r < level.L().rows; ++r)
        for (int32_t c = 0; c < level.L().cols; ++c) n += level.cell(r, c)->isSplitCell ? 1 : 0;
    return n;
}

std::vector<RowCol> CellsHolding(ItemLevel& level, ItemType type) {
    // Cells come out row by row, left to right, so expected lists must be written in that order.
    std::vector<RowCol> out;
    for (int32_t r = 0; r < level.L().rows; ++r)
        for (int32_t c = 0; c < level.L().cols; ++c)
            if (GameItem* g = level.piece(r, c); g != nullptr && g->itemType == type) out.push_back(RowCol(r, c));
    return out;
}

// Counts the level's item events by the item type they carry.
struct EventCounts {
    // The handlers capture this, so the object must stay where it was built and no event may fire
    // after it is gone. Reading a type that was never counted gives 0.
    explicit EventCounts(GameLogic& logic) {
        logic.gameEvents.onItemCreate += [this](Item* item) { ++created[item->itemType]; };
        logic.gameEvents.onItemDestroy += [this](Item* item) { ++destroyed[item->itemType]; };
    }
    std::map<ItemType, int> created, destroyed;
};

// ---- oven ---------------------------------------------------------------------------------------

struct OvenLevel {
    explicit OvenLevel(int32_t cookiesNeeded) : level({"###", "###", "###"}) {
        params.set(ItemType::Oven, {{"ForbidCellTime", 0.1f}});
        tables.hit(kHit);
        tables.row(ItemType::Oven, {kHit});
        tables.apply();
        if (cookiesNeeded > 0) level.goals.targets.push_back(Target{74, cookiesNeeded, 0});
        // Level 1 in the centre cell: a single hit spends the oven, and all its neighbours are
        // possible targets.
        oven = level.place(OvenItem::GetItem(1, 1, 1), 1, 1);
    }
    ViewParams params;
    HitTables tables;
    ItemLevel level;
    OvenItem* oven = nullptr;
};

TEST(Oven, ASpentOvenBakesOnlyTheCookiesTheGoalStillNeedsAndIsBackAtLevelThree) {
    OvenLevel o(1);
    o.level.hit(kHit, 1, 1);
    EXPECT_EQ(o.oven->level(), 3);
    EXPECT_EQ(o.oven->itemStage(), ItemStage::TriggerStage);
    EXPECT_EQ(SplitCells(o.level), 1);
    EXPECT_EQ(o.level.L().GetItemCount(ItemType::Cookie), 1);  // counted from the spawn on
    // The goal is 1, but the cookie has not landed, so getCookieCells finds none and the closing
    // call is not made.
    EXPECT_EQ(o.level.goals.ovenClosings, 0);
    // The farthest neighbour is diagonal: 0.1 s is 6 frames, plus 13 frames of flight makes 19,
    // well inside 30.
    o.level.frames(30);
    EXPECT_EQ(CellsHolding(o.level, ItemType::Cookie).size(), 1u);
    EXPECT_EQ(SplitCells(o.level), 0);
    EXPECT_EQ(o.oven->itemStage(), ItemStage::DefaultStage);
}

TEST(Oven, AGoalAlreadyCoveredByCookiesOnTheBoardClosesTheOvens) {
    OvenLevel o(1);
    o.level.place(CookieItem::GetItem(0, 0, 2), 0, 0);
    o.level.hit(kHit, 1, 1);
    EXPECT_EQ(SplitCells(o.level), 0);  // nothing to bake
    EXPECT_EQ(o.oven->itemStage(), ItemStage::TriggerStage);
    // The test's goal object only counts the closing call and leaves the oven in TriggerStage, so
    // the test closes it by hand with SetOver afterwards.
    EXPECT_EQ(o.level.goals.ovenClosings, 1);
    EXPECT_EQ(o.oven->level(), 3);
    o.oven->SetOver();
    EXPECT_FALSE(o.oven->canHit(HitProperty{}, kHit, true));  // a closed oven takes no hit
}

TEST(Oven, ACookieLandsLaterTheFartherItsCellIs) {
    // 3 x distance + 10 frames: 12 beside, 13 diagonal, 14 two cells away.
    ItemLevel level({"#"});
    // The oven divides these frames by 60, so 12 frames add 0.2 s to ForbidCellTime.
    EXPECT_EQ(SplitPlacement::FlightFrames(RowCol(0, 0), RowCol(0, 1)), 12);
    EXPECT_EQ(SplitPlacement::FlightFrames(RowCol(0, 0), RowCol(1, 1)), 13);
    EXPECT_EQ(SplitPlacement::FlightFrames(RowCol(0, 0), RowCol(2, 0)), 14);
}

// ---- candy maker and butterfly jar ----------------------------------------------------------------

TEST(CandyMaker, ASpentMakerYieldsThreeCandiesEvenWithTwoPiecesToReplace) {
    ViewParams params;
    params.set(ItemType::CandyMaker, {{"FixDuration", 0.1f}, {"ForbidCellTime", 0.1f}});
    HitTables tables;
    tables.hit(kHit);
    tables.row(ItemType::CandyMaker, {kHit});
    tables.apply();
    ItemLevel level({"#23"});
    EventCounts events(level.L());
    // Id 344 under Init gives level 1, so one hit is enough to spend the maker.
    level.place(std::static_pointer_cast<CandyMakerItem>(
                    CandyMakerItem::newByDataId(344, DataIdSource::Init, &level.L(), 0, 0)),
                0, 0);
    level.hit(kHit, 0, 0);
    EXPECT_TRUE(level.cell(0, 0)->isEmpty());  // the maker went with the hit
    EXPECT_EQ(events.destroyed[ItemType::Candy], 1);  // the candy without a cell counts at once
    EXPECT_EQ(SplitCells(level), 2);
    // FixDuration of 0.1 s is 6 frames, so both candies have landed after 10.
    level.frames(10);
    EXPECT_EQ(CellsHolding(level, ItemType::Candy), (std::vector<RowCol>{RowCol(0, 1), RowCol(0, 2)}));
    EXPECT_EQ(SplitCells(level), 0);
}

TEST(ButterflyJar, AJarReleasesAButterflyPerFreeCellAndTakesBackGoalProgressForAllButOne) {
    ViewParams params;
    params.set(ItemType::ButterflyJar, {{"FixDuration", 0.05f}});
    ItemLevel level({"#####"});
    EventCounts events(level.L());
    auto jar = level.place(std::static_pointer_cast<ButterflyJarItem>(
                               ButterflyJarItem::newByDataId(341, DataIdSource::Init, &level.L(), 0, 0)),
                           0, 0);
    EXPECT_EQ(jar->level(), 2);
    level.inFrame([&] { jar->RunDestroy(HitProperty{}, false, true); });
    EXPECT_EQ(SplitCells(level), 5);  // the jar's own cell is free again
    // Five cells receive a butterfly, but the event is raised only from index 1 on, which makes
    // four.
    EXPECT_EQ(events.created[ItemType::Butterfly], 4);
    level.frames(5);
    EXPECT_EQ(CellsHolding(level, ItemType::Butterfly).size(), 5u);
}

// ---- hen, egg and chick ----------------------------------------------------------------------------

TEST(Hen, AHenSplitsIntoTwoEggsThatLandAfterTheirFlightAndItsViewGoesLater) {
    ViewParams params;
    params.set(ItemType::Hen, {{"ForbidCellTime", 0.1f}});
    ItemLevel level({"###"});
    auto& pool = ChickenHenItem::ObjectPool();
    auto* hen = level.place(ChickenHenItem::GetItem(0, 0, false), 0, 0);
    int32_t split = 0;
    EXPECT_TRUE(hen->viewDatabases.TryGetValue(ViewDatabasesKey::ItemSplitNum, split));
    EXPECT_EQ(split, 2);
    // Hash and pool count are read before the destroy, because the hen goes back to its pool
    // during the test and both are compared at the end.
    const int32_t hash = hen->GetHashCode();
    const int32_t idle = pool.Count();
    level.drain();
    level.inFrame([&] { hen->RunDestroy(HitProperty{}, false, true); });
    ASSERT_TRUE(hen->splitEndRowColList.has_value());
    EXPECT_EQ(hen->splitEndRowColList->size(), 2u);
    // 0.1 s + 12 frames beside it (0.3 s), + 14 frames two cells away (0.333 s).
    level.frames(18);
    EXPECT_TRUE(CellsHolding(level, ItemType::Egg).empty());
    level.frame();
    EXPECT_EQ(CellsHolding(level, ItemType::Egg), std::vector<RowCol>{RowCol(0, 1)});
    // The second egg needs 6 + 14 = 20 frames. The test has advanced 19 so far, and these two
    // bring it to 21, one past the timer.
    level.frames(2);
    EXPECT_EQ(CellsHolding(level, ItemType::Egg), (std::vector<RowCol>{RowCol(0, 1), RowCol(0, 2)}));
    // The hen's view and object stayed for its split time only.
    auto removed = testing::TakeMessages<RemoveItemViewStruct>(level.L());
    EXPECT_EQ(std::count_if(removed.begin(), removed.end(), [&](const auto& m) { return m.hashCode == hash; }), 1);
    EXPECT_EQ(pool.Count(), idle + 1);
}

TEST(Hen, WithoutRoomForItsEggsAHenCountsFourChicksAtOnce) {
    ItemLevel level({"#"});
    EventCounts events(level.L());
    auto& chicks = ChickenPoultItem::ObjectPool();
    auto* hen = level.place(ChickenHenItem::GetItem(0, 0, false), 0, 0);
    // Taken before the destroy so that the growth can be measured: four chicks alive together
    // would have returned four objects, while one reused in turn returns one.
    const int32_t idle = chicks.Count();
    level.inFrame([&] { hen->RunDestroy(HitProperty{}, false, true); });
    EXPECT_EQ(events.destroyed[ItemType::Poult], 4);
    EXPECT_EQ(chicks.Count(), idle + 1);  // each chick went back before the next was taken
    EXPECT_EQ(level.L().GetItemCount(ItemType::Poult), 0);
}

TEST(Hen, AChickShowsWhetherAGoalCountsIt) {
    ItemLevel level({"#"});
    auto* chick = level.place(ChickenPoultItem::GetItem(0, 0, false), 0, 0);
    chick->GetViewData();
    EXPECT_EQ(chick->firstCustomData(), 0);
    level.goals.targetItems.push_back(chick);
    // The flag is worked out in GetViewData, so the new target shows only after this second call.
    chick->GetViewData();
    EXPECT_EQ(chick->firstCustomData(), 1);
}

}  // namespace spawner_items_test
}  // namespace
}  // namespace Core
