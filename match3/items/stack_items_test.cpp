// Stack items: what each kind holds, how it is worn down and how it hands its
// piece back to the cell.

#include "match3/items/stack_items.h"

#include <gtest/gtest.h>

#include <vector>

#include "match3/board/data_id_maps.h"
#include "match3/items/simple_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace stack_items_test {

using testing::HitTables;
using testing::ItemLevel;
using testing::kLevel;
using testing::kState;

// The hit id StackTables gives the stack kinds and the tests send with level.hit; the match test
// registers 1007 instead.
constexpr int32_t kHit = 3500;

// Registers kHit with the given damage and lets it reach the seven stack kinds below. Damage is
// the number of levels one hit takes: 1 by default, 2 to break a level-2 item in one blow, 0 for a
// hit that wears nothing.
struct StackTables {
    explicit StackTables(int32_t damage = 1) {
        tables.hit(kHit, damage);
        for (ItemType t : {ItemType::Cage, ItemType::IceBall, ItemType::IronChain, ItemType::Jelly, ItemType::Pot,
                           ItemType::MysteryBag, ItemType::FishTank})
            tables.row(t, {kHit});
        // Comes last, once the hit and all its rows have been entered.
        tables.apply();
    }
    HitTables tables;
};

// A board whose cell (0, 0) holds the stack id over the grid's piece.
ItemLevel StackLevel(const std::vector<std::string>& rows, int32_t stackId,
                     const std::function<void(LevelData&)>& more = nullptr) {
    // The lambda holds references to this function's parameters, so ItemLevel has to run it while
    // it is being constructed. The stack id is written first, which lets the extra set-up add
    // records to the cell or replace the id.
    return ItemLevel(rows, [&](LevelData& d) {
        d.stack[0][0] = stackId;
        if (more) more(d);
    });
}

// Pins the id-to-level tables of the factories, including ids outside the tables: an ice ball or
// bag with an unknown id still comes out, at level 0, and jelly 7 takes its id as the level.
TEST(StackItems, FactoryLevelsByDataId) {
    struct Case {
        ItemType type;
        int32_t dataId;
        DataIdSource source;
        int32_t level;
    };
    const auto I = DataIdSource::Init, P = DataIdSource::UpDownProduce;
    // Ice ball 9 appears with both sources: a producer takes the layout id as well as its own 69,
    // and both give level 2.
    const Case cases[] = {
        {ItemType::IceBall, 8, I, 1},    {ItemType::IceBall, 9, I, 2},     {ItemType::IceBall, 68, P, 1},
        {ItemType::IceBall, 69, P, 2},   {ItemType::IceBall, 9, P, 2},     {ItemType::IceBall, 50, P, 0},
        {ItemType::MysteryBag, 3, I, 2}, {ItemType::MysteryBag, 24, I, 3}, {ItemType::MysteryBag, 70, P, 1},
        {ItemType::MysteryBag, 30, I, 0}, {ItemType::Jelly, 4, I, 4},      {ItemType::Jelly, 10, I, 5},
        {ItemType::Jelly, 11, I, 6},     {ItemType::Jelly, 7, I, 7},       {ItemType::Cage, 7, I, 2},
        {ItemType::Cage, 5, I, 1},       {ItemType::FishTank, 14, I, 2},   {ItemType::Pot, 52, P, 1},
    };
    ItemLevel level({"#"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataId);
        std::shared_ptr<Item> made = DataIdMaps::newByDataId(c.type, c.dataId, c.source, 0, 0);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->level(), c.level);
    }
    // Id 6 lies within the cage's layout ids 5 to 7, yet it is refused here because the source is
    // a producer.
    EXPECT_THROW(DataIdMaps::newByDataId(ItemType::Cage, 6, P, 0, 0), Match3Exception);
    // This level has no iron-chain record for cell (0, 0), so there are no sides to count a level
    // from.
    EXPECT_THROW(DataIdMaps::newByDataId(ItemType::IronChain, 21, I, 0, 0), Match3Exception);
    EXPECT_FLOAT_EQ(IceBallItem::GetScale(ItemType::Butterfly), 0.8f);
    EXPECT_FLOAT_EQ(IceBallItem::GetScale(static_cast<ItemType>(40074)), 0.75f);
    EXPECT_FLOAT_EQ(IceBallItem::GetScale(ItemType::Color), 1.0f);
}

