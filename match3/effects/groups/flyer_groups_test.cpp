// The flyer groups on small boards: target choice by income, reservations,
// landing times and hits, re-aiming, and the area rules of the furnace rockets.

#include <gtest/gtest.h>

#include "match3/config/game_config.h"
#include "match3/effects/groups/butterfly_item_group.h"
#include "match3/effects/groups/plane_fly_item_group.h"
#include "match3/effects/groups/testing/fake_cell_incomes.h"
#include "match3/items/fly_items.h"
#include "match3/items/group_member_interfaces.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace flyer_groups_test {

using testing::FakeIncomes;
using testing::HitTables;
using testing::ItemLevel;
using testing::ViewParams;

constexpr int32_t kLanding = 2003, kWater = 3004, kArea = 2007;

// A 3 x 3 board of plain pieces with a butterfly group, landing hits that
// take one level off a plain piece, and flights of 100 ms plus 50 ms the first time.
struct FlyerBoard {
    // The hit tables and flight parameters are put in place before the level is built, and the
    // incomes come after it because they need its logic. With the defaults a first flight lasts
    // 0.1 + 0.05 = 0.15 s.
    explicit FlyerBoard(float delay = 0.1f, float firstAdd = 0.05f) {
        tables.hit(kLanding);
        tables.hit(kWater);
        tables.hit(kArea);
        tables.row(ItemType::Color, {kLanding, kWater, kArea});
        tables.apply();
        params.set(ItemType::Butterfly, {{"ButterflyDelayTime", delay}, {"ButterflyDelayTimeFirstAdd", firstAdd}});
        level = std::make_unique<ItemLevel>(std::vector<std::string>{"123", "231", "312"});
        level->groups.byKind[EItemGroup::EIGButterflyItemGroup] = {&group};
        incomes = std::make_unique<FakeIncomes>(level->L());
        // The setting is global to the process, so the old value is kept and the destructor puts
        // it back for later tests.
        savedFallSub = GameConfig::ButterflyItemForbidFallSubTime;
        GameConfig::ButterflyItemForbidFallSubTime = 0.032f;
    }
    ~FlyerBoard() {
        GameConfig::ButterflyItemForbidFallSubTime = savedFallSub;
        // The incomes were built on the level's logic, so they are released before the level.
        incomes.reset();
        level.reset();
    }
    std::shared_ptr<ButterflyItem> launch(bool water = false) {
        auto flyer = ButterflyItem::GetItem(0, 0, true);
        // The water flag has to be set before AddFlyItem, because the group picks the target
        // inside that call.
        flyer->haveWaterMap = water;
        level->inFrame([&] { group.AddFlyItem(flyer.get()); });
        return flyer;
    }
    GameCell* cell(int32_t r, int32_t c) { return level->cell(r, c); }
    bool hasPiece(int32_t r, int32_t c) { return !cell(r, c)->isEmpty(); }

    HitTables tables;
    ViewParams params;
    ButterflyItemGroup group;
    std::unique_ptr<ItemLevel> level;
    std::unique_ptr<FakeIncomes> incomes;
    float savedFallSub = 0.0f;
};

TEST(ButterflyGroup, TakesTheBestCellHoldsItAndLandsAfterItsFirstFlight) {
    FlyerBoard b;
    b.incomes->set(2, 2, 50);
    // The count must rise during the launch: the target choice has to work on freshly computed
    // incomes, or the 50 set above would not be seen.
    const int ticks = b.incomes->ticks;
    auto flyer = b.launch();
    EXPECT_GT(b.incomes->ticks, ticks);
    GameCell* target = b.cell(2, 2);
    EXPECT_EQ(flyer->hitCell(), target);
    // 1 marks a first flight, the one that gets the extra time; a re-aimed flyer reads 0.
    EXPECT_EQ(flyer->firstCustomData(), 1);
    // From launch to landing the target carries one reserved hit, one fall hold and one match
    // hold, so the piece stays put and other flyers can count the hit as taken.
    EXPECT_EQ(target->FourFlyPossiblyHit(), 1);
    EXPECT_EQ(target->forbidFall, 1);
    EXPECT_EQ(target->forbidMatch, 1);
    // 150 ms: the tenth step lands it.
    b.level->frames(9);
    EXPECT_TRUE(b.hasPiece(2, 2));
    b.level->frame();
    EXPECT_FALSE(b.hasPiece(2, 2));
    EXPECT_EQ(target->FourFlyPossiblyHit(), 0);
    EXPECT_EQ(target->forbidMatch, 0);
    // The holds end at different times: the reservation and the match hold go with the landing,
    // while the fall hold stays a little longer and is gone two frames later.
    EXPECT_EQ(target->forbidFall, 1);
    EXPECT_TRUE(flyer->containStatus(GameItemStatus::Destroy));
    b.level->frames(2);
    EXPECT_EQ(target->forbidFall, 0);
    EXPECT_FALSE(b.group.reaiming());
    EXPECT_TRUE(b.group.flyers().empty());
    // Eight of the nine pieces must survive, since a butterfly strikes its target cell and no
    // neighbour.
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(b.hasPiece(r, c), r != 2 || c != 2) << r << c;
}