// Id 7 makes a level-2 cage, so the first hit leaves it in the cell at level 1 and the second
// takes it to 0 and hands the piece back.
TEST(StackItems, ALevelTwoCageReleasesItsPieceOnTheSecondHit) {
    StackTables tables;
    ItemLevel level = StackLevel({"2"}, 7);
    auto* cage = dynamic_cast<CageItem*>(level.piece(0, 0));
    ASSERT_NE(cage, nullptr);
    // Kept from the start, because the later checks must recognise the same object once the cage
    // has left the cell.
    GameItem* piece = cage->subItem();
    EXPECT_EQ(cage->color(), ColorType::Color2) << "a cage takes its piece's colour";
    EXPECT_TRUE(cage->isForbidFall());
    EXPECT_TRUE(cage->isForbidSwap());
    level.hit(kHit, 0, 0);
    EXPECT_EQ(level.piece(0, 0), cage);
    // Set by hand so that the delayed step of the release can be seen: the piece is still Stable
    // right after the second hit and becomes HalfStable within two frames, 34 ms.
    piece->SetCurItemStatus(GameItemStatus::Stable);
    level.hit(kHit, 0, 0);
    EXPECT_EQ(level.piece(0, 0), piece);
    EXPECT_TRUE(piece->isStatus(GameItemStatus::Stable));
    level.frames(2);  // 1/60 s rounds to 17 ms
    EXPECT_TRUE(piece->isStatus(GameItemStatus::HalfStable));
}

// Only hit 1007 is registered here, so the cage can lose its level only if onMatch sends that hit.
// The return value 1 tells the caller that the cage took the match.
TEST(StackItems, AMatchHitsTheCageWithTheStackHit) {
    HitTables tables;
    tables.hit(1007);
    tables.row(ItemType::Cage, {1007});
    tables.apply();
    ItemLevel level = StackLevel({"2"}, 7);
    GameItem* cage = level.piece(0, 0);
    int32_t answered = 0;
    level.inFrame([&] { answered = cage->onMatch(MatchType::Normal, HitManager::GenHitGuid()); });
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(cage->level(), 1);
}

// Damage 2 takes the level-2 ball straight to 0. The view data must still pass through level 1, or
// the ball would vanish without its crack.
TEST(StackItems, AnIceBallBrokenInOneBlowStillShowsTheCrack) {
    StackTables tables(2);
    ItemLevel level = StackLevel({"2"}, 9);
    GameItem* ball = level.piece(0, 0);
    GameItem* piece = ball->subItem();
    EXPECT_EQ(ball->color(), ColorType::None) << "a level-2 ball hides its piece's colour";
    EXPECT_FALSE(ball->isForbidFall());
    // Read before the hit, since the broken ball is no longer in the cell afterwards and its
    // records are looked up by this hash.
    const int32_t hash = ball->GetHashCode();
    level.watchBaseData();
    level.drain();
    level.hit(kHit, 0, 0);
    std::vector<std::pair<int32_t, int32_t>> seen;  // level, state
    for (const auto& s : level.baseData(hash)) seen.emplace_back(s[kLevel], s[kState]);
    // The search asks only that level 1 with OnHit was sent at some point, not when or how often.
    const std::pair<int32_t, int32_t> crack{1, static_cast<int32_t>(ItemState::OnHit)};
    EXPECT_NE(std::find(seen.begin(), seen.end(), crack), seen.end());
    EXPECT_EQ(level.piece(0, 0), piece);

    // Counterpart to the hidden colour above: id 8 gives a level-1 ball, which does show the
    // colour of its piece.
    ItemLevel red = StackLevel({"1"}, 8);
    EXPECT_EQ(red.piece(0, 0)->color(), ColorType::Color1);
}