TEST(ButterflyGroup, ASecondFlyerSeesTheFirstOnesReservation) {
    FlyerBoard b;
    // Both flyers would prefer (2,2) at 50 over (0,1) at 40, so a second flyer going to (0,1) can
    // be explained by the reservation alone.
    b.incomes->set(2, 2, 50);
    b.incomes->set(0, 1, 40);
    auto first = b.launch();
    auto second = b.launch();
    EXPECT_EQ(first->hitCell(), b.cell(2, 2));
    // The best cell has one hit left, which the first takes.
    EXPECT_EQ(second->hitCell(), b.cell(0, 1));
    b.level->frames(12);
    EXPECT_FALSE(b.hasPiece(2, 2));
    EXPECT_FALSE(b.hasPiece(0, 1));
}

TEST(ButterflyGroup, OnlyAFlyerFromWaterCountsTheWaterIncomeAndWatersADryTarget) {
    for (bool water : {false, true}) {
        FlyerBoard b;
        // Worth 50 only with its water part; a dry flyer sees 5.
        b.incomes->set(1, 1, 50, 45);
        b.incomes->set(2, 0, 20);
        // Two levels on both candidates let the end result tell one hit from two: 2 - 2 leaves no
        // piece, 2 - 1 leaves level 1.
        b.level->piece(1, 1)->setLevel(2);
        b.level->piece(2, 0)->setLevel(2);
        auto flyer = b.launch(water);
        const RowCol target = water ? RowCol(1, 1) : RowCol(2, 0);
        EXPECT_EQ(flyer->hitCell(), b.cell(target.row, target.col)) << water;
        b.level->frames(12);
        // The water hit and the landing take two levels; the landing alone one.
        GameItem* piece = b.level->piece(target.row, target.col);
        if (water) {
            EXPECT_EQ(piece, nullptr);
        } else {
            ASSERT_NE(piece, nullptr);
            EXPECT_EQ(piece->level(), 1);
        }
    }
}

TEST(ButterflyGroup, AFlyerNearItsEndReaimsOnlyTheFlyersWhoseTargetLostItsWorth) {
    // Flights of 300 ms, 350 ms the first time: near its end 33 ms before.
    FlyerBoard b(0.3f, 0.05f);
    // The first flyer takes the 50 and the later one the 40. The later target keeps its 40
    // throughout, above the 30 that appears afterwards, so that flyer has no reason to move.
    b.incomes->set(0, 0, 50);
    b.incomes->set(1, 1, 40);
    auto a = b.launch();
    b.level->frames(5);
    auto late = b.launch();
    ASSERT_EQ(a->hitCell(), b.cell(0, 0));
    ASSERT_EQ(late->hitCell(), b.cell(1, 1));
    // Something else clears a's target; a better cell comes up.
    b.incomes->set(0, 0, 0);
    b.incomes->set(2, 1, 30);
    // 5 + 16 = 21 frames bring the first flyer past its near-end point, about 317 ms into its 350
    // ms, but not yet to its landing.
    b.level->frames(16);
    EXPECT_EQ(a->hitCell(), b.cell(2, 1));
    // The new flight no longer counts as a first one, so it lasts 300 ms without the 50 ms extra.
    EXPECT_EQ(a->firstCustomData(), 0);
    EXPECT_EQ(late->hitCell(), b.cell(1, 1));
    // Re-aiming has to hand back what the flyer held on the old cell; a leftover hold would keep
    // pieces from falling there for good.
    EXPECT_EQ(b.cell(0, 0)->forbidFall, 0);
    EXPECT_EQ(b.cell(0, 0)->FourFlyPossiblyHit(), 0);
    // The old landing never comes; late lands, and its near end leaves a where it is.
    b.level->frames(8);
    EXPECT_TRUE(b.hasPiece(0, 0));
    EXPECT_FALSE(b.hasPiece(1, 1));
    EXPECT_EQ(a->hitCell(), b.cell(2, 1));
    // A full new flight of 300 ms from the re-aim.
    EXPECT_TRUE(b.hasPiece(2, 1));
    // 8 + 14 = 22 frames after the re-aim was checked, which is more than the 300 ms of the new
    // flight.
    b.level->frames(14);
    EXPECT_FALSE(b.hasPiece(2, 1));
    EXPECT_TRUE(b.hasPiece(0, 0));
    b.level->frames(4);
    EXPECT_FALSE(b.group.reaiming());
}