// Flags 9 are 8 + 1, two chained sides, hence level 2. The first hit clears 8 and leaves 1, with
// preDir keeping 9; the second clears the last side and frees the colour piece.
TEST(StackItems, IronChainsGoHighestFlagFirstWithOneEventPerChainButTheLast) {
    StackTables tables;
    ItemLevel level = StackLevel({"2"}, 21, [](LevelData& d) { d.ironChain.push_back(LevelData::RowColIdItem{9, 0, 0}); });
    auto* chain = dynamic_cast<IronChainItem*>(level.piece(0, 0));
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->level(), 2);
    EXPECT_EQ(chain->dir(), 9);
    EXPECT_TRUE(chain->forbidMatch);
    int events = 0;
    // Counts only events raised for the chain itself, so a hit event of the piece beneath cannot
    // disturb the total.
    level.L().gameEvents.onItemHit += [&](Item* item) { events += item == chain ? 1 : 0; };
    level.hit(kHit, 0, 0);
    EXPECT_EQ(chain->dir(), 1);
    EXPECT_EQ(chain->preDir, 9);
    EXPECT_EQ(events, 1);
    level.hit(kHit, 0, 0);
    EXPECT_EQ(events, 1) << "the last chain is counted by the destruction";
    EXPECT_EQ(level.piece(0, 0)->itemType, ItemType::Color);
}

// Flags 6 are 4 + 2, again level 2, but the damage is 0. Sides are cleared by levels lost and not
// by hits received, so flags, level and event count all stay as they were.
TEST(StackItems, AHitThatTakesNoLevelClearsNoChain) {
    StackTables tables(0);
    ItemLevel level = StackLevel({"2"}, 21, [](LevelData& d) { d.ironChain.push_back(LevelData::RowColIdItem{6, 0, 0}); });
    auto* chain = dynamic_cast<IronChainItem*>(level.piece(0, 0));
    int events = 0;
    level.L().gameEvents.onItemHit += [&](Item*) { ++events; };
    level.hit(kHit, 0, 0);
    EXPECT_EQ(chain->dir(), 6);
    EXPECT_EQ(chain->level(), 2);
    EXPECT_EQ(events, 0);
}

// The same level-1 jelly breaks in both halves, and the held item decides the outcome: the cell
// ends empty with a cherry, while the butterfly stays in it as the cell's piece.
TEST(StackItems, AJellyTakesItsCherryAlongAndReleasesItsButterflyLater) {
    StackTables tables;
    ItemLevel cherry = StackLevel({"h"}, 1);
    ASSERT_EQ(cherry.piece(0, 0)->subItem()->itemType, ItemType::Cherry);
    EXPECT_EQ(cherry.piece(0, 0)->firstCustomData(), 1);
    cherry.hit(kHit, 0, 0);
    EXPECT_TRUE(cherry.cell(0, 0)->isEmpty());

    ItemLevel butterfly = StackLevel({"y"}, 1);
    GameItem* flyer = butterfly.piece(0, 0)->subItem();
    ASSERT_EQ(flyer->itemType, ItemType::Butterfly);
    butterfly.hit(kHit, 0, 0);
    EXPECT_EQ(butterfly.piece(0, 0), flyer);
    // Made Stable after the hit, so the change to HalfStable can only come from the delayed
    // release.
    flyer->SetCurItemStatus(GameItemStatus::Stable);
    butterfly.frames(2);
    EXPECT_TRUE(flyer->isStatus(GameItemStatus::HalfStable));
}

// A frame counts as 17 ms. After a match 4 frames make 68 ms, still short of 70, and the fifth
// reaches 85; after a line hit 2 frames make 34 ms, short of 40, and the third reaches 51.
TEST(StackItems, APotBlocksFallsThroughItsCellLongerAfterAMatch) {
    struct Case {
        HitSource source;
        int frames;  // 0.07 s is 70 ms, 0.04 s is 40 ms
    };
    for (const Case& c : {Case{HitSource::Match, 5}, Case{HitSource::Line, 3}}) {
        SCOPED_TRACE(static_cast<int>(c.source));
        StackTables tables;
        ItemLevel level = StackLevel({"2"}, 20);
        ASSERT_EQ(level.piece(0, 0)->itemType, ItemType::Pot);
        EXPECT_FALSE(level.piece(0, 0)->isForbidSwap());
        level.hit(kHit, 0, 0, HitProperty(c.source, ColorType::None, HitSource::None, -1));
        EXPECT_TRUE(level.cell(0, 0)->isForbidFall());
        // Stops one frame short to prove that the block still holds, then the single frame after
        // it must lift it.
        level.frames(c.frames - 1);
        EXPECT_TRUE(level.cell(0, 0)->isForbidFall());
        level.frame();
        EXPECT_FALSE(level.cell(0, 0)->isForbidFall());
    }
}