// Records direct hits instead of acting on them, so a test can check their number and source.
struct TestMagnet : GameItem, IDirectFlyHitItem {
    std::vector<HitProperty> hits;
    void DirectFlyHit(HitProperty hitProperty) override { hits.push_back(hitProperty); }
};

TEST(ButterflyGroup, AFlyerAimedAtAMagnetWhoseCellEmptiedHitsTheMagnetItself) {
    FlyerBoard b;
    auto magnet = std::make_shared<TestMagnet>();
    magnet->initItemData(1, 1, 1, 1, 1, ItemType::Magnet, false);
    magnet->GenGUID();
    b.level->place(magnet, 1, 1);
    b.incomes->set(1, 1, 50);
    // Recomputes the incomes now that the magnet stands on the board, before the launch reads
    // them.
    b.incomes->Tick();
    auto flyer = b.launch();
    // The flyer remembers the item as well as the cell, which is what lets the hit find the magnet
    // after it has left.
    ASSERT_EQ(flyer->hitItem, magnet.get());
    // The magnet is pulled off its cell before the landing.
    b.level->inFrame([&] { b.cell(1, 1)->removeItem(magnet.get(), false); });
    b.level->frames(12);
    ASSERT_EQ(magnet->hits.size(), 1u);
    EXPECT_EQ(magnet->hits[0].hitSource, HitSource::Butterfly);
    // The reservation belongs to the cell, so it must be given back even though the hit went to
    // the item.
    EXPECT_EQ(b.cell(1, 1)->FourFlyPossiblyHit(), 0);
}

// Degenerate flights: no cell to fall back on releases the flyer; a flight of
// no time, or a negative extra, still lands a step later, never inside the launch.
TEST(ButterflyGroup, DegenerateFlightsLandNothingOrAtLeastOneStepLater) {
    {
        FlyerBoard b;
        b.incomes->empty = true;
        b.incomes->Tick();
        // With an empty candidate list the launch finds no target: the flyer is marked destroyed
        // at once and never stays in the group's list.
        auto flyer = b.launch();
        EXPECT_EQ(flyer->hitCell(), nullptr);
        EXPECT_TRUE(flyer->containStatus(GameItemStatus::Destroy));
        EXPECT_TRUE(b.group.flyers().empty());
        b.level->frames(2);
        EXPECT_FALSE(b.group.reaiming());
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t c = 0; c < 3; ++c) {
                EXPECT_EQ(b.cell(r, c)->forbidFall + b.cell(r, c)->forbidMatch + b.cell(r, c)->FourFlyPossiblyHit(), 0);
                EXPECT_TRUE(b.hasPiece(r, c));
            }
    }
    {
        // The first flight would last 0 - 1 = -1 s. The launch must still leave the piece
        // standing, with the flyer already near its end, and the next frame lands it.
        FlyerBoard b(0.0f, -1.0f);
        b.incomes->set(1, 2, 9);
        auto flyer = b.launch();
        EXPECT_TRUE(b.hasPiece(1, 2));
        EXPECT_EQ(flyer->state, FlyHitItemState::NearDeath);
        b.level->frame();
        EXPECT_FALSE(b.hasPiece(1, 2));
    }
}

// ---- area rules -------------------------------------------------------------------------

struct AreaFlyer {
    std::shared_ptr<FurnaceRocketItem> rocket = FurnaceRocketItem::getItem(0, 0);
    // The view points into the rocket's own cell list, so it may be used only while the rocket
    // lives.
    PlaneFlyItemGroup::AreaFlyer view() { return {rocket.get(), &rocket->addHitGameCell}; }
};

TEST(PlaneFlyGroup, ThreeRocketsSpreadOverTheBoardAndLandOnTheirAreas) {
    HitTables tables;
    tables.hit(kArea);
    tables.row(ItemType::Color, {kArea});
    tables.apply();
    ItemLevel level({"1234512", "2345123", "3451234", "4512345", "5123451"});
    FakeIncomes incomes(level.L());
    // The bounds are inclusive: rows 0 to 4 and columns 0 to 6 cover the whole 5 x 7 board.
    level.L().setMatchRect(0, 4, 0, 6);
    // Equal sums: the earlier centre in row-then-column order wins.
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 7; ++c) incomes.set(r, c, 10);
    std::vector<AreaFlyer> rockets(3);
    std::vector<RowCol> forbid;
    std::vector<GameCell*> targets;
    level.inFrame([&] {
        for (AreaFlyer& f : rockets) {
            int64_t sum = 0;
            GameCell* target = PlaneFlyItemGroup::FindHitCellCouple3x3(f.rocket.get(), sum, &forbid);
            ASSERT_NE(target, nullptr);
            targets.push_back(target);
            // The order matters: the reservation works around the hit cell set here, and the next
            // search must see both the reserved cells and the forbidden centre.
            f.rocket->setHitCell(target);
            PlaneFlyItemGroup::FourFlyPossiblyHitChange3x3(f.view(), true);
            forbid.push_back(target->getRowCol());
        }
        PlaneFlyItemGroup::ClearBombLarge();
    });
    // Each reservation pass leaves the next rocket only the cells still open.
    EXPECT_EQ(targets[0]->getRowCol(), RowCol(1, 1));
    EXPECT_EQ(targets[1]->getRowCol(), RowCol(1, 4));
    EXPECT_EQ(targets[2]->getRowCol(), RowCol(3, 5));
    EXPECT_EQ(level.cell(1, 1)->FourFlyPossiblyHit(), 1);
    EXPECT_EQ(rockets[0].rocket->addHitGameCell.size(), 9u);
    level.inFrame([&] {
        for (AreaFlyer& f : rockets) PlaneFlyItemGroup::Hit3x3(f.view());
    });
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 7; ++c) {
            EXPECT_EQ(level.cell(r, c)->FourFlyPossiblyHit(), 0);
            // Rockets one and two clear rows 0 to 2, columns 0 to 5; the third clears rows 2 to 4,
            // columns 4 to 6. Cells (2,4) and (2,5) lie in two areas and must still end with no
            // reservation.
            const bool struck = (r <= 2 && c <= 5) || (r >= 2 && c >= 4);
            EXPECT_EQ(level.cell(r, c)->isEmpty(), struck) << r << c;
        }
    for (AreaFlyer& f : rockets) EXPECT_TRUE(f.rocket->addHitGameCell.empty());
}

TEST(PlaneFlyGroup, AMultiCellItemTakesOneReservationPerPassCyclingThroughItsCells) {
    ItemLevel level({"####", "####", "####", "####"});
    FakeIncomes incomes(level.L());
    auto block = std::make_shared<GameItem>();
    block->initItemData(1, 1, 2, 2, 8, ItemType::ColorPalette, false);
    block->GenGUID();
    level.inFrame([&] {
        // One and the same item is added to all four cells, and an area around (1,1) contains
        // every one of them.
        for (RowCol rc : {RowCol(1, 1), RowCol(1, 2), RowCol(2, 1), RowCol(2, 2)}) level.cell(rc.row, rc.col)->addItem(block.get());
    });
    std::vector<AreaFlyer> rockets(4);
    // Fires the rockets from up to but not including to as one volley. ClearBombLarge closes the
    // volley and restarts the cycle through the item's cells.
    auto firing = [&](std::size_t from, std::size_t to) {
        level.inFrame([&] {
            for (std::size_t k = from; k < to; ++k) {
                rockets[k].rocket->setHitCell(level.cell(1, 1));
                PlaneFlyItemGroup::FourFlyPossiblyHitChange3x3(rockets[k].view(), true);
            }
            PlaneFlyItemGroup::ClearBombLarge();
        });
    };
    firing(0, 3);
    // Top-left, top-right, bottom-left: one each; the bottom-right has none yet.
    EXPECT_EQ(level.cell(1, 1)->FourFlyPossiblyHit(), 1);
    EXPECT_EQ(level.cell(1, 2)->FourFlyPossiblyHit(), 1);
    EXPECT_EQ(level.cell(2, 1)->FourFlyPossiblyHit(), 1);
    EXPECT_EQ(level.cell(2, 2)->FourFlyPossiblyHit(), 0);
    // Cells outside the item take one per pass.
    EXPECT_EQ(level.cell(0, 0)->FourFlyPossiblyHit(), 3);
    // The next firing starts at the top-left again.
    firing(3, 4);
    // Rockets 0 and 3 were each first in their volley, so both reserved the top-left cell: 1 + 1 =
    // 2.
    EXPECT_EQ(level.cell(1, 1)->FourFlyPossiblyHit(), 2);
    EXPECT_EQ(level.cell(2, 2)->FourFlyPossiblyHit(), 0);
    level.inFrame([&] {
        // Releasing needs no cycle order: the counts reach zero because each rocket gives back the
        // cells it reserved itself.
        for (AreaFlyer& f : rockets) PlaneFlyItemGroup::FourFlyPossiblyHitChange3x3(f.view(), false);
    });
    EXPECT_EQ(level.cell(1, 1)->FourFlyPossiblyHit(), 0);
    EXPECT_EQ(level.cell(0, 0)->FourFlyPossiblyHit(), 0);
    level.inFrame([&] {
        // The item is a local declared after the level and its pointer goes first, so it is lifted
        // off all its cells beforehand.
        for (RowCol rc : {RowCol(1, 1), RowCol(1, 2), RowCol(2, 1), RowCol(2, 2)})
            level.cell(rc.row, rc.col)->removeItem(block.get(), false);
    });
}