TEST(StackItems, ABrokenIceBallOrPotStaysOutOfItsPoolUntilItsDelayedViewStepHasRun) {
    // Otherwise the next one taken from the pool is the same object, and the
    // old step removes the new one's view.
    for (int32_t id : {8, 20}) {
        SCOPED_TRACE(id);
        StackTables tables;
        ItemLevel level = StackLevel({"2"}, id);
        // This shared pointer keeps the broken item alive, so its address and its lock can still
        // be checked after it has left the cell.
        std::shared_ptr<Item> old = level.piece(0, 0)->self();
        level.hit(kHit, 0, 0);
        ASSERT_TRUE(old->containStatus(GameItemStatus::Destroy));
        // Asks for the same kind while the old item's view step is still pending, the moment at
        // which an early return to the pool would hand out the same object.
        std::shared_ptr<Item> made =
            DataIdMaps::newByDataId(old->itemType, id, DataIdSource::Init, 0, 0, BorderDirection::Horizontal);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made.get(), old.get());
        // Six frames are 102 ms, past the pot's longest wait of 70 ms; by then the lock must be
        // back at 0.
        level.frames(6);
        EXPECT_EQ(static_cast<GameItem*>(old.get())->GetValue("recycleLock"), 0);
    }
}

TEST(StackItems, AFishStaysWhenEveryNeighbourTankIsFull) {
    StackTables tables;
    // Tanks form a plus: the centre (1, 1) and its four direct neighbours. The two hits of damage
    // 1 take the centre from level 3 to 1 at the lowest, so it outlasts the test.
    ItemLevel level({"###", "###", "###"}, [](LevelData& d) {
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t c = 0; c < 3; ++c)
                if (r == 1 || c == 1) d.stack[r][c] = 15;  // level 3: hits do not break them
    });
    // All five tanks get a fish, which leaves the centre without a target.
    for (RowCol rc : {RowCol(0, 1), RowCol(1, 0), RowCol(1, 1), RowCol(1, 2), RowCol(2, 1)})
        level.inFrame([&] { level.cell(rc.row, rc.col)->addInStackItem(FishItem::GetItem(rc.row, rc.col, false).get()); });
    auto* tank = dynamic_cast<FishTankItem*>(level.piece(1, 1));
    ASSERT_NE(tank, nullptr);
    EXPECT_TRUE(tank->jumpTargets().empty());
    GameItem* fish = tank->subItem();
    level.hit(kHit, 1, 1);
    EXPECT_EQ(tank->subItem(), fish);
    // With no jump made, the second custom value stays 0.
    EXPECT_EQ(tank->secondCustomData(), 0);
    // Empty the tank below: the fish of the centre jumps there.
    level.inFrame([&] { level.cell(2, 1)->removeInStackItem(level.piece(2, 1)->subItem()); });
    auto* below = dynamic_cast<FishTankItem*>(level.piece(2, 1));
    // The other three neighbours are still full, so the emptied tank is the only possible target
    // and the landing place is certain.
    ASSERT_EQ(tank->jumpTargets(), std::vector<FishTankItem*>{below});
    level.hit(kHit, 1, 1);
    EXPECT_EQ(below->subItem(), fish);
    EXPECT_EQ(fish->getRowCol(), RowCol(2, 1));
    EXPECT_EQ(tank->subItem(), nullptr);
    // The first custom value follows the fish: 0 in the tank it left, 1 in the one it entered.
    EXPECT_EQ(tank->firstCustomData(), 0);
    EXPECT_EQ(below->firstCustomData(), 1);
}

}  // namespace stack_items_test
}  // namespace
}  // namespace Core