TEST(PlaneFlyGroup, NoCandidateGivesTheRandomDefaultWithIncomeZeroAndAnEmptyListNone) {
    ItemLevel level({"123", "231", "312"});
    FakeIncomes incomes(level.L());
    level.L().setMatchRect(0, 2, 0, 2);
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c) incomes.set(r, c, 0);
    incomes.Tick();
    // Starting from -1 shows that the search writes the 0 itself, even when it falls back to a
    // default cell.
    int64_t sum = -1;
    GameCell* target = nullptr;
    // Both the rocket and the list of forbidden centres may be null here.
    level.inFrame([&] { target = PlaneFlyItemGroup::FindHitCellCouple3x3(nullptr, sum, nullptr); });
    EXPECT_NE(target, nullptr);
    EXPECT_EQ(sum, 0);
    incomes.empty = true;
    incomes.Tick();
    level.inFrame([&] { target = PlaneFlyItemGroup::FindHitCellCouple3x3(nullptr, sum, nullptr); });
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(sum, 0);
}

TEST(PlaneFlyGroup, TheNextLandingStrikesTheTopItemUntilItsHitsAreReserved) {
    ItemLevel level({"12", "21"});
    FakeIncomes incomes(level.L());
    GameCell* cell = level.cell(0, 0);
    // Level 2 means the cell can take two landings, so the answers below change once two hits are
    // reserved.
    level.piece(0, 0)->setLevel(2);
    EXPECT_EQ(PlaneFlyItemGroupCommon::GetCellAllLevel(cell), 2);
    EXPECT_EQ(PlaneFlyItemGroupCommon::GetCellPossiblyHitItem(cell), ToInt(ItemType::Color));
    EXPECT_TRUE(PlaneFlyItemGroupCommon::IsCanAddPlane(cell));
    cell->FourFlyPossiblyHitAdd();
    cell->FourFlyPossiblyHitAdd();
    // 2 hits reserved out of 2 leave nothing for a further flyer, which reads as item type 0.
    EXPECT_EQ(PlaneFlyItemGroupCommon::GetCellPossiblyHitItem(cell), 0);
    EXPECT_FALSE(PlaneFlyItemGroupCommon::IsCanAddPlane(cell));
    cell->FourFlyPossiblyHitSub();
    cell->FourFlyPossiblyHitSub();
    // Plane hits forbidden, or a cell worth nothing, takes no flyer.
    cell->forbidFourFlyHitAdd();
    EXPECT_FALSE(PlaneFlyItemGroupCommon::IsCanAddPlane(cell));
    // The ban is lifted again so that the last check depends on the income alone.
    cell->forbidFourFlyHitSub();
    incomes.set(0, 0, 0);
    incomes.Tick();
    EXPECT_FALSE(PlaneFlyItemGroupCommon::IsCanAddPlane(cell));
}

}  // namespace flyer_groups_test
}  // namespace
}  // namespace Core
